// How a parenthesised group is decided: by a nested call of the rules while
// fewer than nestingLimit groups around it are, and deeper down by the group
// automaton below, which reads the group from its "(" to its matching ")"
// with a counter in place of the calls. recognizer/DESIGN.md derives the
// automaton from the rules; both give every group the same outcome.
#pragma once

#include <cassert>
#include <cstddef>

#include "recognizer/bytes.hpp"

namespace recognizer {

// How many groups, one inside the other, the program decides by nested calls:
// with 64, the 65th level of parentheses is the first that the automaton
// decides. A call stack holds 64 levels of the rules with ease.
inline constexpr std::size_t programNestingLimit = 64;

// The nesting limit in force: programNestingLimit, unless a test lowers it,
// to 0 for every group through the automaton, or to 1 for all but the
// outermost.
extern std::size_t nestingLimit;

namespace groups {

// What a byte can be inside a group, as the rules tell bytes apart.
enum class ByteClass : unsigned char {
  letter,          // "a" to "z"
  digit,           // "0" to "9"
  sign,            // "+" "-": a prefix or a binary operator
  bang,            // "!": a prefix operator only
  binaryOperator,  // "*" "/" "^": a binary operator only
  equals,          // "="
  open,            // "("
  close,           // ")"
  other,           // any other byte, NUL and every byte of 0x80 or above among them
};

constexpr ByteClass classOf(unsigned char byte) {
  if (byte >= 'a' && byte <= 'z') {
    return ByteClass::letter;
  }
  if (byte >= '0' && byte <= '9') {
    return ByteClass::digit;
  }
  switch (byte) {
    case '+':
    case '-':
      return ByteClass::sign;
    case '!':
      return ByteClass::bang;
    case '*':
    case '/':
    case '^':
      return ByteClass::binaryOperator;
    case '=':
      return ByteClass::equals;
    case '(':
      return ByteClass::open;
    case ')':
      return ByteClass::close;
    default:
      return ByteClass::other;
  }
}

// The automaton tells bytes apart exactly as the rules' own tests do.
constexpr bool classesAgreeWithBytes() {
  bool agree = true;
  for (unsigned value = 0; value < 256; ++value) {
    const auto byte = static_cast<unsigned char>(value);
    const ByteClass c = classOf(byte);
    const bool named = bytes::classTable.of[byte] != 0 || byte == '=' || byte == '(' || byte == ')';
    agree = agree && (c == ByteClass::letter) == bytes::is(byte, bytes::letter);
    agree = agree && (c == ByteClass::digit) == bytes::is(byte, bytes::digit);
    agree = agree && (c == ByteClass::sign) == bytes::is(byte, bytes::additive);
    agree = agree &&
            (c == ByteClass::sign || c == ByteClass::bang) == bytes::is(byte, bytes::unaryOperator);
    agree = agree && (c == ByteClass::binaryOperator) ==
                         bytes::is(byte, bytes::multiplicative | bytes::power);
    agree = agree && (c == ByteClass::other) == !named;
  }
  return agree;
}
static_assert(classesAgreeWithBytes(),
              "the group automaton's byte classes are not those of bytes.hpp");

// Where the rules stand inside a group, between two bytes.
enum class State : unsigned char {
  groupStart,   // right after "(": an assignment or an expression begins
  operandDue,   // after a binary operator or "=": an operand begins
  afterPrefix,  // after a prefix operator: a name or a number must follow
  firstName,    // in the name that begins the group: "=" may follow it
  laterName,    // in any other name
  number,       // in a number
  afterGroup,   // right after ")"
  noMatch,      // the group does not match
};
inline constexpr std::size_t stateCount = 8;

struct Transition {
  State from;
  ByteClass on;
  State to;
};

// The automaton. A byte that no transition takes from a state ends in
// noMatch: so does the end of the line, which reads as NUL, before the
// group's ")".
inline constexpr Transition transitions[] = {
    // An operand: a name, a number, a prefix operator, or a group.
    {State::groupStart, ByteClass::letter, State::firstName},
    {State::groupStart, ByteClass::digit, State::number},
    {State::groupStart, ByteClass::sign, State::afterPrefix},
    {State::groupStart, ByteClass::bang, State::afterPrefix},
    {State::groupStart, ByteClass::open, State::groupStart},
    {State::operandDue, ByteClass::letter, State::laterName},
    {State::operandDue, ByteClass::digit, State::number},
    {State::operandDue, ByteClass::sign, State::afterPrefix},
    {State::operandDue, ByteClass::bang, State::afterPrefix},
    {State::operandDue, ByteClass::open, State::groupStart},
    // A prefix operator applies to one name or number.
    {State::afterPrefix, ByteClass::letter, State::laterName},
    {State::afterPrefix, ByteClass::digit, State::number},
    // A name or a number runs on; after it, and after a group, comes a
    // binary operator or a ")". Only the first name of a group takes "=".
    {State::firstName, ByteClass::letter, State::firstName},
    {State::firstName, ByteClass::equals, State::operandDue},
    {State::firstName, ByteClass::sign, State::operandDue},
    {State::firstName, ByteClass::binaryOperator, State::operandDue},
    {State::firstName, ByteClass::close, State::afterGroup},
    {State::laterName, ByteClass::letter, State::laterName},
    {State::laterName, ByteClass::sign, State::operandDue},
    {State::laterName, ByteClass::binaryOperator, State::operandDue},
    {State::laterName, ByteClass::close, State::afterGroup},
    {State::number, ByteClass::digit, State::number},
    {State::number, ByteClass::sign, State::operandDue},
    {State::number, ByteClass::binaryOperator, State::operandDue},
    {State::number, ByteClass::close, State::afterGroup},
    {State::afterGroup, ByteClass::sign, State::operandDue},
    {State::afterGroup, ByteClass::binaryOperator, State::operandDue},
    {State::afterGroup, ByteClass::close, State::afterGroup},
};

// The decision below counts the depth by the bytes: so a "(" that is taken
// must open a group, and a ")" close one, and nothing else may lead to
// groupStart or afterGroup. No state may have two transitions on one class.
constexpr bool depthFollowsTheBytes() {
  bool follows = true;
  for (const Transition& t : transitions) {
    follows = follows && (t.on == ByteClass::open) == (t.to == State::groupStart) &&
              (t.on == ByteClass::close) == (t.to == State::afterGroup) && t.from != State::noMatch;
    for (const Transition& u : transitions) {
      follows = follows && (&t == &u || t.from != u.from || t.on != u.on);
    }
  }
  return follows;
}
static_assert(depthFollowsTheBytes(), "a transition breaks the depth count, or is there twice");
static_assert(static_cast<std::size_t>(State::noMatch) + 1 == stateCount, "a state has no row");

// The transitions indexed by byte and state, one load a byte; and what each
// byte does to the depth, if it is taken. The byte comes first, so that the
// row of a byte is found while the state before it is still being loaded.
struct Table {
  State next[256][stateCount];
  signed char depthChange[256];
};

inline constexpr Table table = [] {
  Table built{};
  built.depthChange[static_cast<unsigned char>('(')] = 1;
  built.depthChange[static_cast<unsigned char>(')')] = -1;
  for (auto& row : built.next) {
    for (State& next : row) {
      next = State::noMatch;
    }
  }
  for (const Transition& t : transitions) {
    for (unsigned byte = 0; byte < 256; ++byte) {
      if (classOf(static_cast<unsigned char>(byte)) == t.on) {
        built.next[byte][static_cast<std::size_t>(t.from)] = t.to;
      }
    }
  }
  return built;
}();

// Tells where the group whose "(" is at open in line ends: one past its
// matching ")", or 0 when it does not match. The line must end with a NUL,
// as a std::string's data does, so that the end of the line is noMatch.
// One call decides a whole deep group, so one copy serves every copy of the
// rules.
RECOGNIZE_NOINLINE inline std::size_t endOfGroup(const unsigned char* line, std::size_t open) {
  assert(line[open] == '(');
  // The "(" stands where an operand is due, as primary finds it.
  State state = State::operandDue;
  std::ptrdiff_t depth = 0;
  std::size_t at = open;
  do {
    const unsigned char byte = line[at];
    ++at;
    state = table.next[byte][static_cast<std::size_t>(state)];
    // Counted from the byte, not the state, so that the count need not wait
    // for the load of the state; once a byte is not taken, the count no
    // longer matters.
    depth += table.depthChange[byte];
  } while (state != State::noMatch && depth != 0);
  return state == State::noMatch ? 0 : at;
}

}  // namespace groups
}  // namespace recognizer
