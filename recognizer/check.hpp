// Checks that stay in every build, for rules whose breach would make the
// program loop, or read or write outside its memory, where an assert would
// be gone in Release. A broken rule stops the program with one line on
// standard error that names it and where it was checked, rather than a bare
// "Aborted".
#pragma once

namespace recognizer {

// Writes that the rule what, checked at file and line, is broken, and ends
// the program at once.
[[noreturn]] void stopOnBrokenRule(const char* what, const char* file, int line) noexcept;

}  // namespace recognizer

// Stops the program, in every build, unless rule holds; what says what broke.
#define RECOGNIZE_CHECK(rule, what)               \
  (static_cast<bool>(rule) ? static_cast<void>(0) \
                           : ::recognizer::stopOnBrokenRule(what, __FILE__, __LINE__))
