/*
 * Carries one run from opening input.txt to the exit status, with the line loop reading and
 * deciding in between. The outcome is turned into a status first, and closeOutput has the last
 * word on it, as a failed close can still make it 2.
 */
#include "driver/program.hpp"

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "driver/input_file.hpp"
#include "driver/output_file.hpp"

namespace driver {

namespace {

void pause() {
  // What the host's command interpreter makes of "pause" is the host's; the
  // run is complete either way.
  const int ignored = std::system("pause");
  static_cast<void>(ignored);
}

// An error of 0 would be described as no error at all, so the text of EIO is printed in its place.
int reportWriteFailure(const char* programName, int error) {
  std::fprintf(stderr, "%s: cannot write standard output: %s\n", programName,
               std::strerror(error != 0 ? error : EIO));
  return 2;
}

// The exit status for how the line loop ended, after one line on standard
// error for a failure.
int report(const char* programName, const LoopResult& result) {
  switch (result.kind) {
    case LoopResult::Kind::complete:
      return 0;
    case LoopResult::Kind::writeFailed:
      return reportWriteFailure(programName, result.error);
    case LoopResult::Kind::readFailed:
      std::fprintf(stderr, "%s: cannot read input.txt: %s\n", programName,
                   std::strerror(result.error));
      return 3;
    case LoopResult::Kind::lineTooLarge:
      std::fprintf(stderr, "%s: cannot hold line %" PRIu64 " of input.txt: not enough memory\n",
                   programName, result.line);
      return 3;
  }
  // Reached only by a kind that is none of the enumerators, which then counts as a failure.
  return 3;
}

}  // namespace

int closeOutput(Output& out, const char* programName, int status) {
  const int error = out.close();
  // Status 2 has had its line on standard error already, so only another status, such as 1, is
  // reported and replaced here.
  if (error != 0 && status != 2) {
    return reportWriteFailure(programName, error);
  }
  return status;
}

int runOnInputFile(const char* programName, Decider decide) {
  OutputFile out;
  InputFile inFile("input.txt");
  if (!inFile.isOpen()) {
    std::string_view message = "Unable to open input.txt\n";
    // writeAll uses up the view, so message cannot be const.
    const int error = writeAll(out, &message, 1);
    const int status = error == 0 ? 1 : reportWriteFailure(programName, error);
    pause();
    return closeOutput(out, programName, status);
  }
  const LoopResult result = echoAndDecideLines(inFile, out, decide);
  inFile.close();
  // Reported before the pause, so that the cause is on standard error while the command runs.
  const int status = report(programName, result);
  pause();
  return closeOutput(out, programName, status);
}

}  // namespace driver
