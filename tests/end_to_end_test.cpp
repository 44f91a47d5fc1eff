// The real recognize, run as a user runs it: in a fresh working directory
// with a real input.txt, its standard output compared byte for byte and its
// exit status checked. A stand-in "pause" first on PATH logs every run of it
// and prints a marker, which must come once and after all of the output; it
// keeps what standard error held when it ran.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "tests/expected_output.hpp"
#include "tests/program_host.hpp"
#include "tests/scratch.hpp"

namespace {

namespace fs = std::filesystem;
using test_support::echoAndVerdict;
using test_support::FullPipe;
using test_support::readFile;
using test_support::sanitized;

const std::string pauseMarker = "[pause]\n";

// How long a run of the program may take: a few times what the slowest run
// here takes, in a build of this kind.
constexpr int runSeconds = RECOGNIZE_RUN_SECONDS;

void writeFile(const fs::path& path, const std::string& content) {
  std::ofstream(path, std::ios::binary) << content;
}

struct RunResult {
  int status;  // the program's exit status, or 128 + the signal that ended it
  std::string out;
  std::string err;
  std::string pauseLog;
  std::string errAtPause;  // standard error as it was when the pause ran
};

// A fresh working directory with the stand-in pause, removed at the end.
class WorkingDirectory {
 public:
  WorkingDirectory() : scratch_("recognize-test"), path_(scratch_.path()) {
    fs::create_directory(path_ / "bin");
    writeFile(path_ / "bin" / "pause",
              "#!/bin/sh\necho ran >> pause.log\ncat stderr > stderr-at-pause 2>/dev/null\n"
              "printf '[pause]\\n' 2>/dev/null\n");
    fs::permissions(path_ / "bin" / "pause", fs::perms::owner_all | fs::perms::group_read |
                                                 fs::perms::group_exec | fs::perms::others_read |
                                                 fs::perms::others_exec);
  }
  ~WorkingDirectory() = default;
  WorkingDirectory(const WorkingDirectory&) = delete;
  WorkingDirectory& operator=(const WorkingDirectory&) = delete;
  WorkingDirectory(WorkingDirectory&&) = delete;
  WorkingDirectory& operator=(WorkingDirectory&&) = delete;

  [[nodiscard]] const fs::path& path() const { return path_; }

  // Runs a copy of recognize kept here, for a user who may not reach the
  // build tree.
  void copyProgramHere() {
    const fs::path copy = path_ / "bin" / "recognize";
    fs::copy_file(RECOGNIZE_EXECUTABLE, copy);
    program_ = copy.string();
  }

  // Runs recognize here; redirect says where its standard output goes, and
  // prefix is shell text right before the executable: a command of its own
  // ending in ";", or a command that runs it. The status is the program's
  // own, through a pipe too, where the shell would give the last command's.
  // A run that has not ended after runSeconds is stopped, and one that
  // writes more than 128 MiB ends there, so that a program that waits or
  // writes for ever fails the test instead of holding the whole test run or
  // filling the disk. A stopped run ends the test, by an exception, well
  // within the test's own time limit, as every run after it would only wait
  // as long again.
  [[nodiscard]] RunResult run(const std::string& redirect = "> stdout",
                              const std::string& prefix = "") const {
    const fs::path statusFile = path_ / "status";
    const std::string command =
        "cd '" + path_.string() + "' && PATH=\"$PWD/bin:$PATH\"; ulimit -f 262144; { " + prefix +
        " timeout -k 2 " + std::to_string(runSeconds) + " " RECOGNIZE_EMULATOR "'" + program_ +
        "' 2> stderr; echo $? > status; } " + redirect;
    // A pipe whose reader has gone must end the program the default way.
    std::signal(SIGPIPE, SIG_DFL);
    const int shell = std::system(command.c_str());
    if (!WIFEXITED(shell) || WEXITSTATUS(shell) == 127) {
      throw std::runtime_error("the shell could not run " + command);
    }
    const std::string status = readFile(statusFile);
    if (status.empty() || status.back() != '\n') {
      throw std::runtime_error("no status of recognize from " + command);
    }
    RunResult result{};
    result.status = std::stoi(status);
    // timeout's status for a program it stopped, and for one it had to kill.
    if (result.status == 124 || result.status == 128 + SIGKILL) {
      throw std::runtime_error("recognize did not end within " + std::to_string(runSeconds) +
                               " s and was stopped");
    }
    result.out = readFile(path_ / "stdout");
    result.err = readFile(path_ / "stderr");
    result.pauseLog = readFile(path_ / "pause.log");
    result.errAtPause = readFile(path_ / "stderr-at-pause");
    return result;
  }

