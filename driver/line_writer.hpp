// The line loop's writer: each output line composed in one buffer and
// handed to the output in one call.
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>

#include "driver/output.hpp"

namespace driver {

// Writes output lines that begin with one head to out, each composed in one
// buffer and handed over in one call, so that the system has the whole line
// at once. The buffer is kept from line to line, the head at its front, and
// grows only for a longer line; a long line is written from its parts.
class LineWriter {
 public:
  LineWriter(Output& out, std::string_view head) : out_(out), head_(head) {}

  // Writes the head, line and tail as one output line; returns 0, or the
  // error number of the write that failed. Inline, with the first write
  // here, as it runs twice a line (bench/README.md, The first write of a
  // line).
  int write(std::string_view line, std::string_view tail) {
    const std::size_t size = head_.size() + line.size() + tail.size();
    if (size > capacity_ && !grow(line.size(), size)) {
      return writeParts(line, tail);
    }
    std::memcpy(buffer_.get() + head_.size(), line.data(), line.size());
    std::memcpy(buffer_.get() + head_.size() + line.size(), tail.data(), tail.size());
    std::string_view whole(buffer_.get(), size);
    const WriteResult wrote = out_.write(&whole, 1);
    return wrote.size == size ? 0 : writeAfter(wrote, out_, &whole, 1);
  }

 private:
  bool grow(std::size_t lineSize, std::size_t size);
  int writeParts(std::string_view line, std::string_view tail);

  Output& out_;
  std::string_view head_;
  std::unique_ptr<char[]> buffer_;
  std::size_t capacity_ = 0;
};

}  // namespace driver
