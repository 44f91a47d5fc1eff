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
#include <sys/uio.h>
#include <unistd.h>
#endif

namespace driver {

namespace {

constexpr int standardOutput = 1;

// errno after a failed call, EIO when the call set none.
int failure() { return errno != 0 ? errno : EIO; }

}  // namespace

#ifdef _WIN32
WriteResult OutputFile::write(const std::string_view* parts, std::size_t count) {
  assert(count > 0);
  static_cast<void>(count);
  // One call a part: _write has no gathering form. In text mode it counts
  // the bytes it was given, not the carriage returns it adds.
  errno = 0;
  const int wrote =
      ::_write(standardOutput, parts->data(),
               static_cast<unsigned>(std::min<std::size_t>(parts->size(), INT_MAX)));
  if (wrote < 0) {
    return {0, failure()};
  }
  return {static_cast<std::size_t>(wrote), 0};
}

int OutputFile::close() {
  if (closed_) {
    return 0;
  }
  closed_ = true;
  errno = 0;
  return ::_close(standardOutput) == 0 ? 0 : failure();
}
#else
WriteResult OutputFile::write(const std::string_view* parts, std::size_t count) {
  assert(count > 0);
  errno = 0;
  ssize_t wrote = 0;
  if (count == 1) {
    wrote = ::write(standardOutput, parts->data(), std::min<std::size_t>(parts->size(), SSIZE_MAX));
  } else {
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
    wrote = ::writev(standardOutput, vectors, static_cast<int>(used));
  }
  if (wrote < 0) {
    return {0, failure()};
  }
  return {static_cast<std::size_t>(wrote), 0};
}

int OutputFile::close() {
  if (closed_) {
    return 0;
  }
  closed_ = true;
  errno = 0;
  return ::close(standardOutput) == 0 ? 0 : failure();
}
#endif

}  // namespace driver