 private:
  test_support::ScratchDirectory scratch_;
  fs::path path_;
  std::string program_ = RECOGNIZE_EXECUTABLE;
};

// One folder per case, as the build found them: its input.txt (a file, a
// folder, or none at all), the expected standard output, and the exit status
// when it is not 0.
std::vector<std::string> caseNames() { return test_support::splitNames(CASE_NAMES); }

class Fixture : public ::testing::TestWithParam<std::string> {};

TEST_P(Fixture, WritesExactlyTheExpectedOutput) {
  const fs::path folder = fs::path(CASES_DIRECTORY) / GetParam();
  ASSERT_TRUE(fs::is_directory(folder)) << "no case " << folder << ": configure the build again";
  const WorkingDirectory directory;
  if (fs::exists(folder / "input.txt")) {
    fs::copy(folder / "input.txt", directory.path() / "input.txt", fs::copy_options::recursive);
  }
  const std::string status = readFile(folder / "expected_status");
  const RunResult run = directory.run();
  EXPECT_EQ(run.out, readFile(folder / "expected_stdout") + pauseMarker);
  EXPECT_EQ(run.status, status.empty() ? 0 : std::stoi(status));
  EXPECT_EQ(run.err, readFile(folder / "expected_stderr"));
  EXPECT_EQ(run.pauseLog, "ran\n");
}

INSTANTIATE_TEST_SUITE_P(Cases, Fixture, ::testing::ValuesIn(caseNames()), [](const auto& info) {
  std::string name = info.param;
  std::replace(name.begin(), name.end(), '-', '_');
  return name;
});

TEST(Input, UnreadableFileCannotBeOpened) {
  WorkingDirectory directory;
  writeFile(directory.path() / "input.txt", "a\n");
  fs::permissions(directory.path() / "input.txt", fs::perms::none);
  std::string asUser;
  if (::geteuid() == 0) {
    // Permissions do not bind root: run as nobody, in a directory it may use.
    if (std::system("command -v setpriv > /dev/null") != 0) {
      GTEST_SKIP() << "running as root without setpriv";
    }
    fs::permissions(directory.path(), fs::perms::all);
    directory.copyProgramHere();
    asUser = "setpriv --reuid=65534 --regid=65534 --clear-groups";
  }
  const RunResult run = directory.run("> stdout", asUser);
  EXPECT_EQ(run.out, "Unable to open input.txt\n" + pauseMarker);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.pauseLog, "ran\n");
}

TEST(Input, DeepLineUnderASmallStack) {
  // A million nested groups, and a chain of ten million operators, decided
  // with a call stack of 1 MiB.
  const std::size_t n = 1'000'000;
  const std::string deep = std::string(n, '(') + "a" + std::string(n, ')');
  std::string chain;
  for (std::size_t i = 0; i < 10 * n; ++i) {
    chain += "a+";
  }
  const WorkingDirectory directory;
  writeFile(directory.path() / "input.txt", deep + "\n" + chain + "\n" + deep + ")");
  // qemu-user ignores the limit and takes its guest's stack from
  // QEMU_STACK_SIZE.
  const RunResult run =
      directory.run("> stdout", "ulimit -s 1024; export QEMU_STACK_SIZE=1048576;");
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(run.out == echoAndVerdict(deep, true) + echoAndVerdict(chain, false) +
                             echoAndVerdict(deep + ")", false) + pauseMarker)
      << "output of " << run.out.size() << " bytes differs";
  EXPECT_EQ(run.err, "");
}

// An address space in which a line of some hundreds of MiB cannot be held.
// qemu-user does not always start in so little: there the address space of
// the host it emulates is made that small, unless the host loads programs
// above 256 MiB (ppc64 at 256 MiB, mips64 at 4.5 GiB); then qemu runs in
// 512 MiB, of which it leaves its guest too little for the line.
#if defined(__powerpc64__) || defined(__mips64)
constexpr const char* emulatedSmallAddressSpace = "ulimit -v 524288;";
#else
constexpr const char* emulatedSmallAddressSpace = "export QEMU_RESERVED_VA=256M;";
#endif
const std::string smallAddressSpace =
    sizeof(RECOGNIZE_EMULATOR) > 1 ? emulatedSmallAddressSpace : "ulimit -v 262144;";  // 256 MiB

