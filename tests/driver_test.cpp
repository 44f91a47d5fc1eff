// The line loop on contents that no small fixture shows: lines and line ends
// that cross the boundaries of the blocks the content is read in, reads that
// give a few bytes at a time, reads and writes that fail; the close of the
// output, and of the input file.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "driver/input.hpp"
#include "driver/input_file.hpp"
#include "driver/lines.hpp"
#include "driver/program.hpp"
#include "recognizer/recognizer.hpp"
#include "tests/content_input.hpp"
#include "tests/expected_output.hpp"
#include "tests/kept_output.hpp"
#include "tests/scratch.hpp"

namespace {

using test_support::echoAndVerdict;

constexpr std::size_t block = std::size_t{1} << 20;  // the loop's read size

// A new file's path in the temp folder, for the input files. The name is
// random, as test programs run side by side.
std::filesystem::path temporaryPath() {
  return test_support::unusedTemporaryPath("recognize-driver-test");
}

// The outputs here take some MiB. A loop that wrote without end would take
// all the memory before the test's deadline, so the output fails at 64 MiB.
class Output : public test_support::KeptOutput {
 public:
  Output() {
    failAt = std::size_t{64} << 20;
    error = EFBIG;
  }
};

std::string run(driver::Input& input,
                driver::LoopResult::Kind kind = driver::LoopResult::Kind::complete,
                driver::Decider decide = recognizer::inLanguage) {
  Output out;
  EXPECT_EQ(driver::echoAndDecideLines(input, out, decide).kind, kind);
  return out.kept();
}

std::string run(const std::string& content, std::size_t chunk = block) {
  test_support::ContentInput input(content, chunk);
  return run(input);
}

// A content and the lines it holds, each with its verdict.
struct BlockCase {
  const char* what;
  std::string content;
  std::vector<std::pair<std::string, bool>> lines;
};

// Lines, line ends and the end-of-content byte where the 1 MiB blocks the
// loop reads in begin and end.
TEST(LineLoop, LinesAndLineEndsAtBlockBoundaries) {
  const std::string longLine(3 * block + 17, 'a');
  const std::string exact(block, 'z');
  const std::string head(block - 2, 'x');
  const std::string rejected = std::string(block + 5, '5') + "A" + std::string(block, '5');
  const std::string lastByte(block - 1, 'x');
  const std::string later(block + 3, 'k');
  const std::vector<BlockCase> cases = {
      {"a line across blocks", longLine, {{longLine, true}}},
      {"a line across blocks between short ones",
       "b\n" + longLine + "\n1",
       {{"b", true}, {longLine, true}, {"1", true}}},
      {"the content ends with the first block", exact, {{exact, true}}},
      {"a line that begins in the last byte of a block",
       head + "\nabc",
       {{head, true}, {"abc", true}}},
      {"a line rejected in its second block", rejected, {{rejected, false}}},
      {"a carriage return ends a block, its line feed begins the next",
       lastByte + "\r\nq",
       {{lastByte, true}, {"q", true}}},
      {"the line feed is the last byte of the first block",
       lastByte + "\n",
       {{lastByte, true}, {"", true}}},
      {"a carriage return with no line feed at a boundary stays",
       lastByte + "\r",
       {{lastByte + "\r", false}}},
      {"the end-of-content byte in a later block",
       later + "\x1A"
               "after\nmore",
       {{later, true}}},
      {"the end-of-content byte after a line feed in a later block",
       later + "\n\x1A\n",
       {{later, true}, {"", true}}},
  };
  for (const BlockCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::string expected;
    for (const auto& [line, inLanguage] : c.lines) {
      expected += echoAndVerdict(line, inLanguage);
    }
    EXPECT_TRUE(run(c.content) == expected);
  }
}

TEST(LineLoop, EveryLineIsDecidedAfresh) {
  // Groups this deep are decided by the group automaton; nothing learnt on
  // one line may be taken for the groups of the next.
  const std::string deep = std::string(100, '(') + "a" + std::string(100, ')');
  std::string groupFurtherOn;
  for (int i = 0; i < 50; ++i) {
    groupFurtherOn += "a+";
  }
  groupFurtherOn += "(b)";
  EXPECT_EQ(run(deep + "\n" + groupFurtherOn + "\n" + deep + ")\n" + deep),
            echoAndVerdict(deep, true) + echoAndVerdict(groupFurtherOn, true) +
                echoAndVerdict(deep + ")", false) + echoAndVerdict(deep, true));
}

// The capacity of the line as each was decided, beside its size.
std::vector<std::pair<std::size_t, std::size_t>> linesSeen;

bool noteTheLine() {
  linesSeen.emplace_back(recognizer::inputLine.size(), recognizer::inputLine.capacity());
  return recognizer::inLanguage();
}

TEST(LineLoop, ALineHoldsNoMoreMemoryThanItNeeds) {
  // A line gathered from blocks is held in storage reserved at its size,
  // not grown by doubling; a short line after a long one does not keep the
  // long one's storage.
  const std::string longLine(3 * block + 17, 'a');
  const std::string shortLine = "b";
  linesSeen.clear();
  const std::string content = longLine + "\n" + shortLine;
  test_support::ContentInput input(content);
  Output out;
  EXPECT_EQ(driver::echoAndDecideLines(input, out, noteTheLine).kind,
            driver::LoopResult::Kind::complete);
  ASSERT_EQ(linesSeen.size(), 2U);
  EXPECT_EQ(linesSeen[0].first, longLine.size());
  // A reserve may round up a little, to the allocator's alignment.
  EXPECT_LE(linesSeen[0].second, longLine.size() + 64);
  EXPECT_EQ(linesSeen[1].first, shortLine.size());
  EXPECT_LE(linesSeen[1].second, 2 * block);
}

// Every content above, read in blocks of a few bytes, gives what it gives
// in blocks of 1 MiB: lines and line ends across many boundaries.
TEST(LineLoop, SmallBlocks) {
  const std::vector<std::string> contents = {
      "a=b\n(a)+b\n\nq",
      "abcdefgh\r\nij\r\n\r\n",
      "x\r",
      std::string("0123456789abcdef0123456789\n\x1A") + "after",
      std::string(40, '(') + "a" + std::string(40, ')') + "\n" + std::string(100, 'z'),
      "\r\n\r\r\n\n",
  };
  for (const std::string& content : contents) {
    SCOPED_TRACE(content);
    const std::string whole = run(content);
    for (std::size_t blockSize = 1; blockSize <= 9; ++blockSize) {
      for (const std::size_t chunk : {std::size_t{1}, std::size_t{2}, block}) {
        SCOPED_TRACE("block of " + std::to_string(blockSize) + ", reads of " +
                     std::to_string(chunk));
        test_support::ContentInput input(content, chunk);
        Output out;
        EXPECT_EQ(driver::echoAndDecideLines(input, out, recognizer::inLanguage, blockSize).kind,
                  driver::LoopResult::Kind::complete);
        EXPECT_EQ(out.kept(), whole);
      }
    }
  }
}

TEST(LineLoop, ReadsThatGiveAFewBytesAtATime) {
  // Line ends, a line longer than a block, and the end-of-content byte, all
  // arriving split across reads as a pipe gives them.
  const std::string content = "a=b\r\n\n" + std::string(block - 4, 'x') + "\r\n" +
                              std::string(2 * block + 1, '7') + "\nq+\r\x1A" + "ignored";
  const std::string whole = run(content);
  EXPECT_EQ(whole, echoAndVerdict("a=b", true) + echoAndVerdict("", true) +
                       echoAndVerdict(std::string(block - 4, 'x'), true) +
                       echoAndVerdict(std::string(2 * block + 1, '7'), true) +
                       echoAndVerdict("q+\r", false));
  for (const std::size_t chunk : {std::size_t{1}, std::size_t{3}, block / 2 + 1}) {
    SCOPED_TRACE(chunk);
    EXPECT_TRUE(run(content, chunk) == whole);
  }
}

// Gives its reads one after the other, then fails with error; before every
// read after the first it notes what had been written by then.
class ScriptedInput : public driver::Input {
 public:
  ScriptedInput(std::vector<std::string> reads, int error, const Output* out = nullptr)
      : reads_(std::move(reads)), error_(error), out_(out) {}

