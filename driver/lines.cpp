#include "driver/lines.hpp"

#include <string>
#include <string_view>

#include "driver/line_reader.hpp"
#include "driver/line_writer.hpp"
#include "recognizer/recognizer.hpp"

namespace driver {

namespace {

LoopResult failedWrite(int error) { return {LoopResult::Kind::writeFailed, error, 0}; }

// Both verdict ends as views of known length: a choice between two pointers
// would be measured by strlen on every line.
constexpr std::string_view inTail = "\" is in the language.\n";
constexpr std::string_view notInTail = "\" is not in the language.\n";

}  // namespace

LoopResult echoAndDecideLines(Input& input, Output& out, Decider decide, std::size_t blockSize,
                              std::size_t lineMost) {
  // The recognizer decides the line it shares, so that is where each line goes.
  std::string& line = recognizer::inputLine;
  LineReader lines(input, blockSize, lineMost);
  LineWriter echoes(out, "String read from file: ");
  LineWriter verdicts(out, "The string \"");
  for (LineReader::Read read = lines.next(line); read != LineReader::Read::end;
       read = lines.next(line)) {
    if (read == LineReader::Read::failed) {
      return lines.failure();
    }
    if (const int error = echoes.write(line, "\n"); error != 0) {
      return failedWrite(error);
    }
    if (const int error = verdicts.write(line, decide() ? inTail : notInTail); error != 0) {
      return failedWrite(error);
    }
  }
  return {};
}

}  // namespace driver