// qemu-arm runs in no address space smaller than 4 GiB: it keeps the Arm
// commpage at 0xffff0000, and with QEMU_RESERVED_VA below that it aborts.
#if defined(__arm__)
constexpr bool noSmallAddressSpace = sizeof(RECOGNIZE_EMULATOR) > 1;
#else
constexpr bool noSmallAddressSpace = false;
#endif

// A process that only a tracer with CAP_SYS_PTRACE may look into, as one
// that has run a set-user-ID program: without that capability a read of its
// /proc/PID/syscall fails with EPERM. It waits on a pipe, which closes, and
// so ends it, when this process lets it go or ends.
class UntraceableProcess {
 public:
  UntraceableProcess() {
    std::array<int, 2> ends{};
    if (::pipe2(ends.data(), O_CLOEXEC) != 0) {
      return;
    }
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(ends[1]);
      ::prctl(PR_SET_DUMPABLE, 0);  // NOLINT(cppcoreguidelines-pro-type-vararg)
      char byte = 0;
      while (::read(ends[0], &byte, 1) < 0 && errno == EINTR) {
      }
      ::_exit(0);
    }
    ::close(ends[0]);
    release_ = ends[1];
  }
  ~UntraceableProcess() {
    ::close(release_);
    if (pid_ > 0) {
      ::waitpid(pid_, nullptr, 0);
    }
  }
  UntraceableProcess(const UntraceableProcess&) = delete;
  UntraceableProcess& operator=(const UntraceableProcess&) = delete;

  [[nodiscard]] std::string syscallFile() const {
    return "/proc/" + std::to_string(pid_) + "/syscall";
  }

  // Shell text that runs a command without the capability, or empty when
  // this user has none to drop; empty too when there is no way to drop it.
  [[nodiscard]] static std::string withoutTracing() {
    return ::geteuid() == 0 ? "setpriv --bounding-set=-sys_ptrace" : "";
  }

  // Why a program run with withoutTracing() would not see EPERM here, as dd
  // shows; empty when it would.
  [[nodiscard]] std::string unavailable() const {
    if (pid_ <= 0) {
      return "no process to read of";
    }
    if (::geteuid() == 0 && std::system("command -v setpriv > /dev/null") != 0) {
      return "running as root without setpriv";
    }
    const std::string probe =
        "LC_ALL=C " + withoutTracing() + " dd if=" + syscallFile() + " of=/dev/null count=1 2>&1";
    std::FILE* pipe = ::popen(probe.c_str(), "r");
    std::string said;
    if (pipe != nullptr) {
      std::array<char, 256> buffer{};
      for (std::size_t got = 0; (got = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0;) {
        said.append(buffer.data(), got);
      }
      ::pclose(pipe);
    }
    return said.find("Operation not permitted") != std::string::npos
               ? ""
               : "this kernel does not refuse a read of " + syscallFile() + " with EPERM";
  }

 private:
  pid_t pid_ = -1;
  int release_ = -1;
};

struct ReadError {
  std::string file;
  const char* cause;        // as the host names the error its reads fail with
  std::string prefix;       // shell text before the program, as WorkingDirectory::run takes
  std::string unavailable;  // why the host cannot give this error; empty when it can
};

TEST(Input, AReadErrorIsNoEndOfFile) {
  const UntraceableProcess untraceable;
  const std::vector<ReadError> cases = {
      {"/proc/self/mem", "Input/output error", "", ""},   // EIO, as on a failing disk
      {"/proc/self/ns/net", "Invalid argument", "", ""},  // EINVAL: opens, but cannot be read
      // EPERM, an error number below EINTR's: the read is refused, not
      // interrupted.
      {untraceable.syscallFile(), "Operation not permitted", UntraceableProcess::withoutTracing(),
       untraceable.unavailable()},
  };
  std::string skipped;
  for (const ReadError& c : cases) {
    SCOPED_TRACE(c.file);
    if (!c.unavailable.empty()) {
      skipped += c.unavailable + "; ";
      continue;
    }
    const WorkingDirectory directory;
    fs::create_symlink(c.file, directory.path() / "input.txt");
    const RunResult run = directory.run("> stdout", c.prefix);
    EXPECT_EQ(run.out, pauseMarker);
    EXPECT_EQ(run.status, 3);
    EXPECT_EQ(run.err, std::string("recognize: cannot read input.txt: ") + c.cause + "\n");
    EXPECT_EQ(run.pauseLog, "ran\n");
  }
  if (!skipped.empty()) {
    GTEST_SKIP() << "not run here: " << skipped;
  }
}

