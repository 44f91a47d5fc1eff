#include "driver/lines.hpp"

#include <cassert>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "recognizer/check.hpp"
#include "recognizer/recognizer.hpp"

namespace driver {

namespace {

constexpr char endOfContent = '\x1A';

// Left uninitialized, as make_unique would not: the read fills it.
std::unique_ptr<char[]> newBlock(std::size_t size) {
  return std::unique_ptr<char[]>(new char[size]);  // NOLINT(modernize-make-unique)
}

// The blocks of a line longer than what was left of its first block, kept
// as they were read so that the bytes are not copied while the line grows.
struct Pieces {
  std::vector<std::unique_ptr<char[]>> blocks;  // whole blocks
  std::size_t firstOffset = 0;                  // where the line begins in the first
};

// Splits the content into lines. It reads in blocks and splits them with
// memchr; a line that lies in one block is copied once into the string it is
// given, a longer one is gathered in pieces first. A read may give less than
// asked (a pipe gives what has been written so far): the block then fills up
// over several reads, and a line is handed out as soon as its line feed is
// there.
class LineReader {
 public:
  enum class Read { line, end, failed };

  // Reads input in blocks of blockSize bytes.
  LineReader(Input& input, std::size_t blockSize) : input_(input), blockSize_(blockSize) {
    // An empty block would be full before every read, and never read into.
    RECOGNIZE_CHECK(blockSize > 0, "the line reader's block size is 0");
  }

  // Puts the next line into line, without its line end.
  Read next(std::string& line);

  // Why next() failed: a read error, or a line that could not be held.
  [[nodiscard]] const Outcome& failure() const { return failure_; }

  // The number of the line next() last read or tried to read, from 1.
  [[nodiscard]] std::uint64_t lineNumber() const { return lineNumber_; }

 private:
  Read gather(std::string& line);
  void take(const char* lineFeed, Pieces& pieces, std::string& line);
  void keepFullBlock(Pieces& pieces);
  bool readMore();

