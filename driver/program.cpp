#include "driver/program.hpp"

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "driver/input_file.hpp"

namespace driver {

namespace {

void pause() {
  // What the host's command interpreter makes of "pause" is the host's; the
  // run is complete either way.
  const int ignored = std::system("pause");
  static_cast<void>(ignored);
}

int reportWriteFailure(const char* programName, int error) {
  std::fprintf(stderr, "%s: cannot write standard output: %s\n", programName,
               std::strerror(error != 0 ? error : EIO));
  return 2;
}

// The exit status for how the line loop ended, after one line on standard
// error for a failure.
int report(const char* programName, const Outcome& outcome) {
  switch (outcome.kind) {
    case Outcome::Kind::complete:
      return 0;
    case Outcome::Kind::writeFailed:
      return reportWriteFailure(programName, outcome.error);
    case Outcome::Kind::readFailed:
      std::fprintf(stderr, "%s: cannot read input.txt: %s\n", programName,
                   std::strerror(outcome.error));
      return 3;
    case Outcome::Kind::lineTooLarge:
      std::fprintf(stderr, "%s: cannot hold line %" PRIu64 " of input.txt: not enough memory\n",
                   programName, outcome.line);
      return 3;
    case Outcome::Kind::decideFailed:
      std::fprintf(stderr, "%s: cannot decide line %" PRIu64 " of input.txt: not enough memory\n",
                   programName, outcome.line);
      return 3;
  }
  return 3;
}

}  // namespace

int closeOutput(std::FILE* out, const char* programName, int status) {
  errno = 0;
  const bool failedBefore = std::ferror(out) != 0;
  if ((std::fclose(out) != 0 || failedBefore) && status != 2) {
    return reportWriteFailure(programName, errno);
  }
  return status;
}

int runOnInputFile(const char* programName, Decide decide) {
  InputFile inFile("input.txt");
  if (!inFile.isOpen()) {
    errno = 0;
    // As for every line: a terminal's failure may be kept by the error
    // indicator alone.
    const bool written = std::fputs("Unable to open input.txt\n", stdout) >= 0 &&
                         std::fflush(stdout) == 0 && std::ferror(stdout) == 0;
    const int status = written ? 1 : reportWriteFailure(programName, errno);
    pause();
    return closeOutput(stdout, programName, status);
  }
  const Outcome outcome = echoAndDecideLines(inFile, stdout, decide);
  inFile.close();
  const int status = report(programName, outcome);
  pause();
  return closeOutput(stdout, programName, status);
}

}  // namespace driver
