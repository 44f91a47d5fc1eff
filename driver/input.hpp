// Where the line loop reads its content from: bytes as they come, so that a
// pipe or a terminal gives every line as soon as it has been written.
#pragma once

#include <cstddef>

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

  // Reads up to limit bytes, limit > 0, into destination, and never more:
  // the line loop stops the program on a read that gives more. Waits only
  // until some bytes are there, not until limit of them are.
  virtual ReadResult read(char* destination, std::size_t limit) = 0;
};

}  // namespace driver
