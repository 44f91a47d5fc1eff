/*
 * Recognizes one line by recursive descent with backtracking and counts the calls. The rules share
 * the text, cursor and counter at namespace scope, so run sets all three before it starts a rule,
 * and runs must not overlap. A failed rule may leave the cursor advanced; callers that try another
 * alternative restore it themselves.
 */
#include "tests/reference/reference.hpp"

namespace reference {

namespace {

std::string_view line;
std::size_t cursor = 0;
std::uint64_t calls = 0;

// Past the end this gives 0, which no rule accepts, so callers may test a character without a
// bounds check.
unsigned char characterAt(std::size_t index) {
  return index < line.size() ? static_cast<unsigned char>(line[index]) : 0;
}

bool beforeEnd() { return cursor < line.size(); }

bool assignment();
bool expression();

bool letter() {
  ++calls;
  const unsigned char c = characterAt(cursor);
  if (c >= 'a' && c <= 'z') {
    ++cursor;
    return true;
  }
  return false;
}

bool digit() {
  ++calls;
  const unsigned char c = characterAt(cursor);
  if (c >= '0' && c <= '9') {
    ++cursor;
    return true;
  }
  return false;
}

bool unaryOperator() {
  ++calls;
  const unsigned char c = characterAt(cursor);
  if (c == '+' || c == '-' || c == '!') {
    ++cursor;
    return true;
  }
  return false;
}

bool identifier() {
  ++calls;
  // The end of the text counts as a match, so an empty line matches, and so does a lone "+".
  if (!beforeEnd()) {
    return true;
  }
  if (!letter()) {
    return false;
  }
  identifier();
  return true;
}

bool integer() {
  ++calls;
  if (!digit()) {
    return false;
  }
  integer();
  return true;
}

// One binary rule: for each operator, operand, operator, right-hand side,
// each from the saved cursor; then the operand alone.
bool binary(bool (*operand)(), const char* operators, bool (*rightHandSide)()) {
  // A lone operand is parsed once per operator and once more: 3 * 3 * 2 = 18 primary calls per
  // expression, multiplied again by each level of parentheses.
  const std::size_t saved = cursor;
  for (const char* op = operators; *op != '\0'; ++op) {
    if (operand() && beforeEnd() && characterAt(cursor) == static_cast<unsigned char>(*op)) {
      ++cursor;
      if (beforeEnd() && rightHandSide()) {
        return true;
      }
    }
    cursor = saved;
  }
  return operand();
}

bool primary() {
  ++calls;
  const std::size_t saved = cursor;
  if (identifier()) {
    return true;
  }
  cursor = saved;
  if (integer()) {
    return true;
  }
  cursor = saved;
  if (unaryOperator() && identifier()) {
    return true;
  }
  // On "-5" the failed attempt has consumed the sign, so it must be read again.
  cursor = saved;
  if (unaryOperator() && integer()) {
    return true;
  }
  cursor = saved;
  if (characterAt(cursor) != '(') {
    return false;
  }
  ++cursor;
  if (!beforeEnd() || !assignment() || characterAt(cursor) != ')') {
    return false;
  }
  ++cursor;
  return true;
}

bool factor() {
  ++calls;
  return binary(primary, "^", factor);
}

bool term() {
  ++calls;
  return binary(factor, "*/", term);
}

bool expression() {
  ++calls;
  return binary(term, "+-", expression);
}

bool assignment() {
  ++calls;
  const std::size_t saved = cursor;
  if (identifier() && beforeEnd() && characterAt(cursor) == '=') {
    ++cursor;
    if (beforeEnd() && expression()) {
      return true;
    }
  }
  // "a=" falls back to here and matches only "a", leaving the cursor at 1.
  cursor = saved;
  return expression();
}

}  // namespace

Result run(Rule rule, std::string_view text, std::size_t start) {
  // Indexed by Rule, so the order must follow the enum.
  bool (*const procedures[])() = {assignment, expression, term,   factor, primary,
                                  identifier, integer,    letter, digit,  unaryOperator};
  line = text;
  cursor = start;
  calls = 0;
  const bool matched = procedures[static_cast<int>(rule)]();
  return {matched, cursor, calls};
}

Result recognize(std::string_view text) { return run(Rule::assignment, text, 0); }

bool inLanguage(std::string_view text) {
  const Result result = recognize(text);
  // A match may stop early: "a)" matches with the cursor at 1.
  return result.matched && result.cursor == text.size();
}

}  // namespace reference
