// The rules of recognizer.hpp, one procedure each, in the order of the
// grammar. After them come the two ways a group is decided, by a nested call
// or by the group automaton, and last the procedures the program calls.
#include "recognizer/recognizer.hpp"

#include <cassert>

#include "recognizer/bytes.hpp"
#include "recognizer/check.hpp"
#include "recognizer/groups.hpp"

namespace recognizer {

std::string inputLine;
std::size_t cursor = 0;
std::size_t nestingLimit = programNestingLimit;

namespace {

const unsigned char* lineBytes() {
  return reinterpret_cast<const unsigned char*>(inputLine.data());
}

}  // namespace

unsigned char characterAt(std::size_t index) {
  // A std::string keeps a NUL after its last byte, so the end of the line
  // reads as NUL with no test.
  return lineBytes()[index];
}

namespace {

// The cursor that the rules move during one call of a procedure. The call
// copies the shared cursor into it at its start and back at its end. No
// pointer can reach this copy, so the compiler knows that moving it changes
// no byte of the line. A store to the shared cursor could, as far as the
// compiler knows, and every byte read before it would be read again.
std::size_t ruleCursor = 0;

// Where the cursor stood when the procedure that the program called began.
std::size_t callStart = 0;

// How many groups around the cursor are being decided by nested calls. A
// group inside nestingLimit of them is decided by the group automaton
// instead.
std::size_t groupDepth = 0;

// Whether the cursor is at the end of the line. The byte is read first: it
// is NUL at the end, so the length is seldom needed.
RECOGNIZE_INLINE bool atEnd() {
  return lineBytes()[ruleCursor] == 0 && ruleCursor == inputLine.size();
}

// Takes the terminal at the cursor. NUL is no terminal, so nothing is taken
// at the end of the line.
RECOGNIZE_INLINE bool accept(unsigned char terminal) {
  if (lineBytes()[ruleCursor] != terminal) {
    return false;
  }
  ++ruleCursor;
  return true;
}

// Takes a byte of any of classes at the cursor.
RECOGNIZE_INLINE bool acceptAny(unsigned char classes) {
  if (!bytes::is(lineBytes()[ruleCursor], classes)) {
    return false;
  }
  ++ruleCursor;
  return true;
}

// Whether this call took the terminal right before the cursor, or a byte of
// any of classes. Every byte between callStart and the cursor was taken by
// this call; the bytes before callStart were not.
//
// The chains and assignment ask this after a rule they called has failed,
// to learn whether they had taken an operator, or "=", right before it. The
// answer rests on two rules:
//
//   1. A rule that fails leaves the cursor where it began.
//   2. No chain begins right after one of its own operators, and no
//      assignment right after "=", except at callStart.
//
// Both are checked with assert where they are relied on. Rule 2 holds
// because term and factor are called only as the operand of the chain one
// level looser, at its start or after one of its operators, and no byte is
// the operator of two chains (bytes.hpp); expression only by assignment, at
// its start or after "="; and assignment only after "(", or where the call
// began.
RECOGNIZE_INLINE bool justTook(unsigned char terminal) {
  return ruleCursor != callStart && lineBytes()[ruleCursor - 1] == terminal;
}
RECOGNIZE_INLINE bool justTookAny(unsigned char classes) {
  return ruleCursor != callStart && bytes::is(lineBytes()[ruleCursor - 1], classes);
}

RECOGNIZE_INLINE bool nestedGroup();
RECOGNIZE_INLINE bool automatonGroup();

namespace rule {

bool assignment();
RECOGNIZE_INLINE bool expression();
RECOGNIZE_INLINE bool term();
RECOGNIZE_INLINE bool factor();
RECOGNIZE_INLINE bool primary();
RECOGNIZE_INLINE bool identifier();
RECOGNIZE_INLINE bool integer();
RECOGNIZE_INLINE bool letter();
RECOGNIZE_INLINE bool digit();
RECOGNIZE_INLINE bool unaryOperator();

// assignment = identifier "=" expression | expression
bool assignment() {
  assert(!justTook('='));
  // The first alternative goes on past "=" only where the line goes on;
  // otherwise the expression is decided from the start. An identifier that
  // fails has not moved the cursor, so setting it back does no harm there.
  const std::size_t start = ruleCursor;
  if (!(identifier() && accept('=') && !atEnd())) {
    ruleCursor = start;
  }
  [[maybe_unused]] const std::size_t expressionStart = ruleCursor;
  if (expression()) {
    return true;
  }
  assert(ruleCursor == expressionStart);
  // The expression failed at the start, or after "=". After "=", the second
  // alternative would match the identifier alone, since no chain takes "=",
  // so it is not tried: the match ends right before the "=".
  if (!justTook('=')) {
    return false;
  }
  --ruleCursor;
  return true;
}

// operand { operator operand }: the shape of the three binary rules. Each
// is right-recursive, with one operand before the recursion, so this loop
// decides it, and decides every operand once. An operator extends the chain
// only if the line goes on after it and an operand follows. When an operand fails
// right after an operator, the chain ends before that operator.
//
// Since justTook tells whether an operator came right before, a chain keeps
// nothing across the call of its operand, and calls it from one place. That
// one place matters: every rule is inlined where it is called, so that all
// of the grammar is one function, and a second call of a rule would copy all
// the rules below it once more.
template <bool (*operand)(), unsigned char operators>
RECOGNIZE_INLINE bool chain() {
  assert(!justTookAny(operators));
  for (;;) {
    [[maybe_unused]] const std::size_t operandStart = ruleCursor;
    if (!operand()) {
      assert(ruleCursor == operandStart);
      break;
    }
    if (!acceptAny(operators)) {
      return true;
    }
    if (atEnd()) {
      --ruleCursor;
      return true;
    }
  }
  if (!justTookAny(operators)) {
    return false;
  }
  --ruleCursor;
  return true;
}

// expression = term [ ( "+" | "-" ) expression ]
bool expression() { return chain<term, bytes::additive>(); }

// term = factor [ ( "*" | "/" ) term ]
bool term() { return chain<factor, bytes::multiplicative>(); }

// factor = primary [ "^" factor ]
bool factor() { return chain<primary, bytes::power>(); }

// primary = identifier | integer | unaryOperator identifier
//         | unaryOperator integer | "(" assignment ")"
bool primary() {
  if (identifier() || integer()) {
    return true;
  }
  if (unaryOperator()) {
    if (identifier() || integer()) {
      return true;
    }
    --ruleCursor;  // back onto the operator, where both failed
  }
  if (lineBytes()[ruleCursor] != '(') {
    return false;
  }
  return groupDepth < nestingLimit ? nestedGroup() : automatonGroup();
}

// identifier = letter { letter } | <end of line>
bool identifier() {
  if (letter()) {
    ruleCursor = bytes::endOfRun<bytes::Letters>(inputLine, ruleCursor);
    return true;
  }
  return atEnd();
}

// integer = digit { digit }
bool integer() {
  if (digit()) {
    ruleCursor = bytes::endOfRun<bytes::Digits>(inputLine, ruleCursor);
    return true;
  }
  return false;
}

// letter = "a" | "b" | ... | "z"
bool letter() { return acceptAny(bytes::letter); }

// digit = "0" | "1" | ... | "9"
bool digit() { return acceptAny(bytes::digit); }

// unaryOperator = "+" | "-" | "!"
bool unaryOperator() { return acceptAny(bytes::unaryOperator); }

}  // namespace rule

// ---------------------------------------------------------------------------
// Groups: "(" assignment ")". A group is decided by a nested call while
// fewer than nestingLimit groups around it are, and by the group automaton
// (groups.hpp) deeper down. Either way, a group that fails leaves the cursor
// on its "(".

RECOGNIZE_INLINE bool nestedGroup() {
  const std::size_t open = ruleCursor;
  ++ruleCursor;
  ++groupDepth;
  // The grammar wants the cursor before the end after "(", but that needs
  // no test here: at the end, ")" is not there.
  const bool matched = rule::assignment() && accept(')');
  --groupDepth;
  if (!matched) {
    ruleCursor = open;
  }
  return matched;
}

RECOGNIZE_INLINE bool automatonGroup() {
  const std::size_t end = groups::endOfGroup(lineBytes(), ruleCursor);
  if (end == 0) {
    return false;
  }
  // The automaton stops at the end of the line, which reads as NUL, at the
  // latest; past it the rules would read outside the line.
  RECOGNIZE_CHECK(end <= inputLine.size(), "a group ends past the end of its line");
  ruleCursor = end;
  return true;
}

// ---------------------------------------------------------------------------
// The procedures the program calls. Each runs its rule from the shared
// cursor and leaves the shared cursor where the rule left it.

template <bool (*rule)()>
bool onSharedCursor() {
  assert(cursor <= inputLine.size());
  groupDepth = 0;
  ruleCursor = callStart = cursor;
  const bool matched = rule();
  cursor = ruleCursor;
  return matched;
}

}  // namespace

bool inLanguage() {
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
