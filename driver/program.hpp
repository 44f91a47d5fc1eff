// The run of a program that works through input.txt line by line.
#pragma once

#include <cstdio>

#include "driver/lines.hpp"

namespace driver {

// Opens input.txt in the working directory, writes its lines with the
// verdicts decide gives to standard output, closes it, runs the host's
// "pause" and returns the exit status: 0 after a completed run, 1 when
// input.txt cannot be opened, 2 when standard output cannot be written, 3
// when input.txt cannot be read to its end or a line of it cannot be held;
// a failure gets one line on standard error, after programName, that names
// the cause.
int runOnInputFile(const char* programName, Decide decide);

// Closes out, the standard output of a run that would end with status, and
// returns the exit status: 2, after one line on standard error, when a write
// to out failed or it cannot be closed (a file system may report a failed
// write only then) and status does not already say that a write failed. The
// pause comes before it, while the output is still open.
int closeOutput(std::FILE* out, const char* programName, int status);

}  // namespace driver
