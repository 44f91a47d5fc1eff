// The line loop on contents that no small fixture shows: lines and line ends
// that cross the boundaries of the blocks the content is read in, reads that
// give a few bytes at a time, reads and writes that fail; the close of the
// output, and of the input file.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <stdexcept>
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
#include "tests/scratch.hpp"

namespace {

using test_support::echoAndVerdict;

constexpr std::size_t block = std::size_t{1} << 20;  // the loop's read size

// The outputs here take some MiB. A loop that wrote without end would fill
// the disk before the test's deadline, so where the host can limit the size
// of a program's files it ends at 64 MiB.
void limitOutputSize() {
#ifndef _WIN32
  constexpr rlim_t most = rlim_t{64} << 20;
  rlimit limit{};
  if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur > most) {
    limit.rlim_cur = most;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
#endif
}

// A new file's path in the temp folder.
std::filesystem::path temporaryPath() {
  return test_support::unusedTemporaryPath("recognize-driver-test");
}

// A temporary file as the loop's output, read back whole.
class Output {
 public:
  Output() : path_(temporaryPath()), file_(std::fopen(path_.string().c_str(), "w+b")) {
    limitOutputSize();
    EXPECT_NE(file_, nullptr);
  }
  ~Output() {
    std::fclose(file_);
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
  }
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;
  Output(Output&&) = delete;
  Output& operator=(Output&&) = delete;

  [[nodiscard]] std::FILE* file() const { return file_; }

  [[nodiscard]] std::string written() const {
    std::fflush(file_);
    const long end = std::ftell(file_);
    std::string text(static_cast<std::size_t>(end), '\0');
    std::rewind(file_);
    EXPECT_EQ(std::fread(text.data(), 1, text.size(), file_), text.size());
    std::fseek(file_, end, SEEK_SET);
    return text;
  }

 private:
  std::filesystem::path path_;
  std::FILE* file_;
};

std::string run(driver::Input& input, driver::Outcome::Kind kind = driver::Outcome::Kind::complete,
                driver::Decide decide = recognizer::inLanguage) {
  const Output out;
  EXPECT_EQ(driver::echoAndDecideLines(input, out.file(), decide).kind, kind);
  return out.written();
}

std::string run(const std::string& content, std::size_t chunk = block) {
  test_support::ContentInput input(content, chunk);
  return run(input);
}

TEST(LineLoop, LinesAcrossBlocks) {
  const std::string longLine(3 * block + 17, 'a');
  EXPECT_EQ(run(longLine), echoAndVerdict(longLine, true));
  EXPECT_EQ(run("b\n" + longLine + "\n1"),
            echoAndVerdict("b", true) + echoAndVerdict(longLine, true) + echoAndVerdict("1", true));
  const std::string exact(block, 'z');  // the content ends with the first block
  EXPECT_EQ(run(exact), echoAndVerdict(exact, true));
  // A line that begins in the last byte of a block, with more in the next.
  const std::string head(block - 2, 'x');
  EXPECT_EQ(run(head + "\nabc"), echoAndVerdict(head, true) + echoAndVerdict("abc", true));
  const std::string rejected = std::string(block + 5, '5') + "A" + std::string(block, '5');
  EXPECT_EQ(run(rejected), echoAndVerdict(rejected, false));
}

TEST(LineLoop, EveryLineIsDecidedAfresh) {
  // Groups this deep are decided through a table of the line's groups, which
  // must not be taken for the groups of the next line.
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
  const Output out;
  EXPECT_EQ(driver::echoAndDecideLines(input, out.file(), noteTheLine).kind,
            driver::Outcome::Kind::complete);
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
        const Output out;
        EXPECT_EQ(
            driver::echoAndDecideLines(input, out.file(), recognizer::inLanguage, blockSize).kind,
            driver::Outcome::Kind::complete);
        EXPECT_EQ(out.written(), whole);
      }
    }
  }
}

TEST(LineLoop, LineEndsOnABlockBoundary) {
  const std::string head(block - 1, 'x');
  // The carriage return ends one block and the line feed begins the next.
  EXPECT_EQ(run(head + "\r\nq"), echoAndVerdict(head, true) + echoAndVerdict("q", true));
  // The line feed is the last byte of the first block.
  EXPECT_EQ(run(head + "\n"), echoAndVerdict(head, true) + echoAndVerdict("", true));
  // A carriage return not followed by a line feed stays, even at a boundary.
  EXPECT_EQ(run(head + "\r"), echoAndVerdict(head + "\r", false));
}

