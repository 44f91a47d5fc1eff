// The input file: opened, read and closed through the host's calls
// (host.hpp), read again when a signal interrupts a read.
#include "driver/input_file.hpp"

#include <cassert>
#include <cerrno>

#include "driver/host.hpp"

namespace driver {

InputFile::InputFile(const char* path) : descriptor_(host::openForReading(path)) {}

InputFile::~InputFile() { close(); }

ReadResult InputFile::read(char* destination, std::size_t limit) {
  for (;;) {
    errno = 0;
    const std::ptrdiff_t got = host::readSome(descriptor_, destination, limit);
    if (got >= 0) {
      return {static_cast<std::size_t>(got), 0};
    }
    if (errno != EINTR) {
      return {0, host::lastError()};
    }
    // Only an interrupted read is made again: any other failure would fail
    // again for ever.
    assert(errno == EINTR);
  }
}

void InputFile::close() {
  if (isOpen()) {
    host::closeDescriptor(descriptor_);
    descriptor_ = -1;
  }
}

}  // namespace driver
