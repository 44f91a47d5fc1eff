#include "recognizer/recognizer.hpp"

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

// The cursor as the rules move it, copied from the shared one and back by the
// procedures the program calls (at the end of this file). No address of it is
// taken, so the compiler knows that no byte of the line is it: moving it
// leaves the bytes already read valid, where a store to the shared cursor
// would have them all read again.
std::size_t at = 0;

}  // namespace

// The rules, one procedure each, in the order of the grammar in recognizer.hpp;
// these four are called before they are defined.
namespace rule {
bool expression();
bool term();
bool factor();
bool primary();
}  // namespace rule

namespace {

// ---------------------------------------------------------------------------
// Groups decided without nesting (see the end of this file).
template <typename Position>
struct DecidedGroup {
  // Left undefined: every record is written before it is read, and a table
  // as large as the line need not be cleared first.
  DecidedGroup() {}  // NOLINT(modernize-use-equals-default,cppcoreguidelines-pro-type-member-init)
  DecidedGroup(Position end, Position next) : end(end), next(next) {}

  Position end;   // where the cursor stands after its ")", or 0 when it does not match
  Position next;  // the record of the first "(" after that ")"
};

constexpr std::size_t noTable = std::numeric_limits<std::size_t>::max();

// The line from first on: one record for each "(" there, in the order of the
// line. A line has at most one table, of one of the two widths.
template <typename Position>
struct GroupTable {
  std::vector<DecidedGroup<Position>> records;
  std::size_t first = noTable;
};

// 32-bit records, 8 bytes a "(", for every line shorter than 4 GiB.
GroupTable<std::uint32_t> narrowTable;
GroupTable<std::uint64_t> wideTable;

// The record of the first "(" at or after hintFrom. Only a matched group moves
// the cursor past a "(", and a group from the table moves the hint along, so
// the parse finds its groups without a search; a lookup still checks the hint.
std::size_t nextGroup = 0;
std::size_t hintFrom = 0;

// Where the table of the line begins, of either width; noTable when the line
// has none. The lesser of the two firsts, kept so that starting a line tests
// one word, not two.
std::size_t tableFirst = noTable;

// Groups being decided by nested calls right now.
std::size_t groupDepth = 0;

const unsigned char* lineBytes() {
  return reinterpret_cast<const unsigned char*>(inputLine.data());
}

// Reads the byte first: it is NUL at the end, so the length is seldom needed,
// and the next procedure reads the same byte.
RECOGNIZER_INLINE bool atEnd() { return characterAt(at) == 0 && at == inputLine.size(); }

// Takes the terminal c at the cursor. NUL is no terminal, so the end of the
// line never matches.
RECOGNIZER_INLINE bool accept(unsigned char c) {
  if (characterAt(at) != c) {
    return false;
  }
  ++at;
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
    tableFirst = narrowTable.first = wideTable.first = noTable;
    releaseUnlessFits(narrowTable.records, 0);
    releaseUnlessFits(wideTable.records, 0);
  }
}

// ---------------------------------------------------------------------------
// Tokens. None of them moves the cursor when it fails.

