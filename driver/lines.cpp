#include "driver/lines.hpp"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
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

  // Reads input in blocks of blockSize bytes, lines of up to lineMost.
  LineReader(Input& input, std::size_t blockSize, std::size_t lineMost)
      : input_(input), blockSize_(blockSize), lineMost_(lineMost) {
    // An empty block would be full before every read, and never read into.
    RECOGNIZE_CHECK(blockSize > 0, "the line reader's block size is 0");
  }

  // Puts the next line into line, without its line end.
  Read next(std::string& line);

  // Why next() failed: a read error, or a line that could not be held.
  [[nodiscard]] const LoopResult& failure() const { return failure_; }

  // The number of the line next() last read or tried to read, from 1.
  [[nodiscard]] std::uint64_t lineNumber() const { return lineNumber_; }

 private:
  Read gather(std::string& line);
  void take(const char* lineFeed, Pieces& pieces, std::string& line);
  void keepFullBlock(Pieces& pieces);
  bool readMore();

  Input& input_;
  const std::size_t blockSize_;
  const std::size_t lineMost_;
  std::unique_ptr<char[]> block_;
  std::size_t begin_ = 0;      // the first byte of the line being read
  std::size_t scanned_ = 0;    // from begin_ to here, no line feed
  std::size_t end_ = 0;        // one past the last byte read
  bool contentEnded_ = false;  // nothing follows what is in the block
  bool lastLineRead_ = false;
  std::uint64_t lineNumber_ = 0;
  LoopResult failure_;
};

// Makes line the pieces, each a block of blockSize bytes, followed by the
// tail, holding it only once.
void assemble(Pieces& pieces, std::size_t blockSize, std::size_t lineMost, const char* tail,
              std::size_t tailLength, std::string& line) {
  const std::size_t length = pieces.blocks.size() * blockSize - pieces.firstOffset + tailLength;
  if (length > lineMost) {
    throw std::length_error("a line longer than the line reader may hold");
  }
  if (pieces.blocks.empty()) {
    if (line.capacity() > 2 * blockSize) {
      std::string().swap(line);  // keep no long line's storage for short ones
    }
    line.assign(tail, tailLength);
    return;
  }
  // Free each piece as soon as it is copied: the peak is twice the line.
  std::string().swap(line);
  line.reserve(length);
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
  failure_ = {LoopResult::Kind::lineTooLarge, 0, lineNumber_};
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
  assemble(pieces, blockSize_, lineMost_, begin, static_cast<std::size_t>(stop - begin), line);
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
      failure_ = {LoopResult::Kind::readFailed, got.error, lineNumber_};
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

// A line longer than this is written from its parts, not composed: copying
// it costs more than the system's gathering write of the parts, and would
// hold it twice. Timed on /dev/null, 256 MiB in lines of one length:
// composing is faster up to lines of 8 KiB (by 20 % at 1 KiB), the parts
// from 16 KiB on (by 4 %, and by 8 % at 32 KiB).
constexpr std::size_t composedMost = std::size_t{16} << 10;

// Writes output lines that begin with one head to out, each composed in one
// buffer and handed over in one call, so that the system has the whole line
// at once. The buffer is kept from line to line, the head at its front, and
// grows only for a longer line.
class LineWriter {
 public:
  LineWriter(Output& out, std::string_view head) : out_(out), head_(head) {}

  // Writes the head, line and tail as one output line; returns 0, or the
  // error number of the write that failed. Small enough to be inlined where
  // it is called: each return after the system call costs, as the processor
  // may have lost track of where it returns to.
  int write(std::string_view line, std::string_view tail) {
    const std::size_t size = head_.size() + line.size() + tail.size();
    if (size > capacity_ && !grow(line.size(), size)) {
      return writeParts(line, tail);
    }
    std::memcpy(buffer_.get() + head_.size(), line.data(), line.size());
    std::memcpy(buffer_.get() + head_.size() + line.size(), tail.data(), tail.size());
    std::string_view whole(buffer_.get(), size);
    const WriteResult wrote = out_.write(&whole, 1);
    return wrote.size == size ? 0 : writeAfter(wrote, out_, &whole, 1);
  }

 private:
  bool grow(std::size_t lineSize, std::size_t size);
  int writeParts(std::string_view line, std::string_view tail);

  Output& out_;
  std::string_view head_;
  std::unique_ptr<char[]> buffer_;
  std::size_t capacity_ = 0;
};

// Makes the buffer hold at least size bytes, the head first, for a line of
// lineSize bytes; false, with the buffer as it was, when the line is too
// long to compose or the memory for it cannot be had.
bool LineWriter::grow(std::size_t lineSize, std::size_t size) {
  if (lineSize > composedMost) {
    return false;
  }
  const std::size_t grown = std::max({size, 2 * capacity_, std::size_t{256}});
  std::unique_ptr<char[]> larger(new (std::nothrow) char[grown]);
  if (!larger) {
    return false;
  }
  std::memcpy(larger.get(), head_.data(), head_.size());
  buffer_ = std::move(larger);
  capacity_ = grown;
  return true;
}

// Writes the head, line and tail from where they are, without a copy.
int LineWriter::writeParts(std::string_view line, std::string_view tail) {
  std::string_view parts[] = {head_, line, tail};  // NOLINT(cppcoreguidelines-avoid-c-arrays)
  return writeAll(out_, parts, std::size(parts));
}

LoopResult failedWrite(int error) { return {LoopResult::Kind::writeFailed, error, 0}; }

// Both verdict ends as views of known length: a choice between two pointers
// would be measured by strlen on every line.
constexpr std::string_view inTail = "\" is in the language.\n";
constexpr std::string_view notInTail = "\" is not in the language.\n";

}  // namespace

LoopResult echoAndDecideLines(Input& input, Output& out, Decider decide, std::size_t blockSize,
                              std::size_t lineMost) {
  // The recognizer decides the line it shares, so that is where each line goes.
  std::string& line = recognizer::inputLine;
  LineReader lines(input, blockSize, lineMost);
  LineWriter echoes(out, "String read from file: ");
  LineWriter verdicts(out, "The string \"");
  for (LineReader::Read read = lines.next(line); read != LineReader::Read::end;
       read = lines.next(line)) {
    if (read == LineReader::Read::failed) {
      return lines.failure();
    }
    if (const int error = echoes.write(line, "\n"); error != 0) {
      return failedWrite(error);
    }
    // Deep groups need a table as large as the line, which may be more than
    // the memory or than a vector's max_size().
    bool decided = false;
    try {
      decided = decide();
    } catch (const std::bad_alloc&) {
      return {LoopResult::Kind::decideFailed, 0, lines.lineNumber()};
    } catch (const std::length_error&) {
      return {LoopResult::Kind::decideFailed, 0, lines.lineNumber()};
    }
    if (const int error = verdicts.write(line, decided ? inTail : notInTail); error != 0) {
      return failedWrite(error);
    }
  }
  return {};
}

}  // namespace driver
