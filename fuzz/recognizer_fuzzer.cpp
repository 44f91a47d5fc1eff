// One line per input: the recognizer must keep its cursor on the line, give
// one outcome at every nesting limit, whether its groups nest or go through
// the group automaton, give the verdict its
// outcome implies, and agree with the literal reference wherever the
// reference is fast enough to ask: from the start of the line, and for a
// short line every procedure from every place on it.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "recognizer/groups.hpp"
#include "recognizer/recognizer.hpp"
#include "tests/group_strategies.hpp"
#include "tests/reference/reference.hpp"

namespace {

// What a procedure did: whether its rule matched, and where it left the cursor.
struct Decision {
  bool matched;
  std::size_t cursor;
};

[[noreturn]] void fail(const char* what, const std::string& line) {
  std::fprintf(stderr, "recognizer_fuzzer: %s (line of %zu bytes)\n", what, line.size());
  std::abort();
}

// The program's nesting limit comes first; the others are compared with it.
constexpr std::size_t program = test_support::nestingLimits.front();

Decision decide(const std::string& line, bool (*procedure)(), std::size_t start) {
  recognizer::inputLine = line;
  recognizer::cursor = start;
  const bool matched = procedure();
  const Decision outcome{matched, recognizer::cursor};
  if (outcome.cursor > recognizer::inputLine.size()) {
    fail("cursor beyond the end of the line", line);
  }
  if (!matched && outcome.cursor != start) {
    fail("a procedure that failed moved the cursor", line);
  }
  return outcome;
}

// Where the cursor stands is defined only after a match.
bool same(const Decision& a, const Decision& b) {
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

// The same for every procedure from every place on the line.
bool shortEnoughForEveryPlace(const std::string& line) {
  return line.size() <= 24 && naiveNesting(line) <= 1;
}

struct Procedure {
  bool (*procedure)();
  reference::Rule rule;
};

const std::array<Procedure, 10> procedures = {{
    {recognizer::assignment, reference::Rule::assignment},
    {recognizer::expression, reference::Rule::expression},
    {recognizer::term, reference::Rule::term},
    {recognizer::factor, reference::Rule::factor},
    {recognizer::primary, reference::Rule::primary},
    {recognizer::identifier, reference::Rule::identifier},
    {recognizer::integer, reference::Rule::integer},
    {recognizer::letter, reference::Rule::letter},
    {recognizer::digit, reference::Rule::digit},
    {recognizer::unaryOperator, reference::Rule::unaryOperator},
}};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string line(reinterpret_cast<const char*>(data), size);

  recognizer::nestingLimit = program;
  const Decision outcome = decide(line, recognizer::assignment, 0);
  recognizer::inputLine = line;
  if (recognizer::inLanguage() != (outcome.matched && outcome.cursor == line.size())) {
    fail("the verdict is not what assignment from the start gives", line);
  }
  for (std::size_t other = 1; other < test_support::nestingLimits.size(); ++other) {
    recognizer::nestingLimit = test_support::nestingLimits[other];
    const bool agrees = same(decide(line, recognizer::assignment, 0), outcome);
    recognizer::nestingLimit = program;
    if (!agrees) {
      fail("another nesting limit gives another outcome", line);
    }
  }

  if (shallowEnoughForReference(line)) {
    const reference::Result expected = reference::recognize(line);
    if (!same(outcome, {expected.matched, expected.cursor})) {
      fail("the reference gives another outcome", line);
    }
  }
  if (shortEnoughForEveryPlace(line)) {
    for (std::size_t start = 0; start <= line.size(); ++start) {
      for (const Procedure& p : procedures) {
        const reference::Result expected = reference::run(p.rule, line, start);
        for (const std::size_t limit : test_support::nestingLimits) {
          recognizer::nestingLimit = limit;
          const bool agrees =
              same(decide(line, p.procedure, start), {expected.matched, expected.cursor});
          recognizer::nestingLimit = program;
          if (!agrees) {
            fail("a procedure from inside the line disagrees with the reference", line);
          }
        }
      }
    }
  }
  return 0;
}
