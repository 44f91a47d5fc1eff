// bare_floor: writes, for every line of input.txt, exactly what recognize
// writes, with nothing else done: read(2) in blocks of 1 MiB, memchr for the
// line feeds, one write(2) per output line composed in one buffer, no stdio,
// no pause. Each verdict comes from a file, as for floor. Timing recognize
// against it shows all that the program adds to the least a run must do.
//
// Usage: bare_floor VERDICTS, where VERDICTS holds one byte per line of
// input.txt, '1' for a line in the language and '0' for one that is not.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace {

constexpr std::size_t block = std::size_t{1} << 20;

// Writes all of bytes to standard output, or ends the program with status 2.
void writeAll(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t wrote = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (wrote < 0 && errno == EINTR) {
      continue;
    }
    if (wrote <= 0) {
      ::_exit(2);
    }
    bytes.remove_prefix(static_cast<std::size_t>(wrote));
  }
}

// Reads the file at path whole, or ends the program with status 3.
std::string readWhole(const char* path) {
  const int file = ::open(path, O_RDONLY);  // NOLINT(cppcoreguidelines-pro-type-vararg)
  if (file < 0) {
    writeAll("bare_floor: cannot open the verdicts\n");
    ::_exit(3);
  }
  std::string bytes;
  char chunk[1 << 16];  // NOLINT(cppcoreguidelines-avoid-c-arrays)
  ssize_t got = 0;
  while ((got = ::read(file, chunk, sizeof chunk)) > 0) {
    bytes.append(chunk, static_cast<std::size_t>(got));
  }
  ::close(file);
  return bytes;
}

std::string verdicts;
std::size_t nextVerdict = 0;
std::string composed;

// Writes the echo and the recorded verdict of one line.
void writeLine(const char* line, std::size_t size) {
  const std::string_view text(line, size);
  composed.assign("String read from file: ").append(text).push_back('\n');
  writeAll(composed);
  if (nextVerdict >= verdicts.size()) {
    ::_exit(3);
  }
  const bool in = verdicts[nextVerdict++] == '1';
  composed.assign("The string \"")
      .append(text)
      .append(in ? "\" is in the language.\n" : "\" is not in the language.\n");
  writeAll(composed);
}

// The bytes read and not yet written as lines. begin: the line being read;
// scanned: no line feed from begin to there; end: one past the bytes read.
struct Content {
  std::size_t capacity = block;
  std::unique_ptr<char[]> data{new char[capacity]};  // NOLINT(modernize-make-unique)
  std::size_t begin = 0;
  std::size_t scanned = 0;
  std::size_t end = 0;
  bool ended = false;

  // Makes room after end: the line being read moves to the front, or, when
  // it fills the buffer, the buffer grows.
  void makeRoom() {
    if (begin > 0) {
      std::memmove(data.get(), data.get() + begin, end - begin);
    } else {
      capacity *= 2;
      auto larger = std::unique_ptr<char[]>(new char[capacity]);  // NOLINT(modernize-make-unique)
      std::memcpy(larger.get(), data.get(), end);
      data = std::move(larger);
    }
    end -= begin;
    scanned -= begin;
    begin = 0;
  }

  // Reads once after end, up to a block; false on a read error.
  bool readMore(int input) {
    ssize_t got = 0;
    do {
      got = ::read(input, data.get() + end, std::min(block, capacity - end));
    } while (got < 0 && errno == EINTR);
    if (got < 0) {
      return false;
    }
    const void* stop = std::memchr(data.get() + end, '\x1A', static_cast<std::size_t>(got));
    if (got == 0 || stop != nullptr) {
      ended = true;
    }
    end = stop != nullptr ? static_cast<std::size_t>(static_cast<const char*>(stop) - data.get())
                          : end + static_cast<std::size_t>(got);
    return true;
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    writeAll("usage: bare_floor VERDICTS\n");
    return 3;
  }
  verdicts = readWhole(argv[1]);
  const int input = ::open("input.txt", O_RDONLY);  // NOLINT(cppcoreguidelines-pro-type-vararg)
  if (input < 0) {
    writeAll("Unable to open input.txt\n");
    return 1;
  }
  Content content;
  for (;;) {
    char* const data = content.data.get();
    const auto* const lineFeed = static_cast<const char*>(
        std::memchr(data + content.scanned, '\n', content.end - content.scanned));
    if (lineFeed != nullptr) {
      std::size_t size = static_cast<std::size_t>(lineFeed - data) - content.begin;
      if (size > 0 && data[content.begin + size - 1] == '\r') {
        --size;
      }
      writeLine(data + content.begin, size);
      content.begin = content.scanned = static_cast<std::size_t>(lineFeed - data) + 1;
      continue;
    }
    if (content.ended) {
      writeLine(data + content.begin, content.end - content.begin);
      return 0;
    }
    content.scanned = content.end;
    if (content.end == content.capacity) {
      content.makeRoom();
    }
    if (!content.readMore(input)) {
      return 3;
    }
  }
}
