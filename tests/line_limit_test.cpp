// The longest line the line loop may hold. A string holds at most
// max_size() bytes, 1 GiB on a 32-bit host; a line longer than that is one
// that cannot be held, which ends the run as a want of memory does, not in
// an abort. The loop takes a smaller limit here, as a 32-bit host's would be
// slow to reach.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "driver/lines.hpp"
#include "recognizer/recognizer.hpp"
#include "tests/content_input.hpp"
#include "tests/expected_output.hpp"
#include "tests/kept_output.hpp"

namespace {

using test_support::echoAndVerdict;

constexpr std::size_t block = driver::lineBlockSize;

struct Limited {
  const char* what;
  std::size_t length;  // of the second line
  driver::LoopResult::Kind kind;
};

TEST(LineLimit, ALineLongerThanTheLoopMayHoldCannotBeHeld) {
  const std::size_t most = 3 * block;
  const Limited cases[] = {
      {"at the limit", most, driver::LoopResult::Kind::complete},
      {"a byte over it", most + 1, driver::LoopResult::Kind::lineTooLarge},
      {"a short line over a small limit", 0, driver::LoopResult::Kind::lineTooLarge},
  };
  for (const Limited& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string line(c.length != 0 ? c.length : 20, 'l');
    const std::string content = "a=b\n" + line + "\nc";
    test_support::ContentInput input(content);
    test_support::KeptOutput out;
    const driver::LoopResult result = driver::echoAndDecideLines(input, out, recognizer::inLanguage,
                                                                 block, c.length != 0 ? most : 10);
    EXPECT_EQ(result.kind, c.kind);
    if (c.kind == driver::LoopResult::Kind::complete) {
      EXPECT_TRUE(out.kept() == echoAndVerdict("a=b", true) + echoAndVerdict(line, true) +
                                    echoAndVerdict("c", true));
    } else {
      EXPECT_EQ(result.line, 2U);
      EXPECT_EQ(out.kept(), echoAndVerdict("a=b", true));
    }
  }
}

}  // namespace
