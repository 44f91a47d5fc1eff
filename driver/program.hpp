// The run of a program that works through input.txt line by line.
#pragma once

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

}  // namespace driver
