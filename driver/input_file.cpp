// The one place that knows the host: how a file is opened, read and closed.

// A file of any size opens and reads on a 32-bit host too: off_t, open and
// fstat are the 64-bit ones. The name is reserved, but a feature-test macro
// is the program's to define, before any header.
#define _FILE_OFFSET_BITS 64  // NOLINT(bugprone-reserved-identifier)

#include "driver/input_file.hpp"

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <climits>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace driver {

namespace {

#ifdef _WIN32
// Opening a directory fails here by itself.
int openForReading(const char* path) { return ::_open(path, _O_RDONLY | _O_BINARY); }
int readSome(int descriptor, char* destination, std::size_t limit) {
  return ::_read(descriptor, destination,
                 static_cast<unsigned>(std::min<std::size_t>(limit, INT_MAX)));
}
void closeDescriptor(int descriptor) { ::_close(descriptor); }
#else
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
ssize_t readSome(int descriptor, char* destination, std::size_t limit) {
  return ::read(descriptor, destination, std::min<std::size_t>(limit, SSIZE_MAX));
}
void closeDescriptor(int descriptor) { ::close(descriptor); }
#endif

}  // namespace

InputFile::InputFile(const char* path) : descriptor_(openForReading(path)) {}

InputFile::~InputFile() { close(); }

ReadResult InputFile::read(char* destination, std::size_t limit) {
  for (;;) {
    const auto got = readSome(descriptor_, destination, limit);
    if (got >= 0) {
      return {static_cast<std::size_t>(got), 0};
    }
    if (errno != EINTR) {
      return {0, errno != 0 ? errno : EIO};
    }
    // Only an interrupted read is made again: any other failure would fail
    // again for ever.
    assert(errno == EINTR);
  }
}

void InputFile::close() {
  if (isOpen()) {
    closeDescriptor(descriptor_);
    descriptor_ = -1;
  }
}

}  // namespace driver
