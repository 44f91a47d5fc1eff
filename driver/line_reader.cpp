#include "driver/line_reader.hpp"

#include <cassert>
#include <cstring>
#include <new>
#include <stdexcept>
#include <utility>
#include <vector>

#include "recognizer/check.hpp"

namespace driver {

namespace {

constexpr char endOfContent = '\x1A';

// Left uninitialized, as make_unique would not: the read fills it.
std::unique_ptr<char[]> newBlock(std::size_t size) {
  return std::unique_ptr<char[]>(new char[size]);  // NOLINT(modernize-make-unique)
}

}  // namespace

// The blocks of a line longer than what was left of its first block, kept
// as they were read so that the bytes are not copied while the line grows.
struct LineReader::Pieces {
  std::vector<std::unique_ptr<char[]>> blocks;  // whole blocks
  std::size_t firstOffset = 0;                  // where the line begins in the first
};

LineReader::LineReader(Input& input, std::size_t blockSize, std::size_t lineMost)
    : input_(input), blockSize_(blockSize), lineMost_(lineMost) {
  // An empty block would be full before every read, and never read into.
  RECOGNIZE_CHECK(blockSize > 0, "the line reader's block size is 0");
}

// Makes line the pieces, each a whole block, followed by the tail, holding
// it only once.
void LineReader::assemble(Pieces& pieces, const char* tail, std::size_t tailLength,
                          std::string& line) const {
  const std::size_t length = pieces.blocks.size() * blockSize_ - pieces.firstOffset + tailLength;
  if (length > lineMost_) {
    throw std::length_error("a line longer than the line reader may hold");
  }
  if (pieces.blocks.empty()) {
    if (line.capacity() > 2 * blockSize_) {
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
    line.append(piece.get() + offset, blockSize_ - offset);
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
  assemble(pieces, begin, static_cast<std::size_t>(stop - begin), line);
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

}  // namespace driver
