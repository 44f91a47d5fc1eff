// Where the line loop reads its content from: bytes as they come, so that a
// pipe or a terminal gives every line as soon as it has been written.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string_view>

namespace driver {

// What one read gave: size bytes; or, with size 0, the end of the content
// (error 0) or a failure and its error number.
struct ReadResult {
  std::size_t size;
  int error;
};

class Input {
 public:
  Input() = default;
  virtual ~Input() = default;
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;
  Input(Input&&) = delete;
  Input& operator=(Input&&) = delete;

  // Reads at most most bytes, most > 0, into into. Waits only until some
  // bytes are there, not until most of them are.
  virtual ReadResult read(char* into, std::size_t most) = 0;
};

// A content held in memory, given at most chunk bytes a read, the way a pipe
// gives what has been written so far.
class ContentInput : public Input {
 public:
  explicit ContentInput(std::string_view content, std::size_t chunk = ~std::size_t{0})
      : rest_(content), chunk_(chunk) {}

  ReadResult read(char* into, std::size_t most) override {
    const std::size_t size = std::min({most, chunk_, rest_.size()});
    std::memcpy(into, rest_.data(), size);
    rest_.remove_prefix(size);
    return {size, 0};
  }

 private:
  std::string_view rest_;
  std::size_t chunk_;
};

}  // namespace driver
