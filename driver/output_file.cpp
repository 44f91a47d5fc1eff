// The one place that knows how the host writes and closes standard output.
#include "driver/output_file.hpp"

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <climits>
#include <cstddef>

#ifdef _WIN32
#include <io.h>
#else
#include <poll.h>
#include <sys/uio.h>
#include <unistd.h>
#endif

namespace driver {

namespace {

constexpr int standardOutput = 1;

// errno after a failed call, EIO when the call set none.
int failure() { return errno != 0 ? errno : EIO; }

#ifdef _WIN32
// Makes one write of the first part to standard output and returns what it
// returns: _write has no gathering form. In text mode it counts the bytes
// it was given, not the carriage returns it adds.
int writeOnce(const std::string_view* parts, std::size_t /*count*/) {
  return ::_write(standardOutput, parts->data(),
                  static_cast<unsigned>(std::min<std::size_t>(parts->size(), INT_MAX)));
}

// A full output that says so is one a parent made non-blocking, which
// Windows' descriptors cannot be.
bool isFullForNow(int /*error*/) { return false; }

int waitForRoom() { return EAGAIN; }

int closeStandardOutput() { return ::_close(standardOutput); }
#else
// Makes one write of the parts to standard output and returns what it
// returns.
ssize_t writeOnce(const std::string_view* parts, std::size_t count) {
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

// Waits until standard output has room; 0, or why it cannot be waited for.
int waitForRoom() {
  pollfd wanted{standardOutput, POLLOUT, 0};
  for (;;) {
    errno = 0;
    if (::poll(&wanted, 1, -1) >= 0) {
      return 0;
    }
    if (errno != EINTR) {
      return failure();
    }
  }
}

int closeStandardOutput() { return ::close(standardOutput); }
#endif

}  // namespace

WriteResult OutputFile::write(const std::string_view* parts, std::size_t count) {
  assert(count > 0);
  for (;;) {
    errno = 0;
    const auto wrote = writeOnce(parts, count);
    if (wrote >= 0) {
      return {static_cast<std::size_t>(wrote), 0};
    }
    const int error = failure();
    // A full output waits for room, as it would if it were blocking.
    if (!isFullForNow(error)) {
      return {0, error};
    }
    if (const int waitError = waitForRoom(); waitError != 0) {
      return {0, waitError};
    }
  }
}

int OutputFile::close() {
  if (closed_) {
    return 0;
  }
  closed_ = true;
  errno = 0;
  return closeStandardOutput() == 0 ? 0 : failure();
}

}  // namespace driver
