// One line per input: the recognizer must keep its cursor on the line, give
// one outcome whichever way its groups are decided, and agree with the
// literal reference wherever the reference is fast enough to ask.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "recognizer/deep_groups.hpp"
#include "recognizer/recognizer.hpp"
#include "tests/reference/reference.hpp"

namespace {

struct Outcome {
  bool matched;
  std::size_t cursor;
};

[[noreturn]] void fail(const char* what, const std::string& line) {
  std::fprintf(stderr, "recognizer_fuzzer: %s (line of %zu bytes)\n", what, line.size());
  std::abort();
}

Outcome decide(const std::string& line, std::size_t groupLimit) {
  recognizer::deepGroupSettings.nestingLimit = groupLimit;
  recognizer::inputLine = line;
  recognizer::cursor = 0;
  const bool matched = recognizer::assignment();
  const Outcome outcome{matched, recognizer::cursor};
  if (outcome.cursor > recognizer::inputLine.size()) {
    fail("cursor beyond the end of the line", line);
  }
  return outcome;
}

// Where the cursor stands is defined only after a match.
bool same(const Outcome& a, const Outcome& b) {
  return a.matched == b.matched && (!a.matched || a.cursor == b.cursor);
}

// An upper bound on the groups the reference can be inside at once; each one
// multiplies its work by about 18.
std::size_t naiveNesting(const std::string& line) {
  std::size_t depth = 0;
  std::size_t deepest = 0;
  for (const char c : line) {
    if (c == '(') {
      deepest = std::max(deepest, ++depth);
    } else if (c == ')' && depth > 0) {
      --depth;
    }
  }
  return deepest;
}

// Keeps the reference to a few milliseconds per line at worst.
bool shallowEnoughForReference(const std::string& line) {
  constexpr std::array<std::size_t, 4> longestLine = {300, 300, 64, 16};
  const std::size_t nesting = naiveNesting(line);
  return nesting < longestLine.size() && line.size() <= longestLine[nesting];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::size_t defaultLimit = recognizer::deepGroupSettings.nestingLimit;
  const std::string line(reinterpret_cast<const char*>(data), size);

  const Outcome outcome = decide(line, defaultLimit);
  const bool tableEverywhere = same(decide(line, 0), outcome);
  const bool tableBelowTheFirst = same(decide(line, 1), outcome);
  recognizer::deepGroupSettings.nestingLimit = defaultLimit;
  if (!tableEverywhere) {
    fail("group limit 0 gives another outcome", line);
  }
  if (!tableBelowTheFirst) {
    fail("group limit 1 gives another outcome", line);
  }

  if (shallowEnoughForReference(line)) {
    const reference::Outcome expected = reference::recognize(line);
    if (!same(outcome, {expected.matched, expected.cursor})) {
      fail("the reference gives another outcome", line);
    }
  }
  return 0;
}