namespace {

// What each byte can stand for, one bit for each test the rules make, as in
// the character table of a C library's <ctype.h>: a test is one load and one
// bit. A byte of 0x80 or above, NUL and every byte the grammar does not name
// have no bit.
enum ByteClass : unsigned char {
  letterByte = 1U << 0U,          // "a" to "z"
  digitByte = 1U << 1U,           // "0" to "9"
  prefixByte = 1U << 2U,          // "+" "-" "!"
  additiveByte = 1U << 3U,        // "+" "-"
  multiplicativeByte = 1U << 4U,  // "*" "/"
  powerByte = 1U << 5U,           // "^"
};

struct ByteClasses {
  unsigned char of[256];
};

constexpr ByteClasses byteClasses = [] {
  ByteClasses table{};
  for (unsigned c = 'a'; c <= 'z'; ++c) {
    table.of[c] |= letterByte;
  }
  for (unsigned c = '0'; c <= '9'; ++c) {
    table.of[c] |= digitByte;
  }
  table.of[static_cast<unsigned char>('+')] |= prefixByte | additiveByte;
  table.of[static_cast<unsigned char>('-')] |= prefixByte | additiveByte;
  table.of[static_cast<unsigned char>('!')] |= prefixByte;
  table.of[static_cast<unsigned char>('*')] |= multiplicativeByte;
  table.of[static_cast<unsigned char>('/')] |= multiplicativeByte;
  table.of[static_cast<unsigned char>('^')] |= powerByte;
  return table;
}();

template <unsigned char classes>
RECOGNIZER_INLINE bool is(unsigned char c) {
  return (byteClasses.of[c] & classes) != 0;
}

// Takes a byte of the classes at the cursor.
template <unsigned char classes>
RECOGNIZER_INLINE bool acceptAny() {
  if (!is<classes>(characterAt(at))) {
    return false;
  }
  ++at;
  return true;
}

// The bytes of a run, as a class and as a range.
struct Letters {
  static constexpr unsigned char bit = letterByte;
  static constexpr unsigned char low = 'a';
  static constexpr unsigned char high = 'z';
};
struct Digits {
  static constexpr unsigned char bit = digitByte;
  static constexpr unsigned char low = '0';
  static constexpr unsigned char high = '9';
};

// The rest of a run that has gone on for sixteen bytes: eight bytes a test,
// two tests a step, within the line.
template <typename Run>
RECOGNIZER_NOINLINE std::size_t endOfLongRun(std::size_t index) {
  const unsigned char* const line = lineBytes();
  const std::size_t length = inputLine.size();
  constexpr std::uint64_t ones = 0x0101010101010101;
  constexpr std::uint64_t highBits = ones * 0x80;
  // On the low seven bits of a byte, adding these sets the high bit exactly
  // when the byte is at least low, or above high.
  constexpr std::uint64_t reachesLow = ones * (0x80U - Run::low);
  constexpr std::uint64_t passesHigh = ones * (0x80U - Run::high - 1U);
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
  while (is<Run::bit>(line[index])) {
    ++index;
  }
  return index;
}

// Where the run that starts at index ends. No test for the end of the line:
// the NUL after it ends every run. Long identifiers and numbers spend their
// time in endOfLongRun.
template <typename Run>
RECOGNIZER_INLINE std::size_t endOfRun(std::size_t index) {
  const unsigned char* const line = lineBytes() + index;
  // Most runs are short: single bytes first, with offsets the compiler can
  // fold into the loads.
  for (std::size_t offset = 0; offset < 16; ++offset) {
    if (!is<Run::bit>(line[offset])) {
      return index + offset;
    }
  }
  return endOfLongRun<Run>(index + 16);
}

}  // namespace

namespace rule {

// letter = "a" | "b" | ... | "z"
bool letter() { return acceptAny<letterByte>(); }

// digit = "0" | "1" | ... | "9"
bool digit() { return acceptAny<digitByte>(); }

// unaryOperator = "+" | "-" | "!"
bool unaryOperator() { return acceptAny<prefixByte>(); }

// identifier = letter { letter } | <end of line>
bool identifier() {
  if (letter()) {
    at = endOfRun<Letters>(at);  // { letter }
    return true;
  }
  return atEnd();
}

// integer = digit { digit }
bool integer() {
  if (!digit()) {
    return false;
  }
  at = endOfRun<Digits>(at);  // { digit }
  return true;
}

}  // namespace rule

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
  while (takeOperator()) {
    if (atEnd() || !operand()) {
      // A rule that fails leaves the cursor where it was: right after the
      // operator, one byte, before which the chain ends. Nothing need be kept
      // across the operand's calls to know where.
      --at;
      return true;
    }
  }
  return true;
}

