// The recognizer: one shared line, one shared cursor, and one procedure per
// rule of the grammar. Every procedure takes no arguments, reads inputLine,
// moves cursor, and answers whether its rule matched at the cursor; on
// success the cursor stands after the match, on failure where it was.
//
//   assignment    = identifier "=" expression | expression
//   expression    = term [ ( "+" | "-" ) expression ]
//   term          = factor [ ( "*" | "/" ) term ]
//   factor        = primary [ "^" factor ]
//   primary       = identifier | integer | unaryOperator identifier
//                 | unaryOperator integer | "(" assignment ")"
//   identifier    = letter { letter } | <end of line>
//   integer       = digit { digit }
//   letter        = "a" | "b" | ... | "z"
//   digit         = "0" | "1" | ... | "9"
//   unaryOperator = "+" | "-" | "!"
//
// Alternatives are tried in order and the first that matches is taken. After
// "=", after "(" and after every binary operator the cursor must stand before
// the end of the line, so the empty identifier at the end never completes an
// operator; it does make the empty line and a lone prefix operator sentences.
#pragma once

#include <cstddef>
#include <string>

namespace recognizer {

// The line under recognition, without its line end: bytes, compared as
// unsigned values, with no encoding. A NUL byte is an ordinary byte.
extern std::string inputLine;

// Where the procedures read inputLine: an index that never goes beyond its
// length. A procedure that is called must find it there too.
extern std::size_t cursor;

// Returns the byte of inputLine at index, or NUL at index == inputLine.size().
unsigned char characterAt(std::size_t index);

// Tells whether inputLine is in the language: whether assignment, from the
// start of the line, matches all of it.
bool inLanguage();

// Each runs its rule at cursor, as above, and tells whether it matched.
bool assignment();
bool expression();
bool term();
bool factor();
bool primary();
bool identifier();
bool integer();
bool letter();
bool digit();
bool unaryOperator();

}  // namespace recognizer
