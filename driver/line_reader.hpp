// The line loop's reader: splits a content into lines as it is read, in
// blocks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "driver/input.hpp"
#include "driver/lines.hpp"

namespace driver {

// Splits the content into lines. It reads in blocks and splits them with
// memchr; a line that lies in one block is copied once into the string it is
// given, a longer one is gathered in pieces first. A read may give less than
// asked (a pipe gives what has been written so far): the block then fills up
// over several reads, and a line is handed out as soon as its line feed is
// there.
class LineReader {
 public:
  enum class Read { line, end, failed };

  // Reads input in blocks of blockSize bytes, lines of up to lineMost.
  LineReader(Input& input, std::size_t blockSize, std::size_t lineMost);

  // Puts the next line into line, without its line end.
  Read next(std::string& line);

  // Why next() failed: a read error, or a line that could not be held.
  [[nodiscard]] const LoopResult& failure() const { return failure_; }

 private:
  struct Pieces;

  Read gather(std::string& line);
  void assemble(Pieces& pieces, const char* tail, std::size_t tailLength, std::string& line) const;
  void take(const char* lineFeed, Pieces& pieces, std::string& line);
  void keepFullBlock(Pieces& pieces);
  bool readMore();

  Input& input_;
  const std::size_t blockSize_;
  const std::size_t lineMost_;
  std::unique_ptr<char[]> block_;
  std::size_t begin_ = 0;      // the first byte of the line being read
  std::size_t scanned_ = 0;    // from begin_ to here, no line feed
  std::size_t end_ = 0;        // one past the last byte read
  bool contentEnded_ = false;  // nothing follows what is in the block
  bool lastLineRead_ = false;
  std::uint64_t lineNumber_ = 0;
  LoopResult failure_;
};

}  // namespace driver
