// The bytes of a line as the rules see them: what each byte can stand for,
// and where a run of letters or of digits ends. A std::string keeps a NUL
// after its last byte, and NUL stands for nothing, so every run ends there
// without a test of the length.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

// Inlining is steered where it pays, with attributes that only GCC and clang
// know; other compilers would warn about them.
#if defined(__GNUC__)
#define RECOGNIZE_NOINLINE [[gnu::noinline]]
#define RECOGNIZE_INLINE [[gnu::always_inline]] inline
#else
#define RECOGNIZE_NOINLINE
#define RECOGNIZE_INLINE inline
#endif

namespace recognizer::bytes {

// One bit for each test the rules make, as in the character table of a C
// library's <ctype.h>: a test is one load and one bit. A byte of 0x80 or
// above, NUL and every byte the grammar does not name have no bit.
enum Class : unsigned char {
  letter = 1U << 0U,          // "a" to "z"
  digit = 1U << 1U,           // "0" to "9"
  unaryOperator = 1U << 2U,   // "+" "-" "!"
  additive = 1U << 3U,        // "+" "-"
  multiplicative = 1U << 4U,  // "*" "/"
  power = 1U << 5U,           // "^"
};

struct ClassTable {
  unsigned char of[256];
};

inline constexpr ClassTable classTable = [] {
  ClassTable table{};
  for (unsigned c = 'a'; c <= 'z'; ++c) {
    table.of[c] |= letter;
  }
  for (unsigned c = '0'; c <= '9'; ++c) {
    table.of[c] |= digit;
  }
  table.of[static_cast<unsigned char>('+')] |= unaryOperator | additive;
  table.of[static_cast<unsigned char>('-')] |= unaryOperator | additive;
  table.of[static_cast<unsigned char>('!')] |= unaryOperator;
  table.of[static_cast<unsigned char>('*')] |= multiplicative;
  table.of[static_cast<unsigned char>('/')] |= multiplicative;
  table.of[static_cast<unsigned char>('^')] |= power;
  return table;
}();

// The rules rely on two properties of the table. The operators of the three
// binary rules share no byte, so that no chain takes another's operator;
// and NUL stands for nothing, so that every run ends at the NUL after the
// line.
constexpr bool operatorsApart() {
  bool apart = true;
  for (const unsigned char classes : classTable.of) {
    const unsigned operators = classes & (additive | multiplicative | power);
    apart = apart && (operators & (operators - 1U)) == 0;  // one bit at most
  }
  return apart;
}
static_assert(operatorsApart(), "a byte is the operator of two binary rules");
static_assert(classTable.of[0] == 0, "NUL is of a class");

// Whether byte is of any of classes.
constexpr bool is(unsigned char byte, unsigned char classes) {
  return (classTable.of[byte] & classes) != 0;
}

// The bytes of a run, as a class and as a range.
struct Letters {
  static constexpr unsigned char bit = letter;
  static constexpr unsigned char low = 'a';
  static constexpr unsigned char high = 'z';
};
struct Digits {
  static constexpr unsigned char bit = digit;
  static constexpr unsigned char low = '0';
  static constexpr unsigned char high = '9';
};

// Tells where a run that has reached index ends. It serves runs longer than
// sixteen bytes: it tests two words of eight bytes at a time while sixteen
// bytes of the line are left, then byte by byte.
template <typename Run>
RECOGNIZE_NOINLINE std::size_t endOfLongRun(const std::string& text, std::size_t index) {
  const auto* const line = reinterpret_cast<const unsigned char*>(text.data());
  constexpr std::uint64_t ones = 0x0101010101010101;
  constexpr std::uint64_t highBits = ones * 0x80;
  // On the low seven bits of a byte, adding these sets the high bit exactly
  // when the byte is at least low, or above high.
  constexpr std::uint64_t reachesLow = ones * (0x80U - Run::low);
  constexpr std::uint64_t passesHigh = ones * (0x80U - Run::high - 1U);
  const auto outside = [](std::uint64_t word) {
    const std::uint64_t lowBits = word & ~highBits;
    return ((~(lowBits + reachesLow) | (lowBits + passesHigh) | word) & highBits) != 0;
  };
  while (text.size() - index >= 2 * sizeof(std::uint64_t)) {
    std::uint64_t words[2];
    std::memcpy(words, line + index, sizeof words);
    if (outside(words[0]) || outside(words[1])) {
      break;  // the run ends among these sixteen bytes
    }
    index += sizeof words;
  }
  while (is(line[index], Run::bit)) {
    ++index;
  }
  return index;
}

// Tells where the run that starts at index ends. Most runs are short, so
// their first bytes are tested one at a time, at offsets that the compiler
// folds into the loads.
template <typename Run>
RECOGNIZE_INLINE std::size_t endOfRun(const std::string& text, std::size_t index) {
  const auto* const line = reinterpret_cast<const unsigned char*>(text.data());
  for (std::size_t offset = 0; offset < 16; ++offset) {
    if (!is(line[index + offset], Run::bit)) {
      return index + offset;
    }
  }
  return endOfLongRun<Run>(text, index + 16);
}

}  // namespace recognizer::bytes
