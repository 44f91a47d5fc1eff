// The Windows host's calls, those of its C runtime: _open, _read and _close
// of the input file, _write and _close of standard output.
#include <fcntl.h>
#include <io.h>
#include <winerror.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "driver/host.hpp"

namespace driver::host {

namespace {

constexpr int standardOutput = 1;

}  // namespace

int openForReading(const char* path) { return ::_open(path, _O_RDONLY | _O_BINARY); }

std::ptrdiff_t readSome(int descriptor, char* destination, std::size_t limit) {
  return ::_read(descriptor, destination,
                 static_cast<unsigned>(std::min<std::size_t>(limit, INT_MAX)));
}

void closeDescriptor(int descriptor) { ::_close(descriptor); }

// _write has no gathering form: it writes the first part alone, on the
// text-mode descriptor, where every line feed becomes a carriage return and
// a line feed. It counts the bytes it was given, not those it adds.
std::ptrdiff_t writeOnce(const std::string_view* parts, std::size_t /*count*/) {
  _doserrno = 0;
  const int wrote = ::_write(standardOutput, parts->data(),
                             static_cast<unsigned>(std::min<std::size_t>(parts->size(), INT_MAX)));
  // A pipe whose reader has left says "the pipe is being closed" (wine: "no
  // process is on the other end"), which the C runtime makes EINVAL: the
  // system's error says a broken pipe.
  if (wrote < 0 && (_doserrno == ERROR_NO_DATA || _doserrno == ERROR_PIPE_NOT_CONNECTED ||
                    _doserrno == ERROR_BROKEN_PIPE)) {
    errno = EPIPE;
  }
  return wrote;
}

// A full output that says so is one a parent made non-blocking, which
// Windows' descriptors cannot be.
bool isFullForNow(int /*error*/) { return false; }

int waitForRoom() { return EAGAIN; }

int closeStandardOutput() { return ::_close(standardOutput); }

}  // namespace driver::host
