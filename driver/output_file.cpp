// Standard output: written and closed through the host's calls (host.hpp),
// waited for while a non-blocking output is full.
#include "driver/output_file.hpp"

#include <cassert>
#include <cerrno>
#include <cstddef>

#include "driver/host.hpp"

namespace driver {

WriteResult OutputFile::write(const std::string_view* parts, std::size_t count) {
  assert(count > 0);
  for (;;) {
    errno = 0;
    const std::ptrdiff_t wrote = host::writeOnce(parts, count);
    if (wrote >= 0) {
      return {static_cast<std::size_t>(wrote), 0};
    }
    const int error = host::lastError();
    // A full output waits for room, as it would if it were blocking.
    if (!host::isFullForNow(error)) {
      return {0, error};
    }
    if (const int waitError = host::waitForRoom(); waitError != 0) {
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
  return host::closeStandardOutput() == 0 ? 0 : host::lastError();
}

}  // namespace driver
