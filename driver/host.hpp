// The host's own calls for the input file and standard output, one file of
// them for each host (host_posix.cpp, host_windows.cpp), which the build
// chooses. What is the same on every host, the read again after a signal,
// the wait for a full output and the close, is in input_file.cpp and
// output_file.cpp, once.
#pragma once

#include <cerrno>
#include <cstddef>
#include <string_view>

namespace driver::host {

// The error of the call that failed last: errno, or EIO when the call set
// none, so that a failure always has a cause to tell.
inline int lastError() { return errno != 0 ? errno : EIO; }

// Opens path for reading, in binary: its descriptor, or -1. A directory is
// not opened.
int openForReading(const char* path);

// Makes one read of up to limit bytes and returns what it returns: the
// bytes it gave, 0 at the end, or -1 with errno set.
std::ptrdiff_t readSome(int descriptor, char* destination, std::size_t limit);

// Closes a descriptor openForReading gave.
void closeDescriptor(int descriptor);

// Makes one write of the count parts to standard output, count > 0, and
// returns what it returns: the bytes it took, or -1 with errno set.
std::ptrdiff_t writeOnce(const std::string_view* parts, std::size_t count);

// Whether a write that failed with error found the output full for the
// moment, with its reader still there.
bool isFullForNow(int error);

// Waits until standard output has room; 0, or why it cannot be waited for.
int waitForRoom();

// Closes standard output's descriptor: 0, or -1 with errno set.
int closeStandardOutput();

}  // namespace driver::host
