// Where the line loop writes to: each output line handed over whole, so that
// a reader of a pipe sees every answer as soon as its line is decided.
#pragma once

#include <cstddef>
#include <string_view>

namespace driver {

// What one write took: size bytes; or, with size 0, a failure and its error
// number (EINTR when a signal came first, and nothing was written).
struct WriteResult {
  std::size_t size;
  int error;
};

class Output {
 public:
  Output() = default;
  virtual ~Output() = default;
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;
  Output(Output&&) = delete;
  Output& operator=(Output&&) = delete;

  // Writes the bytes of the count parts, count > 0, one after the other, in
  // one call; it may take fewer of them than there are, never more.
  virtual WriteResult write(const std::string_view* parts, std::size_t count) = 0;

  // Closes the output and returns 0, or the error number of a failure the
  // close tells: a file system may report a failed write only then.
  virtual int close() = 0;
};

// Writes every byte of the count parts to out: on from where a write stopped
// short, again after a write a signal interrupted. Returns 0, or the error
// number of the write that failed (EIO for one that wrote nothing and said
// nothing). The parts are used up as they are written.
int writeAll(Output& out, std::string_view* parts, std::size_t count);

// Goes on as writeAll does after a first write of the count parts, count > 0
// and none of them empty, that gave wrote: for a caller that makes the first
// write itself, where it is all that is needed. The line writer does, as a
// call more around each system call costs time on short lines
// (bench/README.md, The first write of a line).
int writeAfter(WriteResult wrote, Output& out, std::string_view* parts, std::size_t count);

}  // namespace driver
