// One file content per input: the line loop must write exactly an echo and a
// verdict for every line of the content, and nothing else, whether the
// content comes whole or a few bytes a read, as from a pipe.
#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "driver/lines.hpp"
#include "recognizer/recognizer.hpp"
#include "tests/content_input.hpp"
#include "tests/expected_output.hpp"
#include "tests/kept_output.hpp"

namespace {

[[noreturn]] void fail(const char* what, std::size_t line) {
  std::fprintf(stderr, "driver_fuzzer: %s (line %zu of the content)\n", what, line);
  std::abort();
}

std::string run(const std::string& content, std::size_t chunk, std::size_t blockSize) {
  test_support::ContentInput in(content, chunk);
  test_support::KeptOutput out;
  // Room for an echo and a verdict of every line and no more, so that a loop
  // that writes too much fails here, and one that writes without end does
  // not take all the memory first.
  const auto lines = static_cast<std::size_t>(std::count(content.begin(), content.end(), '\n')) + 1;
  out.failAt = lines * 62 + content.size() * 2 + 1;
  out.error = ENOSPC;
  const driver::LoopResult result =
      driver::echoAndDecideLines(in, out, recognizer::inLanguage, blockSize);
  if (result.kind != driver::LoopResult::Kind::complete) {
    fail("the line loop did not complete", result.line);
  }
  return out.kept();
}

// The verdict decided afresh for this line alone, so that nothing the loop
// carries from one line to the next can go unnoticed.
bool inLanguageAlone(std::string_view line) {
  recognizer::inputLine = line;
  return recognizer::inLanguage();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string file(reinterpret_cast<const char*>(data), size);
  // The size picks how many bytes a read gives, whole or a few at a time,
  // and the blocks the loop reads in: the program's, or a few bytes, so
  // that small inputs cross block boundaries.
  const std::size_t chunk = size % 4 == 0 ? size + 1 : size % 7 + 1;
  const std::size_t blockSize = size % 3 == 0 ? driver::lineBlockSize : size % 11 + 1;
  const std::string written = run(file, chunk, blockSize);

  const std::string_view content = std::string_view(file).substr(0, file.find('\x1A'));
  std::size_t lines = 1;
  for (const char c : content) {
    lines += c == '\n' ? 1 : 0;
  }
  std::size_t outputLines = 0;
  for (const char c : written) {
    outputLines += c == '\n' ? 1 : 0;
  }
  if (outputLines != 2 * lines) {
    fail("not two output lines for every line", lines);
  }

  std::size_t at = 0;
  std::size_t writtenAt = 0;
  for (std::size_t number = 1; number <= lines; ++number) {
    const std::size_t lineFeed = content.find('\n', at);
    std::string_view line = content.substr(at, lineFeed - at);
    if (lineFeed != std::string_view::npos && !line.empty() && line.back() == '\r') {
      line.remove_suffix(1);
    }
    const std::string expected = test_support::echoAndVerdict(line, inLanguageAlone(line));
    if (written.compare(writtenAt, expected.size(), expected) != 0) {
      fail("echo or verdict differs", number);
    }
    writtenAt += expected.size();
    at = lineFeed + 1;
  }
  if (writtenAt != written.size()) {
    fail("output after the last line", lines);
  }
  return 0;
}
