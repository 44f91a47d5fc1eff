#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "recognizer/groups.hpp"
#include "recognizer/recognizer.hpp"
#include "tests/expected_output.hpp"
#include "tests/group_strategies.hpp"
#include "tests/reference/reference.hpp"

namespace {

using namespace std::string_literals;

// Puts line under recognition with the cursor at start.
void setLine(const std::string& line, std::size_t start = 0) {
  recognizer::inputLine = line;
  recognizer::cursor = start;
}

bool inLanguage(const std::string& line) {
  recognizer::inputLine = line;
  return recognizer::inLanguage();
}

std::string repeat(const std::string& piece, std::size_t times) {
  std::string line;
  line.reserve(piece.size() * times);
  for (std::size_t i = 0; i < times; ++i) {
    line += piece;
  }
  return line;
}

// Runs a test body at each nesting limit: with groups decided by nested
// calls as far as the program nests them, and with every group, or every
// group but the outermost, decided by the group automaton.
class GroupStrategies : public ::testing::TestWithParam<std::size_t> {
 protected:
  void SetUp() override { recognizer::nestingLimit = GetParam(); }
  void TearDown() override { recognizer::nestingLimit = saved_; }

 private:
  const std::size_t saved_ = recognizer::nestingLimit;
};

const std::size_t programNesting = recognizer::programNestingLimit;

INSTANTIATE_TEST_SUITE_P(Groups, GroupStrategies, ::testing::ValuesIn(test_support::nestingLimits),
                         [](const auto& info) {
                           return info.param == programNesting
                                      ? "Nested"s
                                      : "AutomatonFromDepth"s + std::to_string(info.param);
                         });

struct VerdictCase {
  std::string line;
  bool accepted;
};

// The lines of the end-to-end cases, each with the verdict its expected
// output gives it: an echo line holds the line, the next line its verdict.
// An output that is not made of such pairs fails the test, naming the file
// and the line, but for the one line of a case whose input.txt cannot be
// opened, which has no line to decide.
std::vector<VerdictCase> verdictsOfTheCases() {
  const std::string_view echo = "String read from file: ";
  std::vector<VerdictCase> cases;
  for (const std::string& name : test_support::splitNames(CASE_NAMES)) {
    const std::filesystem::path file =
        std::filesystem::path(CASES_DIRECTORY) / name / "expected_stdout";
    const std::string expected = test_support::readFile(file);
    if (expected.empty()) {
      ADD_FAILURE() << file.string() << ": missing or empty";
    }
    if (expected == "Unable to open input.txt\n") {
      continue;
    }
    std::size_t at = 0;
    for (std::size_t number = 1; at < expected.size(); number += 2) {
      const std::size_t echoEnd = expected.find('\n', at);
      const std::size_t verdictEnd =
          echoEnd == std::string::npos ? echoEnd : expected.find('\n', echoEnd + 1);
      if (verdictEnd == std::string::npos || expected.compare(at, echo.size(), echo) != 0) {
        ADD_FAILURE() << file.string() << ":" << number << ": no echo line with a line after it";
        break;
      }
      const std::string line = expected.substr(at + echo.size(), echoEnd - at - echo.size());
      const std::string_view pair = std::string_view(expected).substr(at, verdictEnd + 1 - at);
      const bool accepted = pair == test_support::echoAndVerdict(line, true);
      if (!accepted && pair != test_support::echoAndVerdict(line, false)) {
        ADD_FAILURE() << file.string() << ":" << number + 1 << ": not a verdict on the line before";
        break;
      }
      cases.push_back({line, accepted});
      at = verdictEnd + 1;
    }
  }
  return cases;
}

TEST_P(GroupStrategies, VerdictsOfTheEndToEndCases) {
  const std::vector<VerdictCase> cases = verdictsOfTheCases();
  ASSERT_GT(cases.size(), 50U) << "the cases in " << CASES_DIRECTORY << " were not read";
  for (const VerdictCase& c : cases) {
    EXPECT_EQ(inLanguage(c.line), c.accepted) << '"' << c.line << '"';
  }
}

TEST_P(GroupStrategies, VerdictsOfLinesTheCasesDoNotShow) {
  const std::vector<VerdictCase> cases = {
      {"a*", false},       {"a^-", true},   {"a=b+(c=d*(e=f))^2", true},
      {"((a)", false},     {"(a))", false}, {"(a^)", false},
      {"x=y^2", true},     {"x=(y", false},  // the first alternative fails inside a group
      {"a\0"s, false},                       // NUL is a byte like any other, not the end
      {"\xc3\xa9", false}, {"_a", false},
  };
  for (const VerdictCase& c : cases) {
    EXPECT_EQ(inLanguage(c.line), c.accepted) << '"' << c.line << '"';
  }
}

struct TokenCase {
  const char* name;
  bool (*procedure)();
  std::string line;
  std::size_t start;
  bool matched;
  std::size_t end;
};

TEST(Tokens, MatchAndLeaveTheCursor) {
  using namespace recognizer;
  const std::vector<TokenCase> cases = {
      {"identifier", identifier, "abc1", 0, true, 3},
      {"integer", integer, "abc1", 3, true, 4},
      {"identifier", identifier, "", 0, true, 0},
      {"identifier", identifier, "ab", 2, true, 2},  // empty at the end
      {"integer", integer, "", 0, false, 0},
      {"digit", digit, "", 0, false, 0},
      {"unaryOperator", unaryOperator, "", 0, false, 0},
      {"letter", letter, "", 0, false, 0},
      {"identifier", identifier, "Abc", 0, false, 0},
      {"integer", integer, "007", 0, true, 3},
      {"unaryOperator", unaryOperator, "-5", 0, true, 1},
      {"integer", integer, "-5", 1, true, 2},
      {"unaryOperator", unaryOperator, "!", 0, true, 1},
      {"unaryOperator", unaryOperator, "*", 0, false, 0},
      {"identifier", identifier, "_a", 0, false, 0},
      {"identifier", identifier, "a\0"s, 0, true, 1},
      {"identifier", identifier, "ab\x80", 0, true, 2},
      {"integer", integer, "12\xff", 0, true, 2},
      {"identifier", identifier, "\x80", 0, false, 0},
      {"integer", integer, "\xb0", 0, false, 0},
      {"letter", letter, "\xe1", 0, false, 0},
      {"digit", digit, "\xb9", 0, false, 0},
      {"unaryOperator", unaryOperator, "\xab", 0, false, 0},
      // The bytes right outside the ranges: first, and right after a short run.
      {"letter", letter, "az", 0, true, 1},
      {"letter", letter, "z{", 1, false, 1},
      {"letter", letter, "{", 0, false, 0},
      {"letter", letter, "`a", 0, false, 0},
      {"letter", letter, "@", 0, false, 0},
      {"letter", letter, "[", 0, false, 0},
      {"digit", digit, "9:", 0, true, 1},
      {"digit", digit, ":", 0, false, 0},
      {"digit", digit, "/0", 0, false, 0},
      {"identifier", identifier, "`", 0, false, 0},
      {"identifier", identifier, "{", 0, false, 0},
      {"identifier", identifier, "@a", 0, false, 0},
      {"identifier", identifier, "[a", 0, false, 0},
      {"identifier", identifier, "az`", 0, true, 2},
      {"identifier", identifier, "za{", 0, true, 2},
      {"identifier", identifier, "a@", 0, true, 1},
      {"identifier", identifier, "z[", 0, true, 1},
      {"integer", integer, ":", 0, false, 0},
      {"integer", integer, "/", 0, false, 0},
      {"integer", integer, "09:", 0, true, 2},
      {"integer", integer, "90/", 0, true, 2},
  };
  for (const TokenCase& c : cases) {
    setLine(c.line, c.start);
    EXPECT_EQ(c.procedure(), c.matched) << c.name << " on \"" << c.line << "\" from " << c.start;
    EXPECT_EQ(recognizer::cursor, c.end) << c.name << " on \"" << c.line << "\" from " << c.start;
  }
}

// A run ends at the first byte outside its range wherever that byte stands:
// among the first sixteen bytes, which are tested one at a time; in any of
// the sixteen places of the two words tested together in a step further on;
// or in the last bytes of the line, fewer than a step, tested one at a time
// again. The bytes after it, some or a step's worth, decide which test meets it.
TEST(Tokens, RunsEndAtTheFirstByteOutsideTheirRange) {
  struct Run {
    const char* name;
    bool (*procedure)();
    std::string range;    // its bytes, in the order a run repeats them
    std::string outside;  // bytes next to the range, and ones that match it but for a bit
  };
  const std::vector<Run> runs = {
      {"identifier", recognizer::identifier, "abcdefghijklmnopqrstuvwxyz",
       "`{@[AZ09(\0\x7f\x80\xe1\xfa\xff"s},
      {"integer", recognizer::integer, "0123456789", "/:a+\0\x80\xb0\xb9\xff"s},
  };
  for (const Run& run : runs) {
    std::string bytes;
    for (std::size_t i = 0; i < 128; ++i) {
      bytes += run.range[(i * 7) % run.range.size()];
    }
    for (std::size_t length = 1; length <= 64; ++length) {
      const std::string head = bytes.substr(0, length);
      setLine(head);
      EXPECT_TRUE(run.procedure() && recognizer::cursor == length) << run.name << " on " << head;
      for (const std::size_t after : {0, 1, 7, 15, 16, 31}) {
        for (const char byte : run.outside) {
          std::string line = bytes.substr(0, length + 1 + after);
          line[length] = byte;
          setLine(line);
          EXPECT_TRUE(run.procedure() && recognizer::cursor == length)
              << run.name << " on " << head << ", byte " << +static_cast<unsigned char>(byte)
              << " and " << after << " more";
        }
      }
    }
  }
}

// The cursor as the program starts, read while this test program starts,
// before any test can have moved it: a caller that sets only the line
// decides it from its start.
const std::size_t cursorBeforeAnyCall = recognizer::cursor;

TEST(Tokens, TheCursorStartsAtTheStartOfTheLine) { EXPECT_EQ(cursorBeforeAnyCall, 0U); }

TEST(Tokens, CharacterAtReadsNulAtTheEnd) {
  setLine("a\xff");
  EXPECT_EQ(recognizer::characterAt(0), 'a');
  EXPECT_EQ(recognizer::characterAt(1), 0xff);
  EXPECT_EQ(recognizer::characterAt(2), 0);
}

TEST_P(GroupStrategies, PrimaryAgainElsewhereOnTheSameLine) {
  // A caller may place the cursor on another group of the same line, before
  // or after the groups the last call decided, or inside them.
  setLine("(a)+(b*(c))+(d)");
  struct Step {
    std::size_t start;
    std::size_t end;
  };
  for (const Step step : {Step{0, 3}, Step{12, 15}, Step{4, 11}, Step{7, 10}, Step{0, 3}}) {
    recognizer::cursor = step.start;
    EXPECT_TRUE(recognizer::primary()) << "from " << step.start;
    EXPECT_EQ(recognizer::cursor, step.end) << "from " << step.start;
  }
}

TEST_P(GroupStrategies, EveryByteInEveryPlaceAgreesWithTheReference) {
  // A byte the grammar does not name matches nothing, wherever it stands.
  const std::vector<std::pair<std::string, std::string>> places = {
      {"", ""},   {"a", ""},  {"", "a"}, {"a", "a"},  {"1", "5"},
      {"(", ")"}, {"a=", ""}, {"-", ""}, {"a+", "b"}, {"(a", ")"}};
  for (int byte = 0; byte < 256; ++byte) {
    for (const auto& [before, after] : places) {
      std::string line = before;
      line.append(1, static_cast<char>(byte)).append(after);
      const reference::Result expected = reference::recognize(line);
      setLine(line);
      const bool matched = recognizer::assignment();
      ASSERT_EQ(matched, expected.matched) << "byte " << byte << " in \"" << line << '"';
      if (matched) {
        ASSERT_EQ(recognizer::cursor, expected.cursor)
            << "byte " << byte << " in \"" << line << '"';
      }
    }
  }
}

// The test reference is the definition the recognizer is held to, so first
// the reference itself is held to the call counts of the rules as written.
TEST(TestReference, CountsTheCallsOfTheRulesAsWritten) {
  EXPECT_EQ(reference::recognize("a").calls, 89U);
  EXPECT_EQ(reference::recognize("(a)").calls, 2086U);
  EXPECT_EQ(reference::recognize("((a))").calls, 37690U);
  EXPECT_EQ(reference::recognize("(((a)))").calls, 678562U);
}

// Lines near the language: sentences of bounded nesting, then mutated with
// the language's own bytes and with noise.
std::string generatePhrase(std::mt19937_64& random, int depth);

// Mostly short runs; some long enough to be tested a word at a time.
std::string generateRun(std::mt19937_64& random, char first, int size) {
  const auto length = random() % 4 == 0 ? 17 + random() % 24 : 1 + random() % 3;
  std::string run;
  for (auto i = length; i > 0; --i) {
    run += static_cast<char>(first + random() % size);
  }
  return run;
}

std::string generatePrimary(std::mt19937_64& random, int depth) {
  const char* const prefixes[] = {"", "", "", "+", "-", "!"};
  std::string primary = prefixes[random() % 6];
  switch (random() % (depth > 0 ? 4 : 3)) {
    case 0:
      return primary.append(generateRun(random, 'a', 26));
    case 1:
      return primary.append(generateRun(random, '0', 10));
    case 2:
      return primary;  // empty identifier: right only at the end
    default:
      // Not "(" + phrase + ")", on which GCC 12 warns -Wrestrict, falsely.
      return std::string("(").append(generatePhrase(random, depth - 1)).append(")");
  }
}

std::string generatePhrase(std::mt19937_64& random, int depth) {
  std::string phrase;
  if (random() % 3 == 0) {
    phrase = std::string(1 + random() % 2, 'x') + "=";
  }
  phrase += generatePrimary(random, depth);
  const char operators[] = "+-*/^";
  for (auto more = random() % 4; more > 0; --more) {
    phrase += operators[random() % 5];
    phrase += generatePrimary(random, depth);
  }
  return phrase;
}

std::string mutate(std::string line, std::mt19937_64& random) {
  // The language's bytes, noise, and the bytes right outside the token ranges.
  const std::string bytes = "ab09+-!*/^=()() A_\"\r\0\x80\xff/:@[`{"s;
  for (auto edits = random() % 3; edits > 0; --edits) {
    const std::size_t at = line.empty() ? 0 : random() % (line.size() + 1);
    const char byte = bytes[random() % bytes.size()];
    switch (random() % 3) {
      case 0:
        line.insert(at, 1, byte);
        break;
      case 1:
        if (at < line.size()) {
          line.erase(at, 1);
        }
        break;
      default:
        if (at < line.size()) {
          line[at] = byte;
        }
        break;
    }
  }
  return line;
}

TEST_P(GroupStrategies, AgreesWithTheReferenceOnGeneratedLines) {
  std::mt19937_64 random(20261222);
  int accepted = 0;
  const int lines = 40000;
  for (int i = 0; i < lines; ++i) {
    std::string line = generatePhrase(random, static_cast<int>(random() % 3));
    if (random() % 2 == 0) {
      line = mutate(line, random);
    }
    const reference::Result expected = reference::recognize(line);
    setLine(line);
    const bool matched = recognizer::assignment();
    ASSERT_EQ(matched, expected.matched) << '"' << line << '"';
    if (matched) {
      // Where a match ends is defined too, not only whether it reaches the end.
      ASSERT_EQ(recognizer::cursor, expected.cursor) << '"' << line << '"';
    } else {
      // A chain ends before an operator whose operand fails by counting on
      // a failed rule leaving the cursor where it was.
      ASSERT_EQ(recognizer::cursor, 0U) << '"' << line << '"';
    }
    accepted += matched && expected.cursor == line.size() ? 1 : 0;
  }
  // Both kinds of line must be well represented for the agreement to mean much.
  EXPECT_GT(accepted, lines / 5);
  EXPECT_LT(accepted, lines * 4 / 5);
}

struct Procedure {
  const char* name;
  bool (*procedure)();
  reference::Rule rule;
};

// Every procedure from every place on the line, as the reference gives it,
// at every nesting limit; one that fails leaves the cursor where it was.
TEST(Phrases, EveryProcedureFromEveryCursorAgreesWithTheReference) {
  using reference::Rule;
  const std::vector<Procedure> procedures = {
      {"assignment", recognizer::assignment, Rule::assignment},
      {"expression", recognizer::expression, Rule::expression},
      {"term", recognizer::term, Rule::term},
      {"factor", recognizer::factor, Rule::factor},
      {"primary", recognizer::primary, Rule::primary},
      {"identifier", recognizer::identifier, Rule::identifier},
      {"integer", recognizer::integer, Rule::integer},
      {"letter", recognizer::letter, Rule::letter},
      {"digit", recognizer::digit, Rule::digit},
      {"unaryOperator", recognizer::unaryOperator, Rule::unaryOperator},
  };
  // Places right after an operator or an "=" the rule looks for, where
  // the rule fails, among them.
  std::vector<std::string> lines = {"a+(b*(c))", "(a=b)+c", "a=*",   "a*)",    "a^)",
                                    "a-)",       "x=(y",    "a=b=c", "(a)(b)", "((a)+(b))*(c"};
  std::mt19937_64 random(20261224);
  for (int i = 0; i < 300; ++i) {
    lines.push_back(mutate(generatePhrase(random, static_cast<int>(random() % 2)), random));
  }
  const std::size_t saved = recognizer::nestingLimit;
  for (const std::string& line : lines) {
    for (std::size_t start = 0; start <= line.size(); ++start) {
      for (const Procedure& p : procedures) {
        const reference::Result expected = reference::run(p.rule, line, start);
        for (const std::size_t limit : test_support::nestingLimits) {
          recognizer::nestingLimit = limit;
          setLine(line, start);
          const bool matched = p.procedure();
          ASSERT_EQ(matched, expected.matched) << p.name << " on \"" << line << "\" from " << start;
          ASSERT_EQ(recognizer::cursor, matched ? expected.cursor : start)
              << p.name << " on \"" << line << "\" from " << start;
        }
      }
    }
  }
  recognizer::nestingLimit = saved;
}

// Lines far beyond what a recursive recognizer survives: every shape of
// nesting, accepted and rejected, at every nesting limit.
TEST_P(GroupStrategies, DeepLines) {
  const std::size_t n = 1'000'000;
  const std::vector<VerdictCase> cases = {
      {repeat("(", n) + "a" + repeat(")", n), true},
      {repeat("(", n) + "a" + repeat(")", n - 1), false},  // one group unclosed
      {repeat("(", n) + "a" + repeat(")", n + 1), false},
      {repeat("(", n), false},
      {repeat("(a=", n) + "b" + repeat(")", n), true},  // nested assignments
      {repeat("(a=", n) + "b" + repeat(")", n) + "=c", false},
      {repeat("(", n) + "-5" + repeat(")", n), true},  // a prefix operator at the bottom
      {repeat("(", n) + "--5" + repeat(")", n), false},
      {repeat("(", n) + "+" + repeat(")", n), false},
      {repeat("(a+", n) + "b" + repeat(")", n), true},
      {repeat("(a^(b)+", n) + "c" + repeat(")", n), true},
      {repeat("(a)+", n) + "(", false},
      // Just above the nesting limit, groups that go deeper, one after the
      // other.
      {repeat("(", 63) + repeat("((a))+", n / 10) + "a" + repeat(")", 63), true},
      {repeat("(", 63) + repeat("((a)+(b))*", n / 10) + "(" + repeat(")", 63), false},
      // Deep groups far apart, with many groups decided by nested calls
      // between them, the second one matching or not.
      {repeat("(", programNesting - 2) + "((a))" + repeat("+(b)", 1000) + "+((c))" +
           repeat(")", programNesting - 2),
       true},
      {repeat("(", programNesting - 2) + "((a))" + repeat("+(b)", 1000) + "+((c+))" +
           repeat(")", programNesting - 2),
       false},
      // A long run inside deep groups: whether a group matches does not
      // depend on how far its ")" lies from its "(".
      {repeat("(", 100) + std::string(10 * n, 'a') + repeat(")", 100), true},
      {repeat("(", 100) + std::string(10 * n, 'a') + "+" + repeat(")", 100), false},
      {repeat("ab+cd*(e-12)/xy^2+", n / 10) + "z", true},
  };
  for (const VerdictCase& c : cases) {
    EXPECT_EQ(inLanguage(c.line), c.accepted)
        << c.line.substr(0, 40) << "... (" << c.line.size() << " bytes)";
  }
}

// Lines as long, with no group, which every nesting limit decides alike.
TEST(Phrases, LongLinesWithoutGroups) {
  const std::size_t n = 1'000'000;
  const std::vector<VerdictCase> cases = {
      {repeat("a+", n) + "a", true},
      {repeat("a-", n) + "a", true},
      {repeat("a*", n) + "a", true},
      {repeat("a/", n) + "a", true},
      {repeat("a^", n) + "a", true},
      {repeat("1^", n), false},  // the last operator is never completed
      {repeat("a+b*c^", n) + "d", true},
      {std::string(10 * n, 'q'), true},
      {std::string(10 * n, 'q') + "A", false},  // a run, then a byte of no token
      {std::string(10 * n, '7') + "\x80", false},
      {std::string(10 * n, 'q') + "=" + std::string(10 * n, '7'), true},
  };
  for (const VerdictCase& c : cases) {
    EXPECT_EQ(inLanguage(c.line), c.accepted)
        << c.line.substr(0, 40) << "... (" << c.line.size() << " bytes)";
  }
}

// Every line up to a length over one byte of each class the rules tell
// apart, a blank standing for the bytes they do not name: the recognizer
// gives the reference's outcome, where its match ends included, at every
// nesting limit. Lines of up to six bytes nest only three groups deep, so
// at the program's limit they test the nested calls alone, and at 1 and 0
// the group automaton on every group it can meet in so few bytes.
TEST(Phrases, EveryShortLineOverTheClassesAgreesWithTheReferenceAtEveryLimit) {
  const std::string bytes = "a0+!*=() ";
  const std::size_t longest = 6;
  const std::size_t saved = recognizer::nestingLimit;
  std::vector<std::size_t> digits;  // the line, as indices into bytes
  std::string line;
  for (;;) {
    const reference::Result expected = reference::recognize(line);
    for (const std::size_t limit : test_support::nestingLimits) {
      recognizer::nestingLimit = limit;
      setLine(line);
      const bool matched = recognizer::assignment();
      ASSERT_EQ(matched, expected.matched) << '"' << line << "\" at limit " << limit;
      ASSERT_EQ(recognizer::cursor, matched ? expected.cursor : 0U)
          << '"' << line << "\" at limit " << limit;
    }
    // The next line: counting in base bytes.size(), then one byte longer.
    std::size_t at = 0;
    while (at < digits.size() && digits[at] + 1 == bytes.size()) {
      digits[at] = 0;
      line[at] = bytes[0];
      ++at;
    }
    if (at == digits.size()) {
      if (digits.size() == longest) {
        break;
      }
      digits.push_back(0);
      line += bytes[0];
    } else {
      line[at] = bytes[++digits[at]];
    }
  }
  recognizer::nestingLimit = saved;
}

// Whether the parentheses of text pair up, none closed before it is opened.
bool balanced(const std::string& text) {
  std::size_t depth = 0;
  for (const char c : text) {
    if (c == ')' && depth-- == 0) {
      return false;
    }
    depth += c == '(' ? 1 : 0;
  }
  return depth == 0;
}

// A group that holds one group alone matches exactly when that one does,
// and ends right after it. So a line that wraps a group in dozens of pairs,
// across the nesting limit, has the outcome the reference gives the line
// with one pair, its end moved by the pairs added.
TEST_P(GroupStrategies, DeepLinesAgreeWithTheReferenceOnTheirShallowForm) {
  std::mt19937_64 random(20270102);
  const std::vector<std::string> befores = {"", "a+", "x=", "-", "(", "b*(", "(x="};
  const std::vector<std::string> afters = {"", "+b", "^2", ")", "=c", ")+1", "a", "+"};
  for (int i = 0; i < 3000; ++i) {
    std::string phrase = generatePhrase(random, static_cast<int>(random() % 2));
    if (const std::string mutated = mutate(phrase, random); balanced(mutated)) {
      phrase = mutated;
    }
    const std::string& before = befores[random() % befores.size()];
    const std::string& after = afters[random() % afters.size()];
    const std::size_t pairs = programNesting - 6 + random() % 12;
    const std::string shallow =
        std::string(before).append("(").append(phrase).append(")").append(after);
    const std::string deep =
        std::string(before).append(pairs, '(').append(phrase).append(pairs, ')').append(after);
    const reference::Result expected = reference::recognize(shallow);
    setLine(deep);
    const bool matched = recognizer::assignment();
    ASSERT_EQ(matched, expected.matched) << '"' << shallow << "\" in " << pairs << " pairs";
    if (matched) {
      const std::size_t end =
          expected.cursor <= before.size() ? expected.cursor : expected.cursor + 2 * (pairs - 1);
      ASSERT_EQ(recognizer::cursor, end) << '"' << shallow << "\" in " << pairs << " pairs";
    }
  }
}

TEST_P(GroupStrategies, NoLineIsDecidedWithTheGroupsOfAnother) {
  // The same "(" in the same places, deeper than groups are nested: anything
  // kept about the groups of one line would answer wrongly for the next.
  // The procedure is called as a caller may, with no verdict to start it.
  const std::string accepted =
      repeat("(", programNesting + 10) + "a" + repeat(")", programNesting + 10);
  const std::string rejected =
      repeat("(", programNesting + 10) + "A" + repeat(")", programNesting + 10);
  for (const std::string* line : {&accepted, &rejected, &accepted, &accepted, &rejected}) {
    setLine(*line);
    EXPECT_EQ(recognizer::assignment(), line == &accepted) << line->substr(programNesting);
    EXPECT_EQ(recognizer::cursor, line == &accepted ? line->size() : 0);
  }
}

}  // namespace
