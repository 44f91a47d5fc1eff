#include "driver/line_writer.hpp"

#include <algorithm>
#include <iterator>
#include <new>
#include <utility>

namespace driver {

namespace {

// A line longer than this is written from its parts, not composed: copying
// it costs more than the system's gathering write of the parts, and would
// hold it twice (bench/README.md, Composed and gathered lines).
constexpr std::size_t composedMost = std::size_t{16} << 10;

}  // namespace

// Makes the buffer hold at least size bytes, the head first, for a line of
// lineSize bytes; false, with the buffer as it was, when the line is too
// long to compose or the memory for it cannot be had.
bool LineWriter::grow(std::size_t lineSize, std::size_t size) {
  if (lineSize > composedMost) {
    return false;
  }
  const std::size_t grown = std::max({size, 2 * capacity_, std::size_t{256}});
  std::unique_ptr<char[]> larger(new (std::nothrow) char[grown]);
  if (!larger) {
    return false;
  }
  std::memcpy(larger.get(), head_.data(), head_.size());
  buffer_ = std::move(larger);
  capacity_ = grown;
  return true;
}

// Writes the head, line and tail from where they are, without a copy.
int LineWriter::writeParts(std::string_view line, std::string_view tail) {
  std::string_view parts[] = {head_, line, tail};  // NOLINT(cppcoreguidelines-avoid-c-arrays)
  return writeAll(out_, parts, std::size(parts));
}

}  // namespace driver