TEST(LineLoop, EndOfContentByteInALaterBlock) {
  const std::string head(block + 3, 'k');
  EXPECT_EQ(run(head + "\x1A"
                       "after\nmore"),
            echoAndVerdict(head, true));
  EXPECT_EQ(run(head + "\n\x1A\n"), echoAndVerdict(head, true) + echoAndVerdict("", true));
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
      writtenBeforeRead_.push_back(out_->written());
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
  const Output out;
  ScriptedInput input({"a=b\n", "a+", "\n", "c"}, 0, &out);
  EXPECT_EQ(driver::echoAndDecideLines(input, out.file(), recognizer::inLanguage).kind,
            driver::Outcome::Kind::complete);
  const std::string first = echoAndVerdict("a=b", true);
  const std::string second = first + echoAndVerdict("a+", false);
  EXPECT_EQ(input.writtenBeforeRead(), (std::vector<std::string>{first, first, second, second}));
  EXPECT_EQ(out.written(), second + echoAndVerdict("c", true));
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
    const Output out;
    const driver::Outcome outcome =
        driver::echoAndDecideLines(input, out.file(), recognizer::inLanguage);
    EXPECT_EQ(outcome.kind, driver::Outcome::Kind::readFailed);
    EXPECT_EQ(outcome.error, EIO);
    EXPECT_EQ(outcome.line, c.line);
    EXPECT_TRUE(out.written() == c.written);
  }
}

// An output that fails on cue: it takes every byte written to it up to
// failAt, where one write takes only the bytes before it and fails with
// error, or with errno as it was when error is 0. The writes after it are
// taken again, so that a loop that wrote on after a failure shows it. Its
// close fails with EIO when closeFails.
struct Script {
  std::size_t failAt = std::string::npos;
  int error = ENOSPC;
  bool closeFails = false;
  bool failed = false;
  std::string written;
};

// A stream on a script, as glibc's fopencookie makes it; other C libraries
// have none.
#ifdef __GLIBC__
constexpr bool scriptedStreams = true;

ssize_t writeScripted(void* cookie, const char* bytes, std::size_t size) {
  Script& script = *static_cast<Script*>(cookie);
  std::size_t taken = size;
  if (!script.failed && script.written.size() + size > script.failAt) {
    script.failed = true;
    taken = script.failAt - script.written.size();
    if (script.error != 0) {
      errno = script.error;
    }
  }
  script.written.append(bytes, taken);
  return static_cast<ssize_t>(taken);
}

int closeScripted(void* cookie) {
  if (static_cast<Script*>(cookie)->closeFails) {
    errno = EIO;
    return -1;
  }
  return 0;
}

// Buffered as buffering says: _IONBF, _IOLBF or _IOFBF.
std::FILE* openScripted(Script& script, int buffering) {
  std::FILE* stream = fopencookie(&script, "w", {nullptr, writeScripted, nullptr, closeScripted});
  if (stream != nullptr) {
    std::setvbuf(stream, nullptr, buffering, BUFSIZ);
  }
  return stream;
}
#else
constexpr bool scriptedStreams = false;

std::FILE* openScripted(Script& /*script*/, int /*buffering*/) { return nullptr; }
#endif

struct FailedWrite {
  const char* what;
  int buffering;
  const char* failsAt;  // the write fails at the first byte of this in the output
  int error;            // with this errno, or 0 for none
  int reported;         // the error the loop gives for it
};

