// The nesting limits that the tests and the recognizer fuzzer compare: every
// one gives the same outcomes.
#pragma once

#include <array>
#include <cstddef>

#include "recognizer/groups.hpp"

namespace test_support {

// The program's own first, where groups nest as far as a call stack takes
// them; then every group but the outermost, and every group, decided by the
// group automaton.
inline constexpr std::array<std::size_t, 3> nestingLimits = {recognizer::programNestingLimit, 1, 0};

}  // namespace test_support
