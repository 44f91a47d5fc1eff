// A literal transcription of the grammar, for tests and fuzzing only: every
// alternative re-runs its sub-procedures from the saved cursor, every rule
// recurses exactly as written, and every call is counted. It is exponential
// in the nesting depth and recursive in every run and chain, so it is only
// asked about short, shallow lines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace reference {

// What a rule did from where it began: whether it matched, where it left
// the cursor, and how many calls it made.
struct Result {
  bool matched;         // the rule matched at its start
  std::size_t cursor;   // where it left the cursor
  std::uint64_t calls;  // calls of the ten rule procedures, the top one included
};

// The ten procedures, by name.
enum class Rule {
  assignment,
  expression,
  term,
  factor,
  primary,
  identifier,
  integer,
  letter,
  digit,
  unaryOperator,
};

// Runs rule on text from start, at most text.size().
Result run(Rule rule, std::string_view text, std::size_t start);

// Runs assignment on text from cursor 0.
Result recognize(std::string_view text);

// Whether text is in the language: assignment matches up to its end.
bool inLanguage(std::string_view text);

}  // namespace reference