  driver::ReadResult read(char* destination, std::size_t limit) override {
    if (out_ != nullptr && next_ > 0) {
      writtenBeforeRead_.push_back(out_->kept());
    }
    if (next_ == reads_.size()) {
      return {0, error_};
    }
    std::string& rest = reads_[next_];
    const std::size_t size = std::min(limit, rest.size());
    rest.copy(destination, size);
    rest.erase(0, size);
    next_ += rest.empty() ? 1 : 0;
    return {size, 0};
  }

  [[nodiscard]] const std::vector<std::string>& writtenBeforeRead() const {
    return writtenBeforeRead_;
  }

 private:
  std::vector<std::string> reads_;
  int error_;
  const Output* out_;
  std::size_t next_ = 0;
  std::vector<std::string> writtenBeforeRead_;
};

TEST(LineLoop, EveryLineIsWrittenBeforeTheNextRead) {
  Output out;
  ScriptedInput input({"a=b\n", "a+", "\n", "c"}, 0, &out);
  EXPECT_EQ(driver::echoAndDecideLines(input, out, recognizer::inLanguage).kind,
            driver::LoopResult::Kind::complete);
  const std::string first = echoAndVerdict("a=b", true);
  const std::string second = first + echoAndVerdict("a+", false);
  EXPECT_EQ(input.writtenBeforeRead(), (std::vector<std::string>{first, first, second, second}));
  EXPECT_EQ(out.kept(), second + echoAndVerdict("c", true));
}

struct FailedRead {
  const char* what;
  std::vector<std::string> reads;
  std::string written;  // by the loop before it stops
  std::uint64_t line;   // the line it stopped on
};

TEST(LineLoop, AReadErrorEndsTheRunWithoutTheBrokenLine) {
  const std::string atBoundary = std::string(block - 4, 'x') + "\na+\n";  // one whole block
  const std::string longLine(2 * block + 5, 'y');
  const std::vector<FailedRead> cases = {
      {"at once", {}, "", 1},
      {"inside the first line", {"a=b"}, "", 1},
      {"after a line feed at a block boundary",
       {atBoundary},
       echoAndVerdict(std::string(block - 4, 'x'), true) + echoAndVerdict("a+", false),
       3},
      {"inside a long line", {"a=b\n", longLine}, echoAndVerdict("a=b", true), 2},
      {"inside a line after a few bytes a read",
       {"a", "=", "b", "\n", "c", "+"},
       echoAndVerdict("a=b", true),
       2},
  };
  for (const FailedRead& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedInput input(c.reads, EIO);
    Output out;
    const driver::LoopResult result =
        driver::echoAndDecideLines(input, out, recognizer::inLanguage);
    EXPECT_EQ(result.kind, driver::LoopResult::Kind::readFailed);
    EXPECT_EQ(result.error, EIO);
    EXPECT_EQ(result.line, c.line);
    EXPECT_TRUE(out.kept() == c.written);
  }
}

struct FailedWrite {
  const char* what;
  const char* failsAt;  // the writes fail from the first byte of this on; nullptr: the last byte
  int error;            // with this errno, or 0 for none
  int reported;         // the error the loop gives for it
};

TEST(LineLoop, AFailedWriteEndsTheRunWhereItFailed) {
  const std::string whole = echoAndVerdict("a=b", true) + echoAndVerdict("a+", false);
  const std::vector<FailedWrite> cases = {
      {"at the first byte", "String read from file: a=b", ENOSPC, ENOSPC},
      {"in the head of an echo", "read from file: a=b", ENOSPC, ENOSPC},
      {"in the line of an echo", "=b\nThe", EPIPE, EPIPE},
      {"at the line feed of an echo", "\nThe", EIO, EIO},
      {"at the first byte of a verdict", "The string \"a=b", EBADF, EBADF},
      {"in the tail of a verdict", "in the language", EAGAIN, EAGAIN},
      {"at the last byte", nullptr, ENOSPC, ENOSPC},
      // An output may fail without saying why: that is no success, nor a
      // reason to try for ever.
      {"with no error number", "=b\nThe", 0, EIO},
  };
  for (const FailedWrite& c : cases) {
    SCOPED_TRACE(c.what);
    test_support::KeptOutput out;
    out.failAt = c.failsAt != nullptr ? whole.find(c.failsAt) : whole.size() - 1;
    ASSERT_NE(out.failAt, std::string::npos);
    out.error = c.error;
    test_support::ContentInput input("a=b\na+");
    errno = EDOM;  // left by something before the loop
    const driver::LoopResult result =
        driver::echoAndDecideLines(input, out, recognizer::inLanguage);
    EXPECT_EQ(result.kind, driver::LoopResult::Kind::writeFailed);
    EXPECT_EQ(result.error, c.reported);
    EXPECT_EQ(out.kept(), whole.substr(0, out.failAt));
    // Nothing is written after the failure: the failed write is the last.
    EXPECT_EQ(out.failed(), 1U);
  }
}

// Output lines, short and long, that make each write path run: composed in
// one buffer, which grows for the longer ones, or written from their parts.
std::string mixedContent() {
  return "a=b\n\n" + std::string(10000, 'm') + "\n" + std::string(block + 3, 'x') + "\n(a)+\n" +
         std::string(5 * block, '1') + "\nq";
}

std::string mixedOutput() {
  return echoAndVerdict("a=b", true) + echoAndVerdict("", true) +
         echoAndVerdict(std::string(10000, 'm'), true) +
         echoAndVerdict(std::string(block + 3, 'x'), true) + echoAndVerdict("(a)+", false) +
         echoAndVerdict(std::string(5 * block, '1'), true) + echoAndVerdict("q", true);
}

TEST(LineLoop, EachOutputLineIsOneWrite) {
  // Short lines, composed; a line past the composed size, from its parts.
  const std::string composed(10000, 'm');
  const std::string fromParts(20000, 'p');
  const std::string content = "a=b\nc+\n\n" + composed + "\n" + fromParts + "\n(x)";
  test_support::ContentInput input(content);
  test_support::KeptOutput out;
  EXPECT_EQ(driver::echoAndDecideLines(input, out, recognizer::inLanguage).kind,
            driver::LoopResult::Kind::complete);
  EXPECT_EQ(out.kept(), echoAndVerdict("a=b", true) + echoAndVerdict("c+", false) +
                            echoAndVerdict("", true) + echoAndVerdict(composed, true) +
                            echoAndVerdict(fromParts, true) + echoAndVerdict("(x)", true));
  // Two writes a line: its echo and its verdict.
  const auto lines = static_cast<std::size_t>(std::count(content.begin(), content.end(), '\n')) + 1;
  EXPECT_EQ(out.calls(), 2 * lines);
}

struct UnevenWrites {
  const char* what;
  std::size_t most;            // bytes a write takes at most
  std::size_t interruptEvery;  // every so many calls are interrupted; 0: none
};

TEST(LineLoop, ShortAndInterruptedWritesGoOnWhereTheyStopped) {
  const std::vector<UnevenWrites> cases = {
      {"a byte a write", 1, 0},
      {"a few bytes a write", 7, 0},
      {"part of a long line a write", block / 3, 0},
      {"every write interrupted once", std::string::npos, 2},
      {"every third write interrupted, short writes", 5, 3},
  };
  const std::string content = mixedContent();
  const std::string expected = mixedOutput();
  for (const UnevenWrites& c : cases) {
    SCOPED_TRACE(c.what);
    test_support::ContentInput input(content);
    test_support::KeptOutput out;
    out.most = c.most;
    out.interruptEvery = c.interruptEvery;
    EXPECT_EQ(driver::echoAndDecideLines(input, out, recognizer::inLanguage).kind,
              driver::LoopResult::Kind::complete);
    EXPECT_TRUE(out.kept() == expected);
    EXPECT_EQ(out.failed(), 0U);  // no write of nothing
    if (c.interruptEvery != 0) {
      EXPECT_GT(out.interrupted(), 0U);
    }
  }
}

TEST(LineLoop, AWriteFailureInsideALongLineEndsTheRun) {
  // The long line is written from its parts, and fails in its middle.
  const std::string content = mixedContent();
  const std::string expected = mixedOutput();
  const std::size_t failAt = expected.find(std::string(5 * block, '1')) + 2 * block;
  for (const std::size_t most : {std::string::npos, block / 2 + 1}) {
    SCOPED_TRACE(most);
    test_support::ContentInput input(content);
    test_support::KeptOutput out;
    out.most = most;
    out.failAt = failAt;
    out.error = ENOSPC;
    const driver::LoopResult result =
        driver::echoAndDecideLines(input, out, recognizer::inLanguage);
    EXPECT_EQ(result.kind, driver::LoopResult::Kind::writeFailed);
    EXPECT_EQ(result.error, ENOSPC);
    EXPECT_TRUE(out.kept() == expected.substr(0, failAt));
  }
}

// An output that takes more than it is given is broken beyond telling what
// was written: the run ends at once.
class GreedyOutput : public driver::Output {
 public:
  driver::WriteResult write(const std::string_view* parts, std::size_t /*count*/) override {
    return {parts->size() + 1, 0};
  }
  int close() override { return 0; }
};

// How a broken rule ends the program: by SIGABRT, which Windows reports as
// exit status 3.
bool stoppedByAbort(int status) {
#ifdef _WIN32
  return testing::ExitedWithCode(3)(status);
#else
  return testing::KilledBySignal(SIGABRT)(status);
#endif
}

TEST(LineLoopDeathTest, AnOutputThatTakesMoreThanItIsGivenEndsTheProgram) {
  GreedyOutput out;
  std::string_view line = "a\n";
  EXPECT_EXIT(driver::writeAll(out, &line, 1), stoppedByAbort,
              "^recognize: internal error at driver/output.cpp:.+: an output took more bytes "
              "than it was given\n");
}

struct Close {
  const char* what;
  int status;      // of the run until then
  int closeError;  // what the close says
  int exitStatus;
  const char* told;  // on standard error
};

TEST(Program, AnOutputThatCannotBeClosedIsAFailedWrite) {
  const std::vector<Close> cases = {
      {"complete", 0, 0, 0, ""},
      {"complete, then the close fails", 0, EIO, 2,
       "recognize: cannot write standard output: Input/output error\n"},
      {"input.txt not opened, then the close fails", 1, ENOSPC, 2,
       "recognize: cannot write standard output: No space left on device\n"},
      {"read error, then the close fails", 3, EIO, 2,
       "recognize: cannot write standard output: Input/output error\n"},
      {"read error, closed well", 3, 0, 3, ""},
      // The failed write was told already.
      {"failed write, then the close fails", 2, EIO, 2, ""},
  };
  for (const Close& c : cases) {
    SCOPED_TRACE(c.what);
    test_support::KeptOutput out;
    out.closeError = c.closeError;
    testing::internal::CaptureStderr();
    const int status = driver::closeOutput(out, "recognize", c.status);
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, c.exitStatus);
    EXPECT_EQ(told, c.told);
    EXPECT_EQ(out.closes(), 1U);
  }
}

