#include "recognizer/recognizer.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace recognizer {

std::string inputLine;
std::size_t cursor = 0;
std::size_t nestedGroupLimit = 64;

namespace {

// Groups decided without nesting, for the line from groupOpen[0] on: for the
// i-th "(" there, at groupOpen[i], where the cursor stands after its ")"
// (0 when the group does not match) and the index of the first "(" after it.
std::vector<std::size_t> groupOpen;
std::vector<std::size_t> groupEnd;
std::vector<std::size_t> groupNext;

// Index in groupOpen of the first "(" at or after the cursor, once there is
// a table. Only a matched group moves the cursor past a "(", and a group from
// the table moves this hint along, so a lookup need not search; it checks the
// hint all the same.
std::size_t nextGroup = 0;

// Groups being decided by nested calls right now.
std::size_t groupDepth = 0;

bool atEnd() { return cursor == inputLine.size(); }

// Takes the terminal c at the cursor. NUL is no terminal, so the end of the
// line never matches.
bool accept(unsigned char c) {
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
  return static_cast<unsigned char>(inputLine[index]);
}

void startLine() {
  groupOpen.clear();
  releaseUnlessFits(groupOpen, 0);
  releaseUnlessFits(groupEnd, 0);
  releaseUnlessFits(groupNext, 0);
  nextGroup = 0;
  groupDepth = 0;
}

// ---------------------------------------------------------------------------
// Tokens. None of them moves the cursor when it fails.

namespace {

template <unsigned char low, unsigned char high>
bool inRange(unsigned char c) {
  return c >= low && c <= high;
}

// Where the run of bytes from low to high that starts at index ends. Long
// identifiers and numbers spend their time here, so past the first bytes it
// tests eight at a time; and it counts on a local index, since the bytes of
// the line may alias the shared cursor and a loop on it would store per byte.
template <unsigned char low, unsigned char high>
std::size_t endOfRun(std::size_t index) {
  const char* const line = inputLine.data();
  const std::size_t length = inputLine.size();
  constexpr std::uint64_t ones = 0x0101010101010101;
  constexpr std::uint64_t highBits = ones * 0x80;
  // On the low seven bits of a byte, adding these sets the high bit exactly
  // when the byte is at least low, or above high.
  constexpr std::uint64_t reachesLow = ones * (0x80U - low);
  constexpr std::uint64_t passesHigh = ones * (0x80U - high - 1U);
  // Most runs are short: single bytes first.
  for (const std::size_t stop = std::min(length, index + 16); index < stop; ++index) {
    if (!inRange<low, high>(static_cast<unsigned char>(line[index]))) {
      return index;
    }
  }
  while (length - index >= sizeof(std::uint64_t)) {
    std::uint64_t word;
    std::memcpy(&word, line + index, sizeof word);
    const std::uint64_t lowBits = word & ~highBits;
    if (((~(lowBits + reachesLow) | (lowBits + passesHigh) | word) & highBits) != 0) {
      break;  // a byte outside the run is among these eight
    }
    index += sizeof word;
  }
  while (index < length && inRange<low, high>(static_cast<unsigned char>(line[index]))) {
    ++index;
  }
  return index;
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
  if (atEnd()) {
    return true;
  }
  if (!letter()) {
    return false;
  }
  cursor = endOfRun<'a', 'z'>(cursor);  // { letter }
  return true;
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
template <bool (*operand)()>
bool chain(unsigned char first, unsigned char second) {
  if (!operand()) {
    return false;
  }
  for (;;) {
    const std::size_t chainEnd = cursor;
    if (!(accept(first) || accept(second)) || atEnd() || !operand()) {
      cursor = chainEnd;
      return true;
    }
  }
}

bool group();

}  // namespace

// assignment = identifier "=" expression | expression
// (Flattened: the rules below become one function with no call per token;
// a group, kept out of line, is the only call left.)
[[gnu::flatten]] bool assignment() {
  const std::size_t start = cursor;
  if (identifier() && accept('=') && !atEnd() && expression()) {
    return true;
  }
  cursor = start;
  return expression();
}

// expression = term [ ( "+" | "-" ) expression ]
bool expression() { return chain<term>('+', '-'); }

// term = factor [ ( "*" | "/" ) term ]
bool term() { return chain<factor>('*', '/'); }

// factor = primary [ "^" factor ]
bool factor() { return chain<primary>('^', '^'); }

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
bool restOfGroup() { return !atEnd() && assignment() && accept(')'); }

// Decides, innermost first, every group that opens at or after the cursor.
void decideGroupsFromCursor() {
  const std::size_t first = cursor;
  const char* const line = inputLine.data();
  const std::size_t length = inputLine.size();
  const auto count = static_cast<std::size_t>(std::count(line + first, line + length, '('));
  releaseUnlessFits(groupOpen, count);
  releaseUnlessFits(groupEnd, count);
  releaseUnlessFits(groupNext, count);
  groupOpen.resize(count);
  groupEnd.resize(count);
  groupNext.resize(count);
  std::size_t found = 0;
  for (std::size_t position = first; position < length; ++position) {
    if (line[position] == '(') {
      groupOpen[found++] = position;
    }
  }
  for (std::size_t i = count; i-- > 0;) {
    cursor = groupOpen[i] + 1;
    nextGroup = i + 1;
    const bool matched = restOfGroup();
    groupEnd[i] = matched ? cursor : 0;
    groupNext[i] = nextGroup;
  }
  cursor = first;
  nextGroup = 0;
}

// The outcome of the group at the cursor from the table.
bool decidedGroup() {
  std::size_t i = nextGroup;
  if (i >= groupOpen.size() || groupOpen[i] != cursor) {
    // Only a caller that placed the cursor by hand gets here.
    i = static_cast<std::size_t>(std::lower_bound(groupOpen.begin(), groupOpen.end(), cursor) -
                                 groupOpen.begin());
    if (i == groupOpen.size() || groupOpen[i] != cursor) {
      return false;
    }
  }
  if (groupEnd[i] == 0 || groupEnd[i] > inputLine.size()) {
    return false;
  }
  cursor = groupEnd[i];
  nextGroup = groupNext[i];
  return true;
}

// Kept out of line: primary stays small on the common path of tokens.
[[gnu::noinline]] bool group() {
  if (characterAt(cursor) != '(') {
    return false;
  }
  if (!groupOpen.empty() && cursor >= groupOpen.front()) {
    return decidedGroup();
  }
  if (groupDepth >= nestedGroupLimit) {
    decideGroupsFromCursor();
    return decidedGroup();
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