TEST(LineLoop, AFailedWriteEndsTheRunWhereItFailed) {
  if (!scriptedStreams) {
    GTEST_SKIP() << "no stream that fails on cue in this C library";
  }
  const std::string whole = echoAndVerdict("a=b", true) + echoAndVerdict("a+", false);
  const std::vector<FailedWrite> cases = {
      // Each piece of an output line is a write of its own.
      {"in the head of an echo", _IONBF, "read from file: a=b", ENOSPC, ENOSPC},
      {"in the line of an echo", _IONBF, "=b\nThe", ENOSPC, ENOSPC},
      {"at the line feed of an echo", _IONBF, "\nThe", ENOSPC, ENOSPC},
      {"in the tail of a verdict", _IONBF, "in the language", ENOSPC, ENOSPC},
      // A stream may fail without saying why: not with what errno held
      // from before.
      {"with no error number", _IONBF, "=b\nThe", 0, EIO},
      // As on a terminal: fwrite flushes at the line feed, and only the error
      // indicator keeps that flush's failure.
      {"line-buffered, in the line of an echo", _IOLBF, "+\nThe", ENOSPC, ENOSPC},
      {"line-buffered, in the head of a verdict", _IOLBF, "string \"a+", ENOSPC, ENOSPC},
      // The flush after the line fails.
      {"fully buffered, in the tail of a verdict", _IOFBF, "not in", ENOSPC, ENOSPC},
  };
  for (const FailedWrite& c : cases) {
    SCOPED_TRACE(c.what);
    Script script;
    script.failAt = whole.find(c.failsAt);
    script.error = c.error;
    std::FILE* out = openScripted(script, c.buffering);
    ASSERT_NE(out, nullptr);
    test_support::ContentInput input("a=b\na+");
    errno = EDOM;  // left by something before the loop
    const driver::Outcome outcome = driver::echoAndDecideLines(input, out, recognizer::inLanguage);
    std::fclose(out);
    EXPECT_EQ(outcome.kind, driver::Outcome::Kind::writeFailed);
    EXPECT_EQ(outcome.error, c.reported);
    EXPECT_EQ(script.written, whole.substr(0, script.failAt));
  }
}

struct Close {
  const char* what;
  int status;        // of the run until then
  bool writeFailed;  // a write failed, and no call said so
  bool closeFails;
  int exitStatus;
  bool told;  // one line on standard error says why
};

TEST(Program, AnOutputThatCannotBeClosedIsAFailedWrite) {
  if (!scriptedStreams) {
    GTEST_SKIP() << "no stream that fails on cue in this C library";
  }
  const std::vector<Close> cases = {
      {"complete", 0, false, false, 0, false},
      {"complete, then the close fails", 0, false, true, 2, true},
      {"input.txt not opened, then the close fails", 1, false, true, 2, true},
      {"read error, then the close fails", 3, false, true, 2, true},
      {"complete, but a write failed unseen", 0, true, false, 2, true},
      // The failed write was told already.
      {"failed write, then the close fails", 2, false, true, 2, false},
  };
  for (const Close& c : cases) {
    SCOPED_TRACE(c.what);
    Script script;
    script.closeFails = c.closeFails;
    if (c.writeFailed) {
      script.failAt = 0;
    }
    std::FILE* out = openScripted(script, _IONBF);
    ASSERT_NE(out, nullptr);
    if (c.writeFailed) {
      std::fputc('x', out);
    }
    testing::internal::CaptureStderr();
    const int status = driver::closeOutput(out, "recognize", c.status);
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, c.exitStatus);
    EXPECT_EQ(told, c.told ? "recognize: cannot write standard output: Input/output error\n" : "");
  }
}

// Decide lines as the program does, but cannot hold what the second one
// needs: the memory for it, or more than a vector's max_size().
int linesDecided = 0;

bool noMemoryForTheSecondLine() {
  if (++linesDecided == 2) {
    throw std::bad_alloc();
  }
  return recognizer::inLanguage();
}

bool tooLongAVectorForTheSecondLine() {
  if (++linesDecided == 2) {
    throw std::length_error("vector::_M_default_append");
  }
  return recognizer::inLanguage();
}

TEST(LineLoop, ALineThatCannotBeDecidedEndsTheRunAfterItsEcho) {
  const std::pair<const char*, driver::Decide> cases[] = {
      {"bad_alloc", noMemoryForTheSecondLine}, {"length_error", tooLongAVectorForTheSecondLine}};
  for (const auto& [what, decide] : cases) {
    SCOPED_TRACE(what);
    linesDecided = 0;
    const Output out;
    test_support::ContentInput input("a=b\n(((a)))\nc\n");
    const driver::Outcome outcome = driver::echoAndDecideLines(input, out.file(), decide);
    EXPECT_EQ(outcome.kind, driver::Outcome::Kind::decideFailed);
    EXPECT_EQ(outcome.line, 2U);
    EXPECT_EQ(out.written(), echoAndVerdict("a=b", true) + "String read from file: (((a)))\n");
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
  EXPECT_DEATH(
      {
        OverfullInput input;
        const Output out;
        driver::echoAndDecideLines(input, out.file(), recognizer::inLanguage, 8);
      },
      "^recognize: internal error at driver/lines.cpp:[0-9]+: a read gave more bytes than were "
      "asked for\n");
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
