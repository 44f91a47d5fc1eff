// The run of a program that works through input.txt line by line.
#pragma once

#include "driver/lines.hpp"
#include "driver/output.hpp"

namespace driver {

// Opens input.txt in the working directory, writes its lines with the
// verdicts decide gives to standard output, closes input.txt, runs the
// host's "pause", closes standard output and returns the exit status:
//   0  every line was written back with its verdict; nothing on standard
//      error.
//   1  input.txt cannot be opened: "Unable to open input.txt" is the only
//      output, on standard output; nothing on standard error.
//   2  a write to standard output failed: one line on standard error, after
//      programName, names the cause.
//   3  input.txt cannot be read to its end, or a line of it cannot be
//      held: one line on standard error, after programName, names the
//      cause.
// A close of standard output that fails (a file system may report a failed
// write only then) turns 0, 1 or 3 into 2, with one more line on standard
// error.
int runOnInputFile(const char* programName, Decider decide);

// Closes out, the standard output of a run that would end with status, and
// returns the exit status: 2, after one line on standard error, when the
// close fails and status does not already say that a write failed. The pause
// comes before it, while the output is still open.
int closeOutput(Output& out, const char* programName, int status);

}  // namespace driver
