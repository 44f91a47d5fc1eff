// The real recognize run as a user runs it, for the tests of what a run
// costs: in a fresh working directory with a stand-in "pause" first on PATH,
// which notes each run of it in pause.log, and with the resources the run
// used, its peak resident memory and its processor time, as its parent is
// told them. POSIX only.
#pragma once

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "tests/expected_output.hpp"
#include "tests/scratch.hpp"

namespace test_support {

struct ProgramRun {
  int status = 0;  // the program's exit status, or 128 + the signal that ended it
  std::string out;
  std::string err;
  std::string pauseLog;
  std::string errAtPause;   // standard error as it was when the pause ran
  long peakKiB = 0;         // the largest peak resident memory of the run's processes
  double cpuSeconds = 0.0;  // user and system time of the run, all its processes
};

// A fresh working directory with the stand-in pause, removed at the end. The
// pause keeps what standard error held when it ran.
class ProgramDirectory {
 public:
  ProgramDirectory() : scratch_("recognize-cost-test") {
    std::filesystem::create_directory(path() / "bin");
    std::ofstream(path() / "bin" / "pause")
        << "#!/bin/sh\necho ran >> pause.log\ncat stderr > stderr-at-pause\n";
    std::filesystem::permissions(path() / "bin" / "pause", std::filesystem::perms::owner_all);
  }

  [[nodiscard]] const std::filesystem::path& path() const { return scratch_.path(); }

  void writeInput(const std::string& content) const {
    std::ofstream(path() / "input.txt", std::ios::binary) << content;
  }

  // Runs recognize here, under the emulator if there is one, with its
  // standard output to stdout unless redirect says otherwise; before is
  // shell text before the command (a command of its own ending in ";"), and
  // wrapper words right before the program, such as "env NAME=VALUE". A run
  // that has not ended after seconds is stopped, and then throws.
  [[nodiscard]] ProgramRun run(int seconds, const std::string& wrapper = "",
                               const std::string& redirect = "> stdout",
                               const std::string& before = "") const {
    const std::string command =
        "cd '" + path().string() + "' && PATH=\"$PWD/bin:$PATH\"; ulimit -f 262144; { " + before +
        " timeout -k 2 " + std::to_string(seconds) + " " + wrapper + " " +
        RECOGNIZE_EMULATOR "'" RECOGNIZE_EXECUTABLE "' 2> stderr; echo $? > status; } " + redirect;
    const pid_t child = ::fork();
    if (child < 0) {
      throw std::runtime_error("cannot start a shell");
    }
    if (child == 0) {
      std::signal(SIGPIPE, SIG_DFL);
      ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    int shell = 0;
    rusage used{};
    while (::wait4(child, &shell, 0, &used) < 0 && errno == EINTR) {
    }
    const std::string status = readFile(path() / "status");
    if (!WIFEXITED(shell) || WEXITSTATUS(shell) == 127 || status.empty()) {
      throw std::runtime_error("the shell could not run " + command);
    }
    ProgramRun result;
    result.status = std::stoi(status);
    if (result.status == 124 || result.status == 128 + SIGKILL) {
      throw std::runtime_error("recognize did not end within " + std::to_string(seconds) +
                               " s and was stopped");
    }
    result.out = readFile(path() / "stdout");
    result.err = readFile(path() / "stderr");
    result.pauseLog = readFile(path() / "pause.log");
    result.errAtPause = readFile(path() / "stderr-at-pause");
    result.peakKiB = used.ru_maxrss;
    const auto seconds_of = [](const timeval& time) {
      return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
    };
    result.cpuSeconds = seconds_of(used.ru_utime) + seconds_of(used.ru_stime);
    return result;
  }

 private:
  ScratchDirectory scratch_;
};

}  // namespace test_support
