// The line loop: reads a content line by line into recognizer::inputLine and
// writes, for every line, its echo and its verdict.
#pragma once

#include <cstdio>
#include <istream>

namespace driver {

// Reads inFile to its end or to its first byte 0x1A, whichever comes first,
// and writes the echo and the verdict of every line to out, flushing after
// each output line. Returns 0 once every line is written, or the error number
// of the first write to out that failed; nothing is read or written after it.
int recognizeLines(std::istream& inFile, std::FILE* out);

// The pieces of recognizeLines, for programs that read and write the same way.
void startReading();
// Reads the next line into recognizer::inputLine, without its line end.
// Returns false when that line was the last one of the content.
bool readLine(std::istream& inFile);
// Each writes one whole output line for recognizer::inputLine and flushes it;
// false when the write or the flush failed, with errno telling why.
bool writeEcho(std::FILE* out);
bool writeVerdict(std::FILE* out, bool inLanguage);

}  // namespace driver
