// The ways of deciding deep groups that the tests and the recognizer fuzzer
// compare: every one gives the same outcomes.
#pragma once

#include <array>
#include <ostream>

#include "recognizer/deep_groups.hpp"

namespace test_support {

// The program's own first; then every group but the outermost, and every
// group, from the table; and the three again with the wide records of a
// line of 4 GiB or more.
inline constexpr std::array<recognizer::DeepGroupSettings, 6> groupStrategies = {{
    recognizer::DeepGroupSettings{},
    {0, false},
    {1, false},
    {recognizer::DeepGroupSettings{}.nestingLimit, true},
    {0, true},
    {1, true},
}};

}  // namespace test_support

namespace recognizer {

// Prints the setting as a test names it: GoogleTest would print its bytes,
// padding and all, which differ from one run to the next.
inline void PrintTo(const DeepGroupSettings& settings, std::ostream* out) {
  *out << "nesting limit " << settings.nestingLimit
       << (settings.wideRecords ? ", wide records" : "");
}

}  // namespace recognizer
