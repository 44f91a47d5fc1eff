// pegtl_baseline: recognize's program with the grammar written as PEGTL
// rules, for comparing speed. It runs the driver's own line loop, so the two
// differ only in how a line is decided.
#include <string>
#include <tao/pegtl.hpp>

#include "driver/program.hpp"
#include "recognizer/recognizer.hpp"

namespace grammar {

namespace pegtl = tao::pegtl;

struct assignment;

// The empty identifier stands only at the end of the line.
struct identifier : pegtl::sor<pegtl::plus<pegtl::range<'a', 'z'>>, pegtl::eof> {};
struct integer : pegtl::plus<pegtl::range<'0', '9'>> {};
struct unaryOperator : pegtl::one<'+', '-', '!'> {};

// Every binary operator, "=" and "(" must be followed by something.
struct more : pegtl::not_at<pegtl::eof> {};

struct group : pegtl::seq<pegtl::one<'('>, more, assignment, pegtl::one<')'>> {};
struct primary : pegtl::sor<identifier, integer, pegtl::seq<unaryOperator, identifier>,
                            pegtl::seq<unaryOperator, integer>, group> {};

// x = y [op x] is y {op y} once a failed tail leaves the input where y ended,
// and the loop needs no stack for long chains.
template <typename Operand, typename Operator>
struct chain : pegtl::seq<Operand, pegtl::star<Operator, more, Operand>> {};

struct factor : chain<primary, pegtl::one<'^'>> {};
struct term : chain<factor, pegtl::one<'*', '/'>> {};
struct expression : chain<term, pegtl::one<'+', '-'>> {};
struct assignment
    : pegtl::sor<pegtl::seq<identifier, pegtl::one<'='>, more, expression>, expression> {};

struct line : pegtl::seq<assignment, pegtl::eof> {};

bool inLanguage(const std::string& text) {
  pegtl::memory_input<pegtl::tracking_mode::lazy> input(text.data(), text.size(), "line");
  return pegtl::parse<line>(input);
}

}  // namespace grammar

namespace {

bool pegtlVerdict() { return grammar::inLanguage(recognizer::inputLine); }

}  // namespace

int main() { return driver::runOnInputFile("pegtl_baseline", pegtlVerdict); }
