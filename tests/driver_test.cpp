// The line loop on contents that no small fixture shows: lines and line ends
// that cross the boundaries of the blocks the content is read in.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>

#include "driver/lines.hpp"

namespace {

constexpr std::size_t block = std::size_t{1} << 20;  // the loop's read size

std::string run(const std::string& content) {
  std::istringstream in(content);
  std::FILE* out = std::tmpfile();
  EXPECT_NE(out, nullptr);
  EXPECT_EQ(driver::writeLines(in, out, driver::inLanguage), 0);
  std::string written(static_cast<std::size_t>(std::ftell(out)), '\0');
  std::rewind(out);
  EXPECT_EQ(std::fread(written.data(), 1, written.size(), out), written.size());
  std::fclose(out);
  return written;
}

std::string expected(const std::string& line, bool accepted) {
  return "String read from file: " + line + "\nThe string \"" + line + "\" is " +
         (accepted ? "" : "not ") + "in the language.\n";
}

TEST(LineLoop, LinesAcrossBlocks) {
  const std::string longLine(3 * block + 17, 'a');
  EXPECT_EQ(run(longLine), expected(longLine, true));
  EXPECT_EQ(run("b\n" + longLine + "\n1"),
            expected("b", true) + expected(longLine, true) + expected("1", true));
  const std::string exact(block, 'z');  // the content ends with the first block
  EXPECT_EQ(run(exact), expected(exact, true));
  const std::string rejected = std::string(block + 5, '5') + "A" + std::string(block, '5');
  EXPECT_EQ(run(rejected), expected(rejected, false));
}

TEST(LineLoop, LineEndsOnABlockBoundary) {
  const std::string head(block - 1, 'x');
  // The carriage return ends one block and the line feed begins the next.
  EXPECT_EQ(run(head + "\r\nq"), expected(head, true) + expected("q", true));
  // The line feed is the last byte of the first block.
  EXPECT_EQ(run(head + "\n"), expected(head, true) + expected("", true));
  // A carriage return not followed by a line feed stays, even at a boundary.
  EXPECT_EQ(run(head + "\r"), expected(head + "\r", false));
}

TEST(LineLoop, EndOfContentByteInALaterBlock) {
  const std::string head(block + 3, 'k');
  EXPECT_EQ(run(head + "\x1A"
                       "after\nmore"),
            expected(head, true));
  EXPECT_EQ(run(head + "\n\x1A\n"), expected(head, true) + expected("", true));
}

}  // namespace
