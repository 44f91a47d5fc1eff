// A test double for the line loop's input, shared by the driver tests and
// the driver fuzzer.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string_view>

#include "driver/input.hpp"

namespace driver_test {

// A content held in memory, given at most chunk bytes a read, the way a pipe
// gives what has been written so far.
class ContentInput : public driver::Input {
 public:
  explicit ContentInput(std::string_view content, std::size_t chunk = ~std::size_t{0})
      : rest_(content), chunk_(chunk) {}

  driver::ReadResult read(char* into, std::size_t most) override {
    const std::size_t size = std::min({most, chunk_, rest_.size()});
    std::memcpy(into, rest_.data(), size);
    rest_.remove_prefix(size);
    return {size, 0};
  }

 private:
  std::string_view rest_;
  std::size_t chunk_;
};

}  // namespace driver_test
