// The system calls of the real recognize, as strace sees them: one write for
// each output line, never a line apart from its line end, no call for a short
// line but its writes; and a wait for a full output that costs no processor
// time.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "tests/expected_output.hpp"
#include "tests/program_host.hpp"
#include "tests/program_run.hpp"

namespace {

using test_support::echoAndVerdict;

constexpr int runSeconds = RECOGNIZE_RUN_SECONDS;

// Why strace cannot show the program's own calls here; empty when it can.
std::string straceUnavailable() {
  if (sizeof(RECOGNIZE_EMULATOR) > 1) {
    return "under an emulator strace would see the emulator's calls";
  }
  if (std::system("strace -o /dev/null true > /dev/null 2>&1") != 0) {
    return "strace is not installed, or may not trace here";
  }
  return "";
}

// The calls of one run, as strace -o wrote them: one line each.
struct Calls {
  std::vector<std::string> lines;

  // The writes to standard output: what each returned.
  [[nodiscard]] std::vector<long> outputWrites() const {
    std::vector<long> sizes;
    for (const std::string& line : lines) {
      if (line.rfind("write(1,", 0) == 0 || line.rfind("writev(1,", 0) == 0) {
        const std::size_t equals = line.rfind(" = ");
        sizes.push_back(equals == std::string::npos ? -1 : std::stol(line.substr(equals + 3)));
      }
    }
    return sizes;
  }

  // The calls that are not writes to standard output.
  [[nodiscard]] std::size_t others() const { return lines.size() - outputWrites().size(); }
};

// Runs the program on input under strace, which notes every call but its
// signals, of the program alone (not of the pause it runs). LeakSanitizer
// cannot run under a tracer, and is turned off.
Calls traced(const std::string& input, test_support::ProgramRun& run) {
  const test_support::ProgramDirectory directory;
  directory.writeInput(input);
  run = directory.run(runSeconds,
                      "env ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" "
                      "strace -o calls -qq -s 0 -e signal=none");
  Calls calls;
  const std::string text = test_support::readFile(directory.path() / "calls");
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find('\n', at);
    calls.lines.push_back(text.substr(at, end - at));
    at = end == std::string::npos ? text.size() : end + 1;
  }
  return calls;
}

struct Written {
  const char* what;
  std::string input;
  std::string out;
};

TEST(SystemCalls, EachOutputLineIsOneWriteWithItsLineEnd) {
  const std::string unavailable = straceUnavailable();
  if (!unavailable.empty()) {
    GTEST_SKIP() << unavailable;
  }
  const std::string justOver(std::size_t{16} << 10 | 1, 'j');  // one byte over the composed size
  const std::string blocks((std::size_t{3} << 20) + 5, 'b');   // over three read blocks
  std::string manyOut;
  for (int i = 0; i < 1000; ++i) {
    manyOut += echoAndVerdict("a+b", true);
  }
  const std::vector<Written> cases = {
      {"short lines", test_support::shortLines(1000), manyOut + echoAndVerdict("", true)},
      {"a line just over the composed size", "x\n" + justOver + "\ny",
       echoAndVerdict("x", true) + echoAndVerdict(justOver, true) + echoAndVerdict("y", true)},
      {"a line over three blocks", blocks, echoAndVerdict(blocks, true)},
  };
  for (const Written& c : cases) {
    SCOPED_TRACE(c.what);
    test_support::ProgramRun run;
    const Calls calls = traced(c.input, run);
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_TRUE(run.out == c.out) << "output of " << run.out.size() << " bytes differs";
    const std::vector<long> writes = calls.outputWrites();
    EXPECT_EQ(writes.size(),
              static_cast<std::size_t>(std::count(c.out.begin(), c.out.end(), '\n')));
    // Each write ends at a line end: none holds part of a line, or a line
    // without its line feed.
    std::size_t written = 0;
    for (const long size : writes) {
      ASSERT_GT(size, 0);
      written += static_cast<std::size_t>(size);
      ASSERT_LE(written, run.out.size());
      EXPECT_EQ(run.out[written - 1], '\n') << "a write ends at byte " << written;
    }
    EXPECT_EQ(written, run.out.size());
  }
}

TEST(SystemCalls, AShortLineCostsNoCallButItsWrites) {
  const std::string unavailable = straceUnavailable();
  if (!unavailable.empty()) {
    GTEST_SKIP() << unavailable;
  }
  // Beside a run on one line, a run on 2000 makes no more calls but its
  // writes, give or take a few, wherever the run's start and end make their
  // own.
  test_support::ProgramRun run;
  const Calls one = traced("a+b", run);
  ASSERT_EQ(run.status, 0) << run.err;
  const Calls many = traced(test_support::shortLines(2000), run);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(many.outputWrites().size(), 4002U);
  EXPECT_LE(many.others(), one.others() + 8);
}

TEST(SystemCalls, AWaitForRoomCostsNoProcessorTime) {
  // The output stays full for a second; the run, which waits through it,
  // takes a small part of that in processor time, where polling without
  // waiting would take all of it.
  const auto held = std::chrono::seconds(1);
  test_support::FullPipe pipe;
  if (!pipe.full()) {
    GTEST_SKIP() << "no pipe here that says EAGAIN when it is full";
  }
  const test_support::ProgramDirectory directory;
  directory.writeInput("a=b");
  std::string drained;
  std::thread reader([&] {
    std::this_thread::sleep_for(held);
    drained = pipe.readToTheEnd();
  });
  const auto start = std::chrono::steady_clock::now();
  test_support::ProgramRun run;
  try {
    run = directory.run(runSeconds, "", pipe.redirect());
  } catch (...) {
    pipe.closeWriteEnd();
    reader.join();
    throw;
  }
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  pipe.closeWriteEnd();
  reader.join();
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(drained.find(echoAndVerdict("a=b", true)), std::string::npos);
  EXPECT_GE(took, held);
  EXPECT_LT(run.cpuSeconds, 0.25) << "of a wait of " << took.count() << " s";
}

}  // namespace
