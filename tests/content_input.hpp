// A test double for the line loop's input, shared by the driver tests and
// the driver fuzzer.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string_view>

#include "driver/input.hpp"

namespace test_support {

// A content held in memory, given at most chunk bytes a read, the way a pipe
// gives what has been written so far.
class ContentInput : public driver::Input {
 public:
  explicit ContentInput(std::string_view content, std::size_t chunk = ~std::size_t{0})
      : rest_(content), chunk_(chunk) {}

  driver::ReadResult read(char* destination, std::size_t limit) override {
    const std::size_t size = std::min({limit, chunk_, rest_.size()});
    std::memcpy(destination, rest_.data(), size);
    rest_.remove_prefix(size);
    return {size, 0};
  }

 private:
  std::string_view rest_;
  std::size_t chunk_;
};

}  // namespace test_support
