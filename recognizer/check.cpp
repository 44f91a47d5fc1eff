/*
 * Names the broken rule on standard error before abort, which runs no destructors.
 */
#include "recognizer/check.hpp"

#include <cstdio>
#include <cstdlib>

namespace recognizer {

void stopOnBrokenRule(const char* what, const char* file, int line) noexcept {
  std::fprintf(stderr, "recognize: internal error at %s:%d: %s\n", file, line, what);
  std::abort();
}

}  // namespace recognizer