struct DescriptorZero {
  const char* what;
  bool directory;  // input.txt is a directory, not a file of two lines
  std::string out;
  int status;
  std::string err;
};

TEST(Input, OpensAsDescriptorZero) {
  // With standard input closed, input.txt is opened as descriptor 0, which
  // must count as open, and be refused as well when it is a directory.
  const std::vector<DescriptorZero> cases = {
      {"file", false, echoAndVerdict("a=b", true) + echoAndVerdict("a+", false), 0, ""},
      {"directory", true, "Unable to open input.txt\n", 1, ""},
  };
  for (const DescriptorZero& c : cases) {
    SCOPED_TRACE(c.what);
    const WorkingDirectory directory;
    if (c.directory) {
      fs::create_directory(directory.path() / "input.txt");
    } else {
      writeFile(directory.path() / "input.txt", "a=b\na+");
    }
    const RunResult run = directory.run("> stdout <&-");
    EXPECT_EQ(run.out, c.out + pauseMarker);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(run.pauseLog, "ran\n");
  }
}

TEST(Input, ALineTooLargeForMemoryEndsTheRunCleanly) {
  if (sanitized) {
    GTEST_SKIP() << "the sanitizers need more address space than the limit leaves";
  }
  if (noSmallAddressSpace) {
    GTEST_SKIP() << "qemu-arm cannot run in an address space of less than 4 GiB";
  }
  // The line's bytes, sparse on disk: 5 GiB of NUL, more than 32 bits count,
  // which a 32-bit host opens all the same.
  const WorkingDirectory directory;
  const fs::path input = directory.path() / "input.txt";
  writeFile(input, "a=b\n");
  fs::resize_file(input, std::uintmax_t{5} << 30);
  const RunResult run = directory.run("> stdout", smallAddressSpace);
  const std::string expected = echoAndVerdict("a=b", true) + pauseMarker;
  EXPECT_TRUE(run.out == expected) << "output of " << run.out.size() << " bytes differs";
  EXPECT_EQ(run.status, 3);
  EXPECT_EQ(run.err, "recognize: cannot hold line 2 of input.txt: not enough memory\n");
  EXPECT_EQ(run.pauseLog, "ran\n");
}

// A content whose lines the program must decide in an address space of
// limit KiB: the memory it needs, as measured on a 64-bit Linux host, lies
// well inside the limit, and a fault that makes it hold more goes beyond it.
struct MemoryShape {
  const char* what;
  std::string content;  // every line in the language, each ended by a line feed
  unsigned limit;       // KiB
};

// The same unit repeated until the text holds size bytes or a little more.
std::string repeated(const std::string& unit, std::size_t size) {
  std::string text;
  text.reserve(size + unit.size());
  while (text.size() < size) {
    text += unit;
  }
  return text;
}

// count groups, one inside the other, around "a".
std::string nested(std::size_t count) {
  return std::string(count, '(') + "a" + std::string(count, ')');
}

// The bytes the program writes for the lines of content, each in the
// language.
std::size_t outputSize(const std::string& content) {
  const std::size_t echo = std::string("String read from file: \n").size();
  const std::size_t verdict = std::string("The string \"\" is in the language.\n").size();
  std::size_t size = 0;
  for (std::size_t at = 0;;) {
    const std::size_t lineFeed = content.find('\n', at);
    const std::size_t length = (lineFeed == std::string::npos ? content.size() : lineFeed) - at;
    size += 2 * length + echo + verdict;
    if (lineFeed == std::string::npos) {
      return size;
    }
    at = lineFeed + 1;
  }
}

