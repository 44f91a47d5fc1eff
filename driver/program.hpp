// The run of a program that works through input.txt line by line.
#pragma once

#include <cstdio>
#include <istream>

namespace driver {

// A line loop: reads inFile, writes to out, and returns 0, or the error
// number of the first write to out that failed (as recognizeLines does).
using LineLoop = int (*)(std::istream& inFile, std::FILE* out);

// Opens input.txt in the working directory, runs lineLoop on it with standard
// output, closes it, runs the host's "pause" and returns the exit status:
// 0 after a completed run, 1 when input.txt cannot be opened, 2 when standard
// output cannot be written, with one line on standard error, after
// programName, that names the cause.
int runOnInputFile(const char* programName, LineLoop lineLoop);

}  // namespace driver
