// The rules of recognizer.hpp, one procedure each, in the order of the
// grammar; then how a group is decided, by a nested call or by the deep
// groups; then the procedures the program calls.
#include "recognizer/recognizer.hpp"

#include "recognizer/bytes.hpp"
#include "recognizer/deep_groups.hpp"

namespace recognizer {

std::string inputLine;
std::size_t cursor = 0;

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

// The cursor as the rules move it, copied from the shared one and back by
// the procedures the program calls. No address of it is taken, so the
// compiler knows that no byte of the line is it: moving it leaves the bytes
// already read valid, where a store to the shared cursor would have them
// all read again.
std::size_t at = 0;

// Groups being decided by nested calls right now; while there are fewer than
// the nesting limit of the deep groups, a group is nested too.
std::size_t groupDepth = 0;

// Reads the byte first: it is NUL at the end, so the length is seldom needed.
RECOGNIZER_INLINE bool atEnd() { return lineBytes()[at] == 0 && at == inputLine.size(); }

// Takes the terminal at the cursor. NUL is no terminal, so the end of the
// line never matches.
RECOGNIZER_INLINE bool accept(unsigned char terminal) {
  if (lineBytes()[at] != terminal) {
    return false;
  }
  ++at;
  return true;
}

// Takes a byte of any of classes at the cursor.
RECOGNIZER_INLINE bool acceptAny(unsigned char classes) {
  if (!bytes::is(lineBytes()[at], classes)) {
    return false;
  }
  ++at;
  return true;
}

// Where the procedure the program called began.
std::size_t callStart = 0;

// Whether a failed rule, which left the cursor where it began, began right
// after the terminal, or after a byte of any of classes: a chain that went
// on after one of its operators, or an assignment that took its "=". No rule
// is called right after the operators it takes itself, nor an assignment
// after "=", except by the program, which may call a procedure anywhere.
RECOGNIZER_INLINE bool follows(unsigned char terminal) {
  return at != callStart && lineBytes()[at - 1] == terminal;
}
RECOGNIZER_INLINE bool followsAny(unsigned char classes) {
  return at != callStart && bytes::is(lineBytes()[at - 1], classes);
}

RECOGNIZER_INLINE bool nestedGroup();
RECOGNIZER_INLINE bool deepGroup();

namespace rule {

bool assignment();
RECOGNIZER_INLINE bool expression();
RECOGNIZER_INLINE bool term();
RECOGNIZER_INLINE bool factor();
RECOGNIZER_INLINE bool primary();
RECOGNIZER_INLINE bool identifier();
RECOGNIZER_INLINE bool integer();
RECOGNIZER_INLINE bool letter();
RECOGNIZER_INLINE bool digit();
RECOGNIZER_INLINE bool unaryOperator();

// assignment = identifier "=" expression | expression
bool assignment() {
  const std::size_t start = at;
  if (identifier() && !(accept('=') && !atEnd())) {
    at = start;
  }
  if (expression()) {
    return true;
  }
  // After a failed first alternative, the second is the identifier alone:
  // an operand before an "=", which no chain takes. The failed expression
  // left the cursor where it began: after the "=", or at the start.
  if (!follows('=')) {
    return false;
  }
  --at;
  return true;
}

// operand { operator operand }: the shape of the three binary rules. They
// are right-recursive with one operand before the recursion, so the
// recursion is this loop, and each operand is decided once. An operator
// extends the chain only if the line goes on and an operand follows it; a
// failed operand leaves the cursor where it was, at the start or after an
// operator, before which the chain then ends.
template <bool (*operand)(), unsigned char operators>
RECOGNIZER_INLINE bool chain() {
  while (operand()) {
    if (!acceptAny(operators)) {
      return true;
    }
    if (atEnd()) {
      --at;
      return true;
    }
  }
  if (!followsAny(operators)) {
    return false;
  }
  --at;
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
    --at;  // the operator: what follows it failed where it stood
  }
  if (lineBytes()[at] != '(') {
    return false;
  }
  return groupDepth < deepGroupSettings.nestingLimit ? nestedGroup() : deepGroup();
}

// identifier = letter { letter } | <end of line>
bool identifier() {
  if (letter()) {
    at = bytes::endOfRun<bytes::Letters>(inputLine, at);
    return true;
  }
  return atEnd();
}

// integer = digit { digit }
bool integer() {
  if (digit()) {
    at = bytes::endOfRun<bytes::Digits>(inputLine, at);
    return true;
  }
  return false;
}

// letter = "a" | "b" | ... | "z"
bool letter() { return acceptAny(bytes::letter); }

// digit = "0" | "1" | ... | "9"
bool digit() { return acceptAny(bytes::digit); }

// unaryOperator = "+" | "-" | "!"
bool unaryOperator() { return acceptAny(bytes::prefix); }

}  // namespace rule

// ---------------------------------------------------------------------------
// Groups: "(" assignment ")", decided by a nested call while the depth
// allows, and by the deep groups (deep_groups.hpp) below that. Either way a
// group that fails leaves the cursor on its "(".

// What follows the "(" of a group: (cursor before the end) assignment ")".
RECOGNIZER_INLINE bool restOfGroup() { return !atEnd() && rule::assignment() && accept(')'); }

RECOGNIZER_INLINE bool nestedGroup() {
  const std::size_t open = at;
  ++at;
  ++groupDepth;
  const bool matched = restOfGroup();
  --groupDepth;
  if (!matched) {
    at = open;
  }
  return matched;
}

deep::Groups deepGroups;

// Where the group at open ends, decided by the rules, or 0: for the table.
std::size_t parseGroup(std::size_t open) {
  at = open + 1;
  return restOfGroup() ? at : 0;
}

RECOGNIZER_INLINE bool deepGroup() {
  const std::size_t open = at;
  const std::size_t end = deepGroups.outcome<parseGroup>(lineBytes(), inputLine.size(), open);
  at = end != 0 ? end : open;  // a table just made leaves it elsewhere
  return end != 0;
}

// ---------------------------------------------------------------------------
// The procedures the program calls: each runs its rule from the shared cursor
// and leaves the shared cursor where the rule left it.

template <bool (*rule)()>
bool onSharedCursor() {
  // A table of deep groups serves one call: the line may have changed since.
  groupDepth = 0;
  deepGroups.forget();
  at = callStart = cursor;
  const bool matched = rule();
  cursor = at;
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