RECOGNIZER_INLINE bool additiveOperator() { return acceptAny<additiveByte>(); }
RECOGNIZER_INLINE bool multiplicativeOperator() { return acceptAny<multiplicativeByte>(); }
RECOGNIZER_INLINE bool powerOperator() { return acceptAny<powerByte>(); }

RECOGNIZER_INLINE bool group();

}  // namespace

namespace rule {

// assignment = identifier "=" expression | expression
// (Flattened: the rules below become one function with no call per token; a
// nested group is the only call left. A token that fails leaves the cursor
// where it was, so only what has moved it is undone.)
RECOGNIZER_FLATTEN bool assignment() {
  const std::size_t start = at;
  if (identifier()) {
    if (accept('=') && !atEnd() && expression()) {
      return true;
    }
    at = start;
  }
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
  if (identifier() || integer()) {
    return true;
  }
  const std::size_t start = at;
  if (unaryOperator()) {
    // A failed identifier leaves the cursor after the operator, as a fresh
    // unaryOperator would.
    if (identifier() || integer()) {
      return true;
    }
    at = start;
  }
  return group();
}

}  // namespace rule

// ---------------------------------------------------------------------------
// Groups: "(" assignment ")", decided in one of two ways with one outcome.
//
// Shallow groups are decided by a nested call, as written. Every group is
// reached at most once per line, since a failed group ends every phrase
// around it, so this is linear. A group nestedGroupLimit deep decides the
// rest of the line from its last "(" back to its own: each group then finds
// every group inside it already decided, and no call nests. Deeper groups
// take their outcome from that table; shallower ones are still decided by
// nested calls, so each group is decided at most twice. The call depth stays
// bounded whatever the nesting.

