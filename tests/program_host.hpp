// A full pipe for the runs of the program, and what a test knows of the
// build it is part of: shared by the tests that run the real program.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <thread>

namespace test_support {

// Whether recognize, built as these tests are, runs under the sanitizers,
// which reserve far more address space than a small limit leaves, and whose
// allocator keeps freed memory aside for a while.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool sanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool sanitized = true;
#else
inline constexpr bool sanitized = false;
#endif
#else
inline constexpr bool sanitized = false;
#endif

// count lines of "a+b", each with its line feed.
inline std::string shortLines(int count) {
  std::string lines;
  for (int i = 0; i < count; ++i) {
    lines += "a+b\n";
  }
  return lines;
}

// A pipe whose write end is non-blocking and already full, as a parent may
// hand it down: a write to it fails with EAGAIN until its reader reads. Both
// ends are inherited by the runs of the program.
class FullPipe {
  // Whether a process that holds pipe, other than this one, has made a
  // write call (its syscw in /proc/PID/io, counted failed calls too).
  static bool writtenByAnother(const struct stat& pipe) {
    std::error_code error;
    for (std::filesystem::directory_iterator process("/proc", error), end; !error && process != end;
         process.increment(error)) {
      const std::string name = process->path().filename().string();
      if (name.find_first_not_of("0123456789") != std::string::npos ||
          name == std::to_string(::getpid()) || !holds(process->path(), pipe)) {
        continue;
      }
      std::ifstream io(process->path() / "io");
      std::string key;
      std::uint64_t count = 0;
      while (io >> key >> count) {
        if (key == "syscw:" && count > 0) {
          return true;
        }
      }
    }
    return false;
  }

  // Whether the process whose /proc folder is process has pipe open.
  static bool holds(const std::filesystem::path& process, const struct stat& pipe) {
    std::error_code error;
    for (std::filesystem::directory_iterator file(process / "fd", error), end;
         !error && file != end; file.increment(error)) {
      struct stat status {};
      if (::stat(file->path().c_str(), &status) == 0 && status.st_dev == pipe.st_dev &&
          status.st_ino == pipe.st_ino) {
        return true;
      }
    }
    return false;
  }

 public:
  FullPipe() {
    if (::pipe(ends_.data()) != 0) {
      ends_ = {-1, -1};
      return;
    }
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-vararg)
    ::fcntl(ends_[1], F_SETFL, ::fcntl(ends_[1], F_GETFL) | O_NONBLOCK);
    const std::string bytes(512, 'f');
    ssize_t wrote = 0;
    while ((wrote = ::write(ends_[1], bytes.data(), bytes.size())) > 0) {
      filler_.append(bytes, 0, static_cast<std::size_t>(wrote));
    }
    full_ = wrote < 0 && errno == EAGAIN;
  }
  ~FullPipe() {
    closeWriteEnd();
    if (ends_[0] >= 0) {
      ::close(ends_[0]);
    }
  }
  FullPipe(const FullPipe&) = delete;
  FullPipe& operator=(const FullPipe&) = delete;

  [[nodiscard]] bool full() const { return full_; }
  // What fills it before the program writes.
  [[nodiscard]] const std::string& filler() const { return filler_; }
  // The shell's redirection of standard output to it.
  [[nodiscard]] std::string redirect() const { return ">&" + std::to_string(ends_[1]); }

  // Reads it until every write end has been closed.
  [[nodiscard]] std::string readToTheEnd() const {
    std::string bytes;
    std::array<char, 4096> block{};
    ssize_t got = 0;
    while ((got = ::read(ends_[0], block.data(), block.size())) > 0) {
      bytes.append(block.data(), static_cast<std::size_t>(got));
    }
    return bytes;
  }

  // Waits until a process other than this one that holds the write end has
  // made a write call, which the full pipe refused: the program, which then
  // waits for room. Gives up at the deadline, where /proc does not tell.
  void waitForARefusedWrite(std::chrono::steady_clock::time_point deadline) const {
    struct stat pipe {};
    if (::fstat(ends_[1], &pipe) != 0) {
      return;
    }
    while (!writtenByAnother(pipe) && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

  void closeWriteEnd() {
    if (ends_[1] >= 0) {
      ::close(ends_[1]);
      ends_[1] = -1;
    }
  }

 private:
  std::array<int, 2> ends_{};
  std::string filler_;
  bool full_ = false;
};

}  // namespace test_support
