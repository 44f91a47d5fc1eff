// recognize: reads input.txt from the working directory and tells, line by
// line, whether each line is a sentence of the grammar in
// recognizer/recognizer.hpp.
//
// Exit status: 0 after a completed run, 1 when input.txt cannot be opened,
// 2 when standard output cannot be written.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "driver/lines.hpp"

namespace {

void pause() {
  // What the host's command interpreter makes of "pause" is the host's; the
  // run is complete either way.
  const int ignored = std::system("pause");
  static_cast<void>(ignored);
}

int writeFailure(int error) {
  std::fprintf(stderr, "recognize: cannot write standard output: %s\n", std::strerror(error));
  return 2;
}

// Every line was flushed, but a file system may report a failed write only
// when the file is closed. The pause, run before, still had the output open.
int closeOutput(int status) {
  errno = 0;
  if (std::fclose(stdout) != 0 && status != 2) {
    return writeFailure(errno != 0 ? errno : EIO);
  }
  return status;
}

}  // namespace

int main() {
  std::ifstream inFile("input.txt", std::ios::in | std::ios::binary);
  std::error_code ignored;
  // Opening a directory for reading can succeed; it holds no lines.
  if (!inFile.is_open() || std::filesystem::is_directory("input.txt", ignored)) {
    errno = 0;
    const bool written =
        std::fputs("Unable to open input.txt\n", stdout) >= 0 && std::fflush(stdout) == 0;
    const int status = written ? 1 : writeFailure(errno != 0 ? errno : EIO);
    pause();
    return closeOutput(status);
  }
  const int error = driver::recognizeLines(inFile, stdout);
  inFile.close();
  const int status = error == 0 ? 0 : writeFailure(error);
  pause();
  return closeOutput(status);
}