namespace {

// What follows the "(" of a group: (cursor before the end) assignment ")".
RECOGNIZER_INLINE bool restOfGroup() { return !atEnd() && rule::assignment() && accept(')'); }

// How many "(" there are from from to to: eight bytes a step, as the count
// sizes the table of a deep line.
std::size_t countOpenings(const unsigned char* from, const unsigned char* to) {
  constexpr std::uint64_t ones = 0x0101010101010101;
  constexpr std::uint64_t lowBits = ones * 0x7F;
  std::size_t count = 0;
  for (; to - from >= 8; from += 8) {
    std::uint64_t word;
    std::memcpy(&word, from, sizeof word);
    const std::uint64_t x = word ^ (ones * '(');  // a "(" is now a zero byte
    // The high bit of each zero byte, and of no other.
    const std::uint64_t zeros = ~(((x & lowBits) + lowBits) | x) & ~lowBits;
    count += static_cast<std::size_t>(((zeros >> 7U) * ones) >> 56U);
  }
  for (; from != to; ++from) {
    count += *from == '(' ? 1 : 0;
  }
  return count;
}

// The outcome of the group at the cursor, at or after table.first.
template <typename Position>
RECOGNIZER_INLINE bool decidedGroup(const GroupTable<Position>& table) {
  std::size_t i = nextGroup;
  if (at != hintFrom) {
    // The bytes the parse took since the hint was set, most often a few
    // operators and operands with no "(" among them. Groups decided by nested
    // calls since, and a caller that placed the cursor by hand, leave the hint
    // behind: counting on from it reads each byte once, and only a cursor
    // placed back needs the count from the start.
    const unsigned char* const line = lineBytes();
    if (at > hintFrom) {
      const unsigned char* from = line + hintFrom;
      const unsigned char* const to = line + at;
      while (from != to && *from != '(') {
        ++from;
      }
      i = nextGroup + countOpenings(from, to);
    } else {
      i = countOpenings(line + table.first, line + at);
    }
  }
  // In the table: every "(" from table.first on has its record, and the
  // cursor stands on one. Read field by field: a record written a moment ago
  // by two stores is read back by two loads, which the processor serves from
  // those stores at once, where one wide load would wait for both to reach
  // the cache.
  const DecidedGroup<Position>& group = table.records[i];
  const std::size_t end = group.end;
  if (end == 0) {
    return false;
  }
  at = hintFrom = end;
  nextGroup = group.next;
  return true;
}

// Decides, innermost first, every group that opens at or after the cursor,
// into table, and then the group at the cursor from it.
template <typename Position>
RECOGNIZER_INLINE bool decideGroupsFromCursor(GroupTable<Position>& table) {
  const std::size_t first = at;
  const unsigned char* const line = lineBytes();
  const std::size_t count = countOpenings(line + first, line + inputLine.size());
  // A line has tables of one width only, and this one may be there already,
  // decided from a group further on.
  tableFirst = table.first = noTable;
  std::vector<DecidedGroup<Position>>& records = table.records;
  releaseUnlessFits(records, count);
  records.resize(count);
  tableFirst = table.first = first;
  const unsigned char* open = line + inputLine.size();
  for (std::size_t i = count; i-- > 0;) {
    // The "(" after this one, of the record decided last, is where the hint
    // can stand, so that a group right inside is found at once.
    hintFrom = static_cast<std::size_t>(open - line);
    nextGroup = i + 1;
    while (*--open != '(') {
    }
    at = static_cast<std::size_t>(open - line) + 1;
    const bool matched = restOfGroup();
    records[i] = {static_cast<Position>(matched ? at : 0), static_cast<Position>(nextGroup)};
  }
  at = hintFrom = first;
  nextGroup = 0;
  return decidedGroup(table);
}

// Flattened, so that each group of a line shorter than 4 GiB costs no call;
// a longer line, which needs the wide table, pays a call for each rather than
// a second copy of every rule in the program.
RECOGNIZER_FLATTEN RECOGNIZER_NOINLINE bool decideNarrowGroups() {
  return decideGroupsFromCursor(narrowTable);
}
RECOGNIZER_NOINLINE bool decideWideGroups() { return decideGroupsFromCursor(wideTable); }

RECOGNIZER_INLINE bool group() {
  if (characterAt(at) != '(') {
    return false;
  }
  // Nested while the depth allows, even where the table has decided the
  // group already: a group is reached at most once by nested calls and once
  // from the table, and the depth is tested once.
  const std::size_t depth = groupDepth;
  if (depth < nestedGroupLimit) {
    const std::size_t start = at;
    ++at;
    groupDepth = depth + 1;
    const bool matched = restOfGroup();
    groupDepth = depth;
    if (!matched) {
      at = start;
    }
    return matched;
  }
  if (at >= narrowTable.first) {
    return decidedGroup(narrowTable);
  }
  if (at >= wideTable.first) {
    return decidedGroup(wideTable);
  }
  if (inputLine.size() > std::numeric_limits<std::uint32_t>::max()) {
    return decideWideGroups();
  }
  return decideNarrowGroups();
}

}  // namespace

// ---------------------------------------------------------------------------
// The procedures the program calls: each runs its rule from the shared cursor
// and leaves the shared cursor where the rule left it.

namespace {

template <bool (*procedure)()>
bool onSharedCursor() {
  at = cursor;
  const bool matched = procedure();
  cursor = at;
  return matched;
}

}  // namespace

bool inLanguage() {
  startLine();
  cursor = 0;
  return assignment() && cursor == inputLine.size();
}

bool assignment() { return onSharedCursor<rule::assignment>(); }
bool expression() { return onSharedCursor<rule::expression>(); }
bool term() { return onSharedCursor<rule::term>(); }
bool factor() { return onSharedCursor<rule::factor>(); }
bool primary() { return onSharedCursor<rule::primary>(); }
bool identifier() { return onSharedCursor<rule::identifier>(); }
bool integer() { return onSharedCursor<rule::integer>(); }
bool letter() { return onSharedCursor<rule::letter>(); }
bool digit() { return onSharedCursor<rule::digit>(); }
bool unaryOperator() { return onSharedCursor<rule::unaryOperator>(); }

}  // namespace recognizer