TEST(Memory, LinesFitTheMemoryTheyNeed) {
  if (sanitized) {
    GTEST_SKIP() << "the sanitizers need more address space than the limits leave";
  }
  if (sizeof(RECOGNIZE_EMULATOR) > 1) {
    GTEST_SKIP() << "an emulator's address space is not its guest's";
  }
  const std::vector<MemoryShape> cases = {
      // 20 MB of groups side by side, each decided by a nested call: 46 MB.
      {"groups side by side", repeated("(a)+", 20'000'000) + "a", 56 * 1024},
      // 16 MB of groups 64 deep, which nest by calls: 38 MB.
      {"64 levels", repeated(nested(64) + "+", 16'000'000) + "a", 60 * 1024},
      // The same 65 deep: the 65th level is decided by the group automaton,
      // in no more memory. A table of the deep groups, with a record for
      // each of their "(", would need 84 MB.
      {"65 levels", repeated(nested(65) + "+", 16'000'000) + "a", 60 * 1024},
      // 4 M groups, one inside the other, then a line of 40 MiB: 89 MB.
      {"a deep line, then a long one",
       nested(4'000'000) + "\na\n" + std::string(std::size_t{40} << 20, 'a'), 104 * 1024},
      // 4 M groups, one inside the other: 22 MB, the line and the blocks it
      // is read in; with 8 bytes for each "(", 46 MB.
      {"a deep line", nested(4'000'000), 34 * 1024},
      // A line of 65 MiB, gathered from its blocks into storage reserved at
      // its size: 141 MB. Grown by doubling, the storage would reach 128 MiB
      // while the old one and the blocks are still held: 205 MB.
      {"a line of 65 MiB", std::string(std::size_t{65} << 20, 'a'), 172 * 1024},
  };
  for (const MemoryShape& c : cases) {
    SCOPED_TRACE(c.what);
    const WorkingDirectory directory;
    writeFile(directory.path() / "input.txt", c.content);
    // The output is counted rather than kept: it may be larger than a run
    // may write.
    const RunResult run =
        directory.run("| wc -c > stdout", "ulimit -v " + std::to_string(c.limit) + ";");
    EXPECT_EQ(run.out, std::to_string(outputSize(c.content) + pauseMarker.size()) + "\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
  }
}

// A thread waited for however the test ends.
class JoinedThread {
 public:
  explicit JoinedThread(std::thread thread) : thread_(std::move(thread)) {}
  ~JoinedThread() { thread_.join(); }
  JoinedThread(const JoinedThread&) = delete;
  JoinedThread& operator=(const JoinedThread&) = delete;
  JoinedThread(JoinedThread&&) = delete;
  JoinedThread& operator=(JoinedThread&&) = delete;

 private:
  std::thread thread_;
};

// Writes the first line into the FIFO, then holds the second back until the
// verdict on the first has appeared in the output, or until the deadline.
// The FIFO is opened without blocking, so that this gives up by the deadline
// even when no reader ever opens it.
void writeAsAPipeGivesIt(const fs::path& directory) {
  // Half the time a run may take, so that the run ends by itself after it.
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(runSeconds * 500);
  const auto late = [&] { return std::chrono::steady_clock::now() > deadline; };
  int fifo = -1;
  while ((fifo = ::open((directory / "input.txt").c_str(), O_WRONLY | O_NONBLOCK)) < 0) {
    if (errno != ENXIO || late()) {
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // A reader that has gone must not end the test program.
  sigset_t pipeSignal;
  sigemptyset(&pipeSignal);
  sigaddset(&pipeSignal, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
  const auto send = [fifo](const std::string& text) {
    // A write that fails or falls short shows in the output compared below.
    const ssize_t wrote = ::write(fifo, text.data(), text.size());
    static_cast<void>(wrote);
  };
  send("a=b\n");
  while (readFile(directory / "stdout").find("is in the language") == std::string::npos) {
    if (late()) {
      send("too late\n");
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  send("a+");
  ::close(fifo);
}

TEST(Input, APipeIsReadAsItComes) {
  // A program that waited for more input before answering the first line
  // would get the second only after the deadline, behind a line that spoils
  // its output.
  const WorkingDirectory directory;
  ASSERT_EQ(::mkfifo((directory.path() / "input.txt").c_str(), 0600), 0);
  const JoinedThread writer(std::thread(writeAsAPipeGivesIt, directory.path()));
  const RunResult run = directory.run();
  EXPECT_EQ(run.out, echoAndVerdict("a=b", true) + echoAndVerdict("a+", false) + pauseMarker);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
}

// A file in memory sealed against writes: every write to it fails with
// EPERM, as where a security policy refuses it. The descriptor is inherited
// by the runs of the program.
class SealedFile {
 public:
  SealedFile() : descriptor_(::memfd_create("recognize-test", MFD_ALLOW_SEALING)) {
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-vararg)
    if (descriptor_ >= 0 && ::fcntl(descriptor_, F_ADD_SEALS, F_SEAL_WRITE) != 0) {
      ::close(descriptor_);
      descriptor_ = -1;
    }
  }
  ~SealedFile() {
    if (descriptor_ >= 0) {
      ::close(descriptor_);
    }
  }
  SealedFile(const SealedFile&) = delete;
  SealedFile& operator=(const SealedFile&) = delete;

  // Why writes to it do not fail with EPERM here; empty when they do.
  [[nodiscard]] std::string unavailable() const {
    if (descriptor_ < 0) {
      return "no sealed memory file here";
    }
    return ::write(descriptor_, "x", 1) < 0 && errno == EPERM
               ? ""
               : "a write to a sealed memory file does not fail with EPERM here";
  }

  // The shell's redirection of standard output to it.
  [[nodiscard]] std::string redirect() const { return ">&" + std::to_string(descriptor_); }

 private:
  int descriptor_;
};

// Standard output that cannot be written is a failure, never a completed run.
struct WriteFailure {
  const char* what;
  const char* input;  // the content of input.txt, or, with link, where it leads; nullptr: none
  bool link;
  std::string redirect;
  std::string err;
  std::string unavailable{};  // why the host cannot give this failure; empty when it can
};

TEST(Output, FailedWritesAreReported) {
  const std::string cannotWrite = "recognize: cannot write standard output: ";
  const SealedFile sealed;
  const std::vector<WriteFailure> cases = {
      {"full device", "a=b\na+\n", false, "> /dev/full", cannotWrite + "No space left on device\n"},
      {"full device, no input.txt", nullptr, false, "> /dev/full",
       cannotWrite + "No space left on device\n"},
      {"closed standard output", "a\n", false, ">&-", cannotWrite + "Bad file descriptor\n"},
      // Nothing was written, but closing the output fails too: both are told.
      {"read error, then closed standard output", "/proc/self/mem", true, ">&-",
       "recognize: cannot read input.txt: Input/output error\n" + cannotWrite +
           "Bad file descriptor\n"},
      // EPERM, error number 1.
      {"sealed file", "a\n", false, sealed.redirect(), cannotWrite + "Operation not permitted\n",
       sealed.unavailable()},
  };
  std::string skipped;
  for (const WriteFailure& c : cases) {
    SCOPED_TRACE(c.what);
    if (!c.unavailable.empty()) {
      skipped += c.unavailable + "; ";
      continue;
    }
    const WorkingDirectory directory;
    if (c.link) {
      fs::create_symlink(c.input, directory.path() / "input.txt");
    } else if (c.input != nullptr) {
      writeFile(directory.path() / "input.txt", c.input);
    }
    const RunResult run = directory.run(c.redirect);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(run.pauseLog, "ran\n");
  }
  if (!skipped.empty()) {
    GTEST_SKIP() << "not run here: " << skipped;
  }
}

// A terminal whose other side has gone, as when the window of a session
// closes: every write to it fails with EIO.
class HungUpTerminal {
 public:
  HungUpTerminal() {
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0) {
      return;
    }
    const char* name =
        ::grantpt(master) == 0 && ::unlockpt(master) == 0 ? ::ptsname(master) : nullptr;
    if (name != nullptr) {
      descriptor_ = ::open(name, O_WRONLY | O_NOCTTY);
    }
    ::close(master);
  }
  ~HungUpTerminal() {
    if (descriptor_ >= 0) {
      ::close(descriptor_);
    }
  }
  HungUpTerminal(const HungUpTerminal&) = delete;
  HungUpTerminal& operator=(const HungUpTerminal&) = delete;

  // Whether writes to it fail as they do on Linux; not where the host has no
  // pseudo-terminals.
  [[nodiscard]] bool failsWrites() const {
    return descriptor_ >= 0 && ::write(descriptor_, "x", 1) < 0 && errno == EIO;
  }

  // The shell's redirection of standard output to it.
  [[nodiscard]] std::string redirect() const { return ">&" + std::to_string(descriptor_); }

 private:
  int descriptor_ = -1;
};

TEST(Output, AHungUpTerminalIsAFailedWrite) {
  const std::string cannotWrite = "recognize: cannot write standard output: Input/output error\n";
  const std::vector<std::tuple<const char*, const char*, std::string>> cases = {
      {"two lines", "a=b\n(a)+", cannotWrite},
      {"no input.txt", nullptr, cannotWrite},
  };
  for (const auto& [what, input, err] : cases) {
    SCOPED_TRACE(what);
    const HungUpTerminal terminal;
    if (!terminal.failsWrites()) {
      GTEST_SKIP() << "no pseudo-terminal here whose writes fail once it has hung up";
    }
    const WorkingDirectory directory;
    if (input != nullptr) {
      writeFile(directory.path() / "input.txt", input);
    }
    const RunResult run = directory.run(terminal.redirect());
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, err);
    EXPECT_EQ(run.pauseLog, "ran\n");
    // Told by the failed write itself, not found only when the output closed.
    EXPECT_EQ(run.errAtPause, run.err);
  }
}

TEST(Output, AFailedEchoOfALongLineEndsTheRun) {
  // The echo of a line over the composed size is written from its parts,
  // and its failure ends the run as that of a composed line does.
  const WorkingDirectory directory;
  writeFile(directory.path() / "input.txt", std::string(std::size_t{32} << 20, '('));
  const RunResult run = directory.run("> /dev/full");
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, "recognize: cannot write standard output: No space left on device\n");
  EXPECT_EQ(run.pauseLog, "ran\n");
}

struct ReaderLeaves {
  const char* what;
  const char* prefix;  // shell text before the program, as WorkingDirectory::run takes
  int status;
  const char* err;
};

TEST(Output, ReaderThatLeavesEarlyEndsTheRunQuietly) {
  // The program must end once its reader has gone: by SIGPIPE, the default,
  // and with SIGPIPE ignored by the failed write, which it tells.
  const std::vector<ReaderLeaves> cases = {
      {"SIGPIPE by default", "", 128 + SIGPIPE, ""},
      {"SIGPIPE ignored", "trap '' PIPE;", 2,
       "recognize: cannot write standard output: Broken pipe\n"},
  };
  for (const ReaderLeaves& c : cases) {
    SCOPED_TRACE(c.what);
    const WorkingDirectory directory;
    writeFile(directory.path() / "input.txt", test_support::shortLines(100000));
    const RunResult run = directory.run("| head -n 1 > stdout", c.prefix);
    EXPECT_EQ(run.out, "String read from file: a+b\n");
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.err, c.err);
    // The pause runs after a failed write, but not after the signal.
    EXPECT_EQ(run.pauseLog, c.status == 2 ? "ran\n" : "");
  }
}

TEST(Output, AFullNonBlockingOutputIsWaitedFor) {
  struct Case {
    const char* what;
    std::string input;  // none when empty
    std::string out;
    int status;
    std::string err;
  };
  // More output than a pipe holds, so that it fills up again while it is read.
  const std::string lines = test_support::shortLines(5000);
  std::string verdicts;
  for (int i = 0; i < 5000; ++i) {
    verdicts += echoAndVerdict("a+b", true);
  }
  const std::vector<Case> cases = {
      {"many lines", lines, verdicts + echoAndVerdict("", true), 0, ""},
      {"no input.txt", "", "Unable to open input.txt\n", 1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FullPipe pipe;
    if (!pipe.full()) {
      GTEST_SKIP() << "no pipe here that says EAGAIN when it is full";
    }
    const WorkingDirectory directory;
    if (!c.input.empty()) {
      writeFile(directory.path() / "input.txt", c.input);
    }
    std::string drained;
    // Read only once the program has found the pipe full; half the time a
    // run may take at most.
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(runSeconds * 500);
    std::thread reader([&] {
      pipe.waitForARefusedWrite(deadline);
      drained = pipe.readToTheEnd();
    });
    RunResult run{};
    try {
      run = directory.run(pipe.redirect());
    } catch (...) {
      pipe.closeWriteEnd();
      reader.join();
      throw;
    }
    pipe.closeWriteEnd();
    reader.join();
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.err, c.err);
    EXPECT_TRUE(drained == pipe.filler() + c.out + pauseMarker);
    EXPECT_EQ(run.pauseLog, "ran\n");
  }
}

}  // namespace
