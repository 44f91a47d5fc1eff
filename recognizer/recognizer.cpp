#include "recognizer/recognizer.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

// Inlining is steered where it pays, with attributes that only GCC and clang
// know; other compilers would warn about them.
#if defined(__GNUC__) || defined(__clang__)
#define RECOGNIZER_FLATTEN [[gnu::flatten]]
#define RECOGNIZER_NOINLINE [[gnu::noinline]]
#define RECOGNIZER_INLINE [[gnu::always_inline]] inline
#else
#define RECOGNIZER_FLATTEN
#define RECOGNIZER_NOINLINE
#define RECOGNIZER_INLINE inline
#endif

namespace recognizer {

std::string inputLine;
std::size_t cursor = 0;
std::size_t nestedGroupLimit = 64;

namespace {

// ---------------------------------------------------------------------------
// Groups decided without nesting (see the end of this file), for the line
// from tableFirst on: one record for each "(" there, in the order of the line.
template <typename Position>
struct DecidedGroup {
  Position end;   // where the cursor stands after its ")", or 0 when it does not match
  Position next;  // the record of the first "(" after that ")"
};

// 32-bit records, 8 bytes a "(", for every line shorter than 4 GiB.
std::vector<DecidedGroup<std::uint32_t>> narrowTable;
std::vector<DecidedGroup<std::uint64_t>> wideTable;
bool tableIsWide = false;

constexpr std::size_t noTable = std::numeric_limits<std::size_t>::max();
std::size_t tableFirst = noTable;

// The record of the first "(" at or after hintFrom. Only a matched group moves
// the cursor past a "(", and a group from the table moves the hint along, so
// the parse finds its groups without a search; a lookup still checks the hint.
std::size_t nextGroup = 0;
std::size_t hintFrom = 0;

// Groups being decided by nested calls right now.
std::size_t groupDepth = 0;

const unsigned char* lineBytes() {
  return reinterpret_cast<const unsigned char*>(inputLine.data());
}

RECOGNIZER_INLINE bool atEnd() { return cursor == inputLine.size(); }

// Takes the terminal c at the cursor. NUL is no terminal, so the end of the
// line never matches.
RECOGNIZER_INLINE bool accept(unsigned char c) {
  if (characterAt(cursor) != c) {
    return false;
  }
  ++cursor;
  return true;
}

template <typename Vector>
void releaseUnlessFits(Vector& vector, std::size_t size) {
  // Growing by a resize would briefly hold the old storage and the new, and a
  // huge table kept from an earlier line would outlive it.
  if (vector.capacity() < size || vector.capacity() > 2 * size + 4096) {
    Vector().swap(vector);
  }
}

}  // namespace

unsigned char characterAt(std::size_t index) {
  // A std::string keeps a NUL after its last byte, so the end of the line
  // reads as NUL with no test.
  return lineBytes()[index];
}

void startLine() {
  groupDepth = 0;
  if (tableFirst != noTable) {
    tableFirst = noTable;
    releaseUnlessFits(narrowTable, 0);
    releaseUnlessFits(wideTable, 0);
  }
}

// ---------------------------------------------------------------------------
// Tokens. None of them moves the cursor when it fails.

namespace {

template <unsigned char low, unsigned char high>
RECOGNIZER_INLINE bool inRange(unsigned char c) {
  return static_cast<unsigned char>(c - low) <= high - low;
}

// The rest of a run that has gone on for sixteen bytes: eight bytes a test,
// two tests a step, within the line.
template <unsigned char low, unsigned char high>
RECOGNIZER_NOINLINE std::size_t endOfLongRun(std::size_t index) {
  const unsigned char* const line = lineBytes();
  const std::size_t length = inputLine.size();
  constexpr std::uint64_t ones = 0x0101010101010101;
  constexpr std::uint64_t highBits = ones * 0x80;
  // On the low seven bits of a byte, adding these sets the high bit exactly
  // when the byte is at least low, or above high.
  constexpr std::uint64_t reachesLow = ones * (0x80U - low);
  constexpr std::uint64_t passesHigh = ones * (0x80U - high - 1U);
  const auto outside = [](std::uint64_t word) {
    const std::uint64_t lowBits = word & ~highBits;
    return ((~(lowBits + reachesLow) | (lowBits + passesHigh) | word) & highBits) != 0;
  };
  while (length - index >= 2 * sizeof(std::uint64_t)) {
    std::uint64_t words[2];
    std::memcpy(words, line + index, sizeof words);
    if (outside(words[0]) || outside(words[1])) {
      break;  // a byte outside the run is among these sixteen
    }
    index += sizeof words;
  }
  while (inRange<low, high>(line[index])) {
    ++index;
  }
  return index;
}

// Where the run of bytes from low to high that starts at index ends. No test
// for the end of the line: the NUL after it ends every run. Long identifiers
// and numbers spend their time here, so past the first bytes it tests sixteen
// at a time; and it counts on a local index, since the bytes of the line may
// alias the shared cursor and a loop on it would store per byte.
template <unsigned char low, unsigned char high>
RECOGNIZER_INLINE std::size_t endOfRun(std::size_t index) {
  const unsigned char* const line = lineBytes();
  // Most runs are short: single bytes first.
  for (const std::size_t stop = index + 16; index < stop; ++index) {
    if (!inRange<low, high>(line[index])) {
      return index;
    }
  }
  return endOfLongRun<low, high>(index);
}

}  // namespace

// letter = "a" | "b" | ... | "z"
bool letter() {
  if (!inRange<'a', 'z'>(characterAt(cursor))) {
    return false;
  }
  ++cursor;
  return true;
}

// digit = "0" | "1" | ... | "9"
bool digit() {
  if (!inRange<'0', '9'>(characterAt(cursor))) {
    return false;
  }
  ++cursor;
  return true;
}

// unaryOperator = "+" | "-" | "!"
bool unaryOperator() {
  const unsigned char c = characterAt(cursor);
  if (c != '+' && c != '-' && c != '!') {
    return false;
  }
  ++cursor;
  return true;
}

// identifier = letter { letter } | <end of line>
bool identifier() {
  if (letter()) {
    cursor = endOfRun<'a', 'z'>(cursor);  // { letter }
    return true;
  }
  return atEnd();
}

// integer = digit { digit }
bool integer() {
  if (!digit()) {
    return false;
  }
  cursor = endOfRun<'0', '9'>(cursor);  // { digit }
  return true;
}

// ---------------------------------------------------------------------------
// Phrases.

namespace {

// operand { operator operand }, the shape of every binary rule. The rules are
// right-recursive with one operand before the recursion, so the recursion is
// this loop: an operator extends the chain only if an operand follows it, and
// otherwise the chain ends before the operator. Each operand is decided once.
template <bool (*operand)(), bool (*takeOperator)()>
RECOGNIZER_INLINE bool chain() {
  if (!operand()) {
    return false;
  }
  for (;;) {
    const std::size_t chainEnd = cursor;
    if (!takeOperator()) {
      return true;
    }
    if (atEnd() || !operand()) {
      cursor = chainEnd;
      return true;
    }
  }
}

RECOGNIZER_INLINE bool additiveOperator() { return accept('+') || accept('-'); }
RECOGNIZER_INLINE bool multiplicativeOperator() { return accept('*') || accept('/'); }
RECOGNIZER_INLINE bool powerOperator() { return accept('^'); }

RECOGNIZER_INLINE bool group();

}  // namespace

// assignment = identifier "=" expression | expression
// (Flattened: the rules below become one function with no call per token;
// a group, kept out of line, is the only call left.)
RECOGNIZER_FLATTEN bool assignment() {
  const std::size_t start = cursor;
  if (identifier() && accept('=') && !atEnd() && expression()) {
    return true;
  }
  cursor = start;
  return expression();
}

// expression = term [ ( "+" | "-" ) expression ]
bool expression() { return chain<term, additiveOperator>(); }

// term = factor [ ( "*" | "/" ) term ]
bool term() { return chain<factor, multiplicativeOperator>(); }

// factor = primary [ "^" factor ]
bool factor() { return chain<primary, powerOperator>(); }

// primary = identifier | integer | unaryOperator identifier
//         | unaryOperator integer | "(" assignment ")"
bool primary() {
  const std::size_t start = cursor;
  if (identifier() || integer()) {
    return true;
  }
  // A failed identifier leaves the cursor after the operator, as a fresh
  // unaryOperator would.
  if (unaryOperator() && (identifier() || integer())) {
    return true;
  }
  cursor = start;
  return group();
}

// ---------------------------------------------------------------------------
// Groups: "(" assignment ")", decided in one of two ways with one outcome.
//
// Shallow groups are decided by a nested call, as written. Every group is
// reached at most once per line, since a failed group ends every phrase
// around it, so this is linear. Past nestedGroupLimit, the rest of the line
// is decided from its last "(" back to the current one: each group then finds
// every group inside it already decided, and no call nests. The call depth
// stays bounded whatever the nesting.

namespace {

// What follows the "(" of a group: (cursor before the end) assignment ")".
RECOGNIZER_INLINE bool restOfGroup() { return !atEnd() && assignment() && accept(')'); }

// The outcome of the group at the cursor, at or after tableFirst, from table.
template <typename Position>
RECOGNIZER_INLINE bool decidedGroup(const std::vector<DecidedGroup<Position>>& table) {
  std::size_t i = nextGroup;
  if (cursor != hintFrom) {
    const unsigned char* const line = lineBytes();
    if (cursor < hintFrom || std::memchr(line + hintFrom, '(', cursor - hintFrom) != nullptr) {
      // Only a caller that placed the cursor by hand gets here.
      i = static_cast<std::size_t>(std::count(line + tableFirst, line + cursor, '('));
    }
  }
  if (i >= table.size()) {
    return false;
  }
  const DecidedGroup<Position> group = table[i];
  if (group.end == 0 || group.end > inputLine.size()) {
    return false;
  }
  cursor = hintFrom = group.end;
  nextGroup = group.next;
  return true;
}

// Decides, innermost first, every group that opens at or after the cursor,
// into table, and then the group at the cursor from it. Flattened, so that
// each group costs no call.
template <typename Position>
RECOGNIZER_FLATTEN RECOGNIZER_NOINLINE bool decideGroupsFromCursor(
    std::vector<DecidedGroup<Position>>& table) {
  const std::size_t first = cursor;
  const unsigned char* const line = lineBytes();
  const auto count =
      static_cast<std::size_t>(std::count(line + first, line + inputLine.size(), '('));
  tableFirst = noTable;
  releaseUnlessFits(narrowTable, 0);
  releaseUnlessFits(wideTable, 0);
  releaseUnlessFits(table, count);
  table.resize(count);
  tableFirst = first;
  std::size_t position = inputLine.size();
  for (std::size_t i = count; i-- > 0;) {
    while (line[--position] != '(') {
    }
    cursor = hintFrom = position + 1;
    nextGroup = i + 1;
    const bool matched = restOfGroup();
    table[i] = {static_cast<Position>(matched ? cursor : 0), static_cast<Position>(nextGroup)};
  }
  cursor = hintFrom = first;
  nextGroup = 0;
  return decidedGroup(table);
}

RECOGNIZER_INLINE bool group() {
  if (!accept('(')) {
    return false;
  }
  --cursor;
  if (cursor >= tableFirst) {
    return tableIsWide ? decidedGroup(wideTable) : decidedGroup(narrowTable);
  }
  if (groupDepth >= nestedGroupLimit) {
    tableIsWide = inputLine.size() > std::numeric_limits<std::uint32_t>::max();
    return tableIsWide ? decideGroupsFromCursor(wideTable) : decideGroupsFromCursor(narrowTable);
  }
  const std::size_t start = cursor;
  ++cursor;
  ++groupDepth;
  const bool matched = restOfGroup();
  --groupDepth;
  if (!matched) {
    cursor = start;
  }
  return matched;
}

}  // namespace

}  // namespace recognizer
