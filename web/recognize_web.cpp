// recognize in a browser: the program's line loop, run by the page's worker
// on the bytes it hands in, with the output handed back to it. The worker's
// script (worker.js) gives the two functions declared here.
//
// webRun's result names how the run ended, as the line loop's LoopResult
// does (driver/lines.hpp); webFailureLine and webFailureError tell where and
// why, and webLinesIn and webLinesNotIn count the verdicts.
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "driver/lines.hpp"
#include "recognizer/recognizer.hpp"

extern "C" {
// Copies up to limit bytes of the content into destination; returns how many
// (0 at its end), or -1 when it cannot be read.
long webReadInput(char* destination, std::size_t limit);
// Takes size bytes of output; returns 0, or -1 when they cannot be kept.
int webTakeOutput(const char* bytes, std::size_t size);
}

// The version string of the program, made by cmake/program-version.cmake.
extern const char recognize_version[];

namespace {

class PageInput : public driver::Input {
 public:
  driver::ReadResult read(char* destination, std::size_t limit) override {
    const long got = webReadInput(destination, limit);
    if (got < 0) {
      return {0, EIO};
    }
    return {static_cast<std::size_t>(got), 0};
  }
};

// Gathers the output lines into one block and hands the block to the page
// when the next line would not fit, or at the end: one call for many short
// lines, whose bytes are copied once either way.
class PageOutput : public driver::Output {
 public:
  driver::WriteResult write(const std::string_view* parts, std::size_t count) override {
    std::size_t size = 0;
    for (std::size_t i = 0; i < count; ++i) {
      const std::string_view part = parts[i];
      if (part.size() > sizeof block_ - used_ && !flush()) {
        return {0, ENOMEM};
      }
      if (part.size() > sizeof block_) {
        if (webTakeOutput(part.data(), part.size()) != 0) {
          return {0, ENOMEM};
        }
      } else {
        std::memcpy(block_ + used_, part.data(), part.size());
        used_ += part.size();
      }
      size += part.size();
    }
    return {size, 0};
  }

  int close() override { return flush() ? 0 : ENOMEM; }

 private:
  bool flush() {
    const bool kept = used_ == 0 || webTakeOutput(block_, used_) == 0;
    used_ = 0;
    return kept;
  }

  char block_[std::size_t{1} << 20];  // NOLINT(cppcoreguidelines-avoid-c-arrays)
  std::size_t used_ = 0;
};

std::uint64_t linesIn = 0;
std::uint64_t linesNotIn = 0;
driver::LoopResult failure;

bool decideAndCount() {
  const bool in = recognizer::inLanguage();
  ++(in ? linesIn : linesNotIn);
  return in;
}

PageOutput output;

}  // namespace

extern "C" {

// Runs the line loop on the content webReadInput gives, from its start, and
// returns how it ended: "complete", or the failure's name.
const char* webRun() {
  linesIn = linesNotIn = 0;
  PageInput input;
  failure = driver::echoAndDecideLines(input, output, decideAndCount);
  const int closed = output.close();
  if (failure.kind == driver::LoopResult::Kind::complete && closed != 0) {
    failure = {driver::LoopResult::Kind::writeFailed, closed, 0};
  }
  switch (failure.kind) {
    case driver::LoopResult::Kind::complete:
      return "complete";
    case driver::LoopResult::Kind::writeFailed:
      return "writeFailed";
    case driver::LoopResult::Kind::readFailed:
      return "readFailed";
    case driver::LoopResult::Kind::lineTooLarge:
      return "lineTooLarge";
  }
  return "unknown";
}

int webFailureError() { return failure.error; }
double webFailureLine() { return static_cast<double>(failure.line); }
double webLinesIn() { return static_cast<double>(linesIn); }
double webLinesNotIn() { return static_cast<double>(linesNotIn); }
const char* webVersion() { return recognize_version; }
}
