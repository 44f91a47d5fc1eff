#include "driver/lines.hpp"

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "recognizer/recognizer.hpp"

namespace driver {

namespace {

// The content is read in blocks and split with memchr; a line that lies in
// one block is copied once into inputLine, a longer one is gathered in pieces
// first, so that it is never copied while it grows.
constexpr std::size_t blockSize = std::size_t{1} << 20;
constexpr char endOfContent = '\x1A';

std::unique_ptr<char[]> block;
std::size_t blockBegin = 0;  // first byte not yet taken
std::size_t blockEnd = 0;    // one past the last byte read
bool contentEnded = false;   // nothing follows what is in the block

// Left uninitialized, as make_unique would not: the read fills it.
std::unique_ptr<char[]> newBlock() {
  return std::unique_ptr<char[]>(new char[blockSize]);  // NOLINT(modernize-make-unique)
}

void refill(std::istream& inFile) {
  blockBegin = 0;
  inFile.read(block.get(), static_cast<std::streamsize>(blockSize));
  blockEnd = static_cast<std::size_t>(inFile.gcount());
  // A short read is the end of the file; a read error counts as one.
  contentEnded = blockEnd < blockSize;
  if (const void* found = std::memchr(block.get(), endOfContent, blockEnd)) {
    blockEnd = static_cast<std::size_t>(static_cast<const char*>(found) - block.get());
    contentEnded = true;
  }
}

// Makes inputLine the pieces followed by the tail, holding it only once. The
// pieces are whole blocks, the first of them from firstOffset on.
void assemble(std::vector<std::unique_ptr<char[]>>& pieces, std::size_t firstOffset,
              const char* tail, std::size_t tailLength) {
  std::string& line = recognizer::inputLine;
  if (pieces.empty()) {
    if (line.capacity() > 2 * blockSize) {
      std::string().swap(line);  // keep no long line's storage for short ones
    }
    line.assign(tail, tailLength);
    return;
  }
  // Free each piece as soon as it is copied: the peak is twice the line.
  std::string().swap(line);
  line.reserve(pieces.size() * blockSize - firstOffset + tailLength);
  std::size_t offset = firstOffset;
  for (std::unique_ptr<char[]>& piece : pieces) {
    line.append(piece.get() + offset, blockSize - offset);
    piece.reset();
    offset = 0;
  }
  line.append(tail, tailLength);
}

// Writes head, the line and tail as one output line, and flushes it; false
// when the write or the flush failed, with errno telling why.
bool writeLine(std::FILE* out, std::string_view head, std::string_view tail) {
  const std::string& line = recognizer::inputLine;
  errno = 0;
  return std::fwrite(head.data(), 1, head.size(), out) == head.size() &&
         std::fwrite(line.data(), 1, line.size(), out) == line.size() &&
         std::fwrite(tail.data(), 1, tail.size(), out) == tail.size() && std::fflush(out) == 0;
}

int writeError() { return errno != 0 ? errno : EIO; }

void startReading() {
  if (!block) {
    block = newBlock();
  }
  blockBegin = 0;
  blockEnd = 0;
  contentEnded = false;
}

// Reads the next line into recognizer::inputLine, without its line end.
// Returns false when that line was the last one of the content.
bool readLine(std::istream& inFile) {
  // A line longer than what is left of the block keeps each full block as a
  // piece and goes on in a fresh one, so the bytes are not copied until the
  // line is complete.
  std::vector<std::unique_ptr<char[]>> pieces;
  std::size_t firstOffset = 0;
  for (;;) {
    const char* const begin = block.get() + blockBegin;
    const std::size_t available = blockEnd - blockBegin;
    const auto* const lineFeed = static_cast<const char*>(std::memchr(begin, '\n', available));
    if (lineFeed != nullptr || contentEnded) {
      const std::size_t taken =
          lineFeed != nullptr ? static_cast<std::size_t>(lineFeed - begin) : available;
      blockBegin += lineFeed != nullptr ? taken + 1 : taken;
      assemble(pieces, firstOffset, begin, taken);
      std::string& line = recognizer::inputLine;
      // A carriage return right before the line feed belongs to the line end.
      if (lineFeed != nullptr && !line.empty() && line.back() == '\r') {
        line.pop_back();
      }
      return lineFeed != nullptr;
    }
    if (available != 0) {
      if (pieces.empty()) {
        firstOffset = blockBegin;
      }
      pieces.push_back(std::move(block));
      block = newBlock();
    }
    refill(inFile);
  }
}

bool writeEcho(std::FILE* out) { return writeLine(out, "String read from file: ", "\n"); }

bool writeVerdict(std::FILE* out, bool inLanguage) {
  return writeLine(out, "The string \"",
                   inLanguage ? "\" is in the language.\n" : "\" is not in the language.\n");
}

}  // namespace

bool inLanguage() {
  recognizer::cursor = 0;
  recognizer::startLine();
  return recognizer::assignment() && recognizer::cursor == recognizer::inputLine.size();
}

int writeLines(std::istream& inFile, std::FILE* out, Decide decide) {
  startReading();
  bool moreLines = true;
  while (moreLines) {
    moreLines = readLine(inFile);
    if (!writeEcho(out) || !writeVerdict(out, decide())) {
      return writeError();
    }
  }
  return 0;
}

}  // namespace driver
