// The line loop: reads a content line by line into recognizer::inputLine and
// writes, for every line, its echo and its verdict.
#pragma once

#include <cstddef>
#include <cstdint>

#include "driver/input.hpp"
#include "driver/output.hpp"

namespace driver {

// The function that decides the line in recognizer::inputLine: true when it
// is in the language.
using Decider = bool (*)();

// How a run of the line loop ended.
struct LoopResult {
  enum class Kind {
    complete,      // every line of the content was written with its verdict
    writeFailed,   // out could not be written
    readFailed,    // the content could not be read to its end
    lineTooLarge,  // the memory to hold a line could not be had
  };
  Kind kind = Kind::complete;
  int error = 0;  // why, for writeFailed and readFailed
  // Where, for every failure but writeFailed: the line, from 1. 64 bits, as
  // a 32-bit host reads files of more lines than its size_t counts.
  std::uint64_t line = 0;
};

// How many bytes the program's line loop reads at a time: a line that lies
// in one block is copied once, a longer one is gathered block by block.
inline constexpr std::size_t lineBlockSize = std::size_t{1} << 20;

// Reads input to its end or to its first byte 0x1A, whichever comes first,
// in blocks of blockSize bytes (blockSize > 0), and writes the echo of every
// line and the verdict decide gives for it to out, each output line whole
// before the next is made; each line is written as soon as its line feed has
// been read. Stops at the first failure: the lines before it stand, the line
// it happened on gets no verdict (and, unless the failure is a write, no
// echo), and nothing is read or written after it. A line longer than
// lineMost is one that cannot be held, as one longer than a string can be:
// the tests reach that limit of a 32-bit host with a small one.
LoopResult echoAndDecideLines(Input& input, Output& out, Decider decide,
                              std::size_t blockSize = lineBlockSize,
                              std::size_t lineMost = ~std::size_t{0});

}  // namespace driver
