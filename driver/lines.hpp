// The line loop: reads a content line by line into recognizer::inputLine and
// writes, for every line, its echo and its verdict.
#pragma once

#include <cstdio>
#include <istream>

namespace driver {

// Decides the line in recognizer::inputLine: true when it is in the language.
using Decide = bool (*)();

// The verdict recognize writes: assignment, from the start of the line,
// matches all of it.
bool inLanguage();

// Reads inFile to its end or to its first byte 0x1A, whichever comes first,
// and writes the echo of every line and the verdict decide gives for it to
// out, flushing after each output line. Returns 0 once every line is written,
// or the error number of the first write to out that failed; nothing is read
// or written after it.
int writeLines(std::istream& inFile, std::FILE* out, Decide decide);

}  // namespace driver