  Input& input_;
  const std::size_t blockSize_;
  std::unique_ptr<char[]> block_;
  std::size_t begin_ = 0;      // the first byte of the line being read
  std::size_t scanned_ = 0;    // from begin_ to here, no line feed
  std::size_t end_ = 0;        // one past the last byte read
  bool contentEnded_ = false;  // nothing follows what is in the block
  bool lastLineRead_ = false;
  std::uint64_t lineNumber_ = 0;
  Outcome failure_;
};

// Makes line the pieces, each a block of blockSize bytes, followed by the
// tail, holding it only once.
void assemble(Pieces& pieces, std::size_t blockSize, const char* tail, std::size_t tailLength,
              std::string& line) {
  if (pieces.blocks.empty()) {
    if (line.capacity() > 2 * blockSize) {
      std::string().swap(line);  // keep no long line's storage for short ones
    }
    line.assign(tail, tailLength);
    return;
  }
  // Free each piece as soon as it is copied: the peak is twice the line.
  std::string().swap(line);
  line.reserve(pieces.blocks.size() * blockSize - pieces.firstOffset + tailLength);
  std::size_t offset = pieces.firstOffset;
  for (std::unique_ptr<char[]>& piece : pieces.blocks) {
    line.append(piece.get() + offset, blockSize - offset);
    piece.reset();
    offset = 0;
  }
  line.append(tail, tailLength);
}

LineReader::Read LineReader::next(std::string& line) {
  if (lastLineRead_) {
    return Read::end;
  }
  ++lineNumber_;
  try {
    return gather(line);
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
    // Longer than a string can be: max_size() is 1 GiB on a 32-bit host.
  }
  failure_ = {Outcome::Kind::lineTooLarge, 0, lineNumber_};
  return Read::failed;
}

LineReader::Read LineReader::gather(std::string& line) {
  if (!block_) {
    block_ = newBlock(blockSize_);
  }
  Pieces pieces;
  for (;;) {
    assert(begin_ <= scanned_ && scanned_ <= end_ && end_ <= blockSize_);
    const auto* const lineFeed =
        static_cast<const char*>(std::memchr(block_.get() + scanned_, '\n', end_ - scanned_));
    if (lineFeed != nullptr || contentEnded_) {
      take(lineFeed, pieces, line);
      return Read::line;
    }
    scanned_ = end_;
    if (end_ == blockSize_) {
      keepFullBlock(pieces);
    }
    if (!readMore()) {
      return Read::failed;
    }
  }
}

// Makes the line end at lineFeed, or at the end of the content.
void LineReader::take(const char* lineFeed, Pieces& pieces, std::string& line) {
  const char* const begin = block_.get() + begin_;
  const char* const stop = lineFeed != nullptr ? lineFeed : block_.get() + end_;
  assert(begin <= stop);
  assemble(pieces, blockSize_, begin, static_cast<std::size_t>(stop - begin), line);
  begin_ = static_cast<std::size_t>(stop - block_.get());
  if (lineFeed != nullptr) {
    ++begin_;
    // A carriage return right before the line feed belongs to the line end.
    if (!line.empty() && line.back() == '\r') {
      line.pop_back();
    }
  } else {
    lastLineRead_ = true;
  }
  scanned_ = begin_;
}

// Starts the block afresh, keeping what it holds of the line as a piece.
void LineReader::keepFullBlock(Pieces& pieces) {
  if (begin_ < end_) {
    if (pieces.blocks.empty()) {
      pieces.firstOffset = begin_;
    }
    pieces.blocks.push_back(std::move(block_));
    block_ = newBlock(blockSize_);
  }
  begin_ = scanned_ = end_ = 0;
}

// Reads into the rest of the block; false on a read error.
bool LineReader::readMore() {
  // Every byte is scanned once: all that was read before has been.
  assert(scanned_ == end_);
  assert(end_ < blockSize_ && !contentEnded_);
  char* const destination = block_.get() + end_;
  const std::size_t room = blockSize_ - end_;
  const ReadResult got = input_.read(destination, room);
  // More than asked for would have been written past the block.
  RECOGNIZE_CHECK(got.size <= room, "a read gave more bytes than were asked for");
  if (got.size == 0) {
    if (got.error != 0) {
      failure_ = {Outcome::Kind::readFailed, got.error, lineNumber_};
      return false;
    }
    contentEnded_ = true;
  } else {
    std::size_t size = got.size;
    if (const void* found = std::memchr(destination, endOfContent, size)) {
      size = static_cast<std::size_t>(static_cast<const char*>(found) - destination);
      contentEnded_ = true;
    }
    end_ += size;
  }
  // A read that gives nothing ends the content, so the next scan has bytes
  // to look at, or the line ends.
  assert(end_ > scanned_ || contentEnded_);
  return true;
}

// Writes head, line and tail as one output line, and flushes it; false when
// a write failed, with errno telling why. A line-buffered stream (a terminal)
// flushes at the line feed inside fwrite, which counts every byte as written
// even when that flush failed; the fflush after it has nothing left to write.
// Only the stream's error indicator keeps such a failure.
bool writeLine(std::FILE* out, std::string_view head, std::string_view line,
               std::string_view tail) {
  errno = 0;
  return std::fwrite(head.data(), 1, head.size(), out) == head.size() &&
         std::fwrite(line.data(), 1, line.size(), out) == line.size() &&
         std::fwrite(tail.data(), 1, tail.size(), out) == tail.size() && std::fflush(out) == 0 &&
         std::ferror(out) == 0;
}

Outcome failedWrite() { return {Outcome::Kind::writeFailed, errno != 0 ? errno : EIO, 0}; }

bool writeEcho(std::FILE* out, std::string_view line) {
  return writeLine(out, "String read from file: ", line, "\n");
}

bool writeVerdict(std::FILE* out, std::string_view line, bool inLanguage) {
  // Both ends as views of known length: a choice between two pointers would
  // be measured by strlen on every line.
  constexpr std::string_view inTail = "\" is in the language.\n";
  constexpr std::string_view notInTail = "\" is not in the language.\n";
  return writeLine(out, "The string \"", line, inLanguage ? inTail : notInTail);
}

}  // namespace

Outcome echoAndDecideLines(Input& input, std::FILE* out, Decide decide, std::size_t blockSize) {
  // The recognizer decides the line it shares, so that is where each line goes.
  std::string& line = recognizer::inputLine;
  LineReader lines(input, blockSize);
  for (LineReader::Read read = lines.next(line); read != LineReader::Read::end;
       read = lines.next(line)) {
    if (read == LineReader::Read::failed) {
      return lines.failure();
    }
    if (!writeEcho(out, line)) {
      return failedWrite();
    }
    // Deep groups need a table as large as the line, which may be more than
    // the memory or than a vector's max_size().
    bool decided = false;
    try {
      decided = decide();
    } catch (const std::bad_alloc&) {
      return {Outcome::Kind::decideFailed, 0, lines.lineNumber()};
    } catch (const std::length_error&) {
      return {Outcome::Kind::decideFailed, 0, lines.lineNumber()};
    }
    if (!writeVerdict(out, line, decided)) {
      return failedWrite();
    }
  }
  return {};
}

}  // namespace driver