// A file of the given content in the temp folder, removed at the end.
class InputContent {
 public:
  explicit InputContent(const std::string& content) : path_(temporaryPath()) {
    std::ofstream(path_, std::ios::binary) << content;
  }
  ~InputContent() {
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
  }
  InputContent(const InputContent&) = delete;
  InputContent& operator=(const InputContent&) = delete;
  InputContent(InputContent&&) = delete;
  InputContent& operator=(InputContent&&) = delete;

  [[nodiscard]] std::string path() const { return path_.string(); }

 private:
  std::filesystem::path path_;
};

TEST(InputFile, AClosedFileLetsGoOfItsDescriptor) {
  // The next file opened gets the descriptor back, and the first file's end
  // must not close it again.
  const InputContent firstContent("first\n");
  const InputContent nextContent("next\n");
  auto first = std::make_unique<driver::InputFile>(firstContent.path().c_str());
  ASSERT_TRUE(first->isOpen());
  first->close();
  EXPECT_FALSE(first->isOpen());
  driver::InputFile next(nextContent.path().c_str());
  ASSERT_TRUE(next.isOpen());
  first.reset();
  std::array<char, 16> bytes{};
  const driver::ReadResult got = next.read(bytes.data(), bytes.size());
  EXPECT_EQ(got.error, 0);
  EXPECT_EQ(std::string(bytes.data(), got.size), "next\n");
}

