#include "driver/program.hpp"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace driver {

namespace {

void pause() {
  // What the host's command interpreter makes of "pause" is the host's; the
  // run is complete either way.
  const int ignored = std::system("pause");
  static_cast<void>(ignored);
}

int writeFailure(const char* programName, int error) {
  std::fprintf(stderr, "%s: cannot write standard output: %s\n", programName,
               std::strerror(error != 0 ? error : EIO));
  return 2;
}

// Every line was flushed, but a file system may report a failed write only
// when the file is closed. The pause, run before, still had the output open.
int closeOutput(const char* programName, int status) {
  errno = 0;
  if (std::fclose(stdout) != 0 && status != 2) {
    return writeFailure(programName, errno);
  }
  return status;
}

}  // namespace

int runOnInputFile(const char* programName, Decide decide) {
  std::ifstream inFile("input.txt", std::ios::in | std::ios::binary);
  std::error_code ignored;
  // Opening a directory for reading can succeed; it holds no lines.
  if (!inFile.is_open() || std::filesystem::is_directory("input.txt", ignored)) {
    errno = 0;
    const bool written =
        std::fputs("Unable to open input.txt\n", stdout) >= 0 && std::fflush(stdout) == 0;
    const int status = written ? 1 : writeFailure(programName, errno);
    pause();
    return closeOutput(programName, status);
  }
  const int error = writeLines(inFile, stdout, decide);
  inFile.close();
  const int status = error == 0 ? 0 : writeFailure(programName, error);
  pause();
  return closeOutput(programName, status);
}

}  // namespace driver
