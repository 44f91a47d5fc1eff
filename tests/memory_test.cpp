// The peak resident memory of the real recognize on long lines, as
// recognizer/DESIGN.md states it (bench/README.md has the figures): a line
// is held once, the pieces it is gathered from are let go as it is joined,
// the line before is let go before a longer one is joined, and no long line
// is composed into an output buffer. Each peak is bound by what DESIGN.md
// says, a quarter more, and a few MiB beside what a run on an empty file
// takes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "tests/expected_output.hpp"
#include "tests/program_host.hpp"
#include "tests/program_run.hpp"

namespace {

constexpr int runSeconds = RECOGNIZE_RUN_SECONDS;

constexpr long mib = 1024;  // in KiB

struct LongLines {
  const char* what;
  std::vector<std::size_t> lengths;  // of its lines, each of "a", ended by a line feed
  std::size_t peak;                  // what the lines take at the peak, in bytes
};

// The case's name, for the test's.
void PrintTo(const LongLines& lines, std::ostream* out) { *out << lines.what; }

class PeakMemory : public ::testing::TestWithParam<LongLines> {};

TEST_P(PeakMemory, IsWhatTheLinesNeed) {
  if (test_support::sanitized) {
    GTEST_SKIP() << "the sanitizers' allocator holds freed memory back for a while";
  }
  if (sizeof(RECOGNIZE_EMULATOR) > 1) {
    GTEST_SKIP() << "under an emulator the peak memory is the emulator's own";
  }
  const test_support::ProgramDirectory directory;
  directory.writeInput("");
  const test_support::ProgramRun empty = directory.run(runSeconds, "", "> /dev/null");
  if (empty.peakKiB <= 0) {
    GTEST_SKIP() << "this host does not tell the peak resident memory of a child";
  }
  {
    std::ofstream input(directory.path() / "input.txt", std::ios::binary);
    const std::string chunk(std::size_t{1} << 20, 'a');
    for (const std::size_t length : GetParam().lengths) {
      for (std::size_t left = length; left > 0; left -= std::min(left, chunk.size())) {
        input.write(chunk.data(), static_cast<std::streamsize>(std::min(left, chunk.size())));
      }
      input << '\n';
    }
  }
  const test_support::ProgramRun run = directory.run(runSeconds, "", "> /dev/null");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  const auto bound = static_cast<long>(GetParam().peak / 1024 * 5 / 4) + empty.peakKiB + 4 * mib;
  EXPECT_LE(run.peakKiB, bound) << "KiB, beside " << empty.peakKiB << " KiB on an empty file";
}

constexpr std::size_t million = 1'000'000;

INSTANTIATE_TEST_SUITE_P(
    LongLines, PeakMemory,
    ::testing::Values(
        // The first long line of a run peaks at its length: each piece is
        // let go as soon as it is copied.
        LongLines{"OneLongLine", {32 * million}, 32 * million},
        // A later long line is gathered in pieces that the heap keeps until
        // the line is joined: twice its length.
        LongLines{"ALongerLineAfterALongLine", {16 * million, 32 * million}, 32 * million * 2},
        // The line before is held while the next is gathered.
        LongLines{"AShorterLineAfterALongLine", {32 * million, 16 * million}, 48 * million},
        // The line before is let go before the next is joined: held
        // beside it, it would take 50 MB more.
        LongLines{
            "ALineALittleLongerThanTheOneBefore", {50 * million, 56 * million}, 56 * million * 2},
        // Written from its parts, never composed into a buffer of its size,
        // which would be kept for the rest of the run.
        LongLines{"ALineFarOverTheComposedSize", {10 * million}, 10 * million}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(HostLimits, ALineLongerThanAStringCanBeCannotBeHeld) {
  // A 32-bit host's string holds at most 1 GiB: a longer line is one that
  // cannot be held, as one that does not fit the memory, not an abort.
  if (sizeof(std::size_t) > 4) {
    GTEST_SKIP() << "a string of this host holds more than its memory";
  }
  if (sizeof(RECOGNIZE_EMULATOR) > 1) {
    GTEST_SKIP() << "reading a line of 1 GiB under an emulator takes too long";
  }
  const test_support::ProgramDirectory directory;
  directory.writeInput("a=b\n");
  // Sparse on disk: NUL bytes, a byte more than a string can hold.
  std::filesystem::resize_file(directory.path() / "input.txt",
                               std::uintmax_t{4} + std::string().max_size() + 1);
  const test_support::ProgramRun run = directory.run(runSeconds);
  EXPECT_EQ(run.out, test_support::echoAndVerdict("a=b", true));
  EXPECT_EQ(run.status, 3);
  EXPECT_EQ(run.err, "recognize: cannot hold line 2 of input.txt: not enough memory\n");
  EXPECT_EQ(run.pauseLog, "ran\n");
}

}  // namespace
