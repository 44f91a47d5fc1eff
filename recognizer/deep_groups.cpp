#include "recognizer/deep_groups.hpp"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace recognizer {

DeepGroupSettings deepGroupSettings;

namespace deep {

std::size_t countOpenings(const unsigned char* begin, const unsigned char* end) {
  // Eight bytes at a time: the count sizes the table of a line that may be
  // as long as the memory, and finds the record of a group far from the
  // hint.
  constexpr std::uint64_t ones = 0x0101010101010101;
  constexpr std::uint64_t lowBits = ones * 0x7F;
  constexpr std::uint64_t evenBytes = 0x00FF00FF00FF00FF;
  constexpr std::size_t wordsPerSum = 255;  // what a byte can count
  std::size_t count = 0;
  while (end - begin >= 8) {
    // Each byte of lanes counts the "(" at its place in the words.
    std::uint64_t lanes = 0;
    const std::size_t words = std::min(static_cast<std::size_t>(end - begin) / 8, wordsPerSum);
    assert(words > 0);  // or the loop would not end
    for (const unsigned char* const stop = begin + 8 * words; begin != stop; begin += 8) {
      std::uint64_t word;
      std::memcpy(&word, begin, sizeof word);
      const std::uint64_t x = word ^ (ones * '(');  // a "(" is now a zero byte
      // The high bit of each zero byte, and of no other.
      lanes += (~(((x & lowBits) + lowBits) | x) & ~lowBits) >> 7U;
    }
    // The eight lanes summed: pairwise into four of 16 bits, then those.
    const std::uint64_t pairs = (lanes & evenBytes) + ((lanes >> 8U) & evenBytes);
    count += static_cast<std::size_t>((pairs * 0x0001000100010001) >> 48U);
  }
  for (; begin != end; ++begin) {
    count += *begin == '(' ? 1 : 0;
  }
  return count;
}

}  // namespace deep
}  // namespace recognizer