TEST(InputFile, OpensAFileAndNothingElse) {
  // The same on every host: a missing file and a directory are not open.
  const test_support::ScratchDirectory directory("recognize-driver-test");
  const InputContent file("a\n");
  const std::string missing = (directory.path() / "missing").string();
  const std::pair<std::string, bool> cases[] = {
      {file.path(), true}, {missing, false}, {directory.path().string(), false}};
  for (const auto& [path, opens] : cases) {
    SCOPED_TRACE(path);
    const driver::InputFile input(path.c_str());
    EXPECT_EQ(input.isOpen(), opens);
  }
}

#if GTEST_HAS_DEATH_TEST && !defined(_WIN32)
// Fills all it is asked to, and says it gave a byte more.
class OverfullInput : public driver::Input {
 public:
  driver::ReadResult read(char* destination, std::size_t limit) override {
    std::fill_n(destination, limit, 'a');
    return {limit + 1, 0};
  }
};

TEST(LineLoopDeathTest, AReadOfMoreThanWasAskedForStopsTheProgram) {
  // The loop would scan past its block; in every build it stops instead,
  // and says why.
  EXPECT_EXIT(
      {
        OverfullInput input;
        Output out;
        driver::echoAndDecideLines(input, out, recognizer::inLanguage, 8);
      },
      stoppedByAbort,
      "^recognize: internal error at driver/line_reader.cpp:[0-9]+: a read gave more bytes than "
      "were asked for\n");
}
#endif

#ifndef _WIN32
TEST(InputFile, ADirectoryLetsGoOfItsDescriptor) {
  // A directory opens, but is refused: its descriptor must be closed at
  // once, or the program holds it to the end. The lowest free descriptor
  // shows it.
  const test_support::ScratchDirectory directory("recognize-driver-test");
  const int probe = ::open("/dev/null", O_RDONLY);  // NOLINT(cppcoreguidelines-pro-type-vararg)
  ASSERT_GE(probe, 0);
  ::close(probe);
  const driver::InputFile input(directory.path().c_str());
  EXPECT_FALSE(input.isOpen());
  const int next = ::open("/dev/null", O_RDONLY);  // NOLINT(cppcoreguidelines-pro-type-vararg)
  EXPECT_EQ(next, probe);
  ::close(next);
}
#endif

}  // namespace
