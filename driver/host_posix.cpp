// The POSIX host's calls: open, read and close of the input file, writev,
// poll and close of standard output.

// A file of any size opens and reads on a 32-bit host too: off_t, open and
// fstat are the 64-bit ones. The name is reserved, but a feature-test macro
// is the program's to define, before any header.
#define _FILE_OFFSET_BITS 64  // NOLINT(bugprone-reserved-identifier)

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>

#include "driver/host.hpp"

namespace driver::host {

namespace {

constexpr int standardOutput = 1;

}  // namespace

int openForReading(const char* path) {
  const int descriptor =
      ::open(path, O_RDONLY | O_CLOEXEC);  // NOLINT(cppcoreguidelines-pro-type-vararg)
  struct stat status {};
  if (descriptor >= 0 && ::fstat(descriptor, &status) == 0 && S_ISDIR(status.st_mode)) {
    ::close(descriptor);  // a directory opens, but holds no lines
    return -1;
  }
  return descriptor;
}

std::ptrdiff_t readSome(int descriptor, char* destination, std::size_t limit) {
  return ::read(descriptor, destination, std::min<std::size_t>(limit, SSIZE_MAX));
}

void closeDescriptor(int descriptor) { ::close(descriptor); }

std::ptrdiff_t writeOnce(const std::string_view* parts, std::size_t count) {
  if (count == 1) {
    return ::write(standardOutput, parts->data(), std::min<std::size_t>(parts->size(), SSIZE_MAX));
  }
  // No more in one call than its result can count.
  constexpr std::size_t most = 4;
  iovec vectors[most];  // NOLINT(cppcoreguidelines-avoid-c-arrays)
  std::size_t left = SSIZE_MAX;
  std::size_t used = 0;
  for (; used < std::min(count, most) && left > 0; ++used) {
    const std::size_t size = std::min(parts[used].size(), left);
    vectors[used].iov_base = const_cast<char*>(parts[used].data());  // writev only reads
    vectors[used].iov_len = size;
    left -= size;
  }
  return ::writev(standardOutput, vectors, static_cast<int>(used));
}

// A parent may hand down a non-blocking output, which says EAGAIN when it
// is full: its reader is there, only slower.
bool isFullForNow(int error) { return error == EAGAIN || error == EWOULDBLOCK; }

int waitForRoom() {
  pollfd wanted{standardOutput, POLLOUT, 0};
  for (;;) {
    errno = 0;
    if (::poll(&wanted, 1, -1) >= 0) {
      return 0;
    }
    if (errno != EINTR) {
      return lastError();
    }
  }
}

int closeStandardOutput() { return ::close(standardOutput); }

}  // namespace driver::host
