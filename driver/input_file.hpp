// The input file, read through the host's own calls: the C++ streams wait
// until a whole request is filled, which holds back every line of a pipe.
#pragma once

#include "driver/input.hpp"

namespace driver {

class InputFile : public Input {
 public:
  // Opens path for reading, in binary on every host. A directory is not
  // opened.
  explicit InputFile(const char* path);
  ~InputFile() override;

  [[nodiscard]] bool isOpen() const { return descriptor_ >= 0; }
  ReadResult read(char* destination, std::size_t limit) override;
  void close();

 private:
  int descriptor_ = -1;
};

}  // namespace driver
