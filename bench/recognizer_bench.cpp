// Time to decide one line, per shape of line, over line lengths from 1 KiB to
// 16 MiB. Each shape should scale linearly: the Big-O row of each family
// should read N, and bytes per second should stay flat as lines grow.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <random>
#include <string>

#include "recognizer/recognizer.hpp"

namespace {

constexpr std::int64_t shortestLine = std::int64_t{1} << 10;
constexpr std::int64_t longestLine = std::int64_t{1} << 24;

// Repeats unit until the line is at least length long, then closes it.
std::string repeated(const std::string& unit, std::size_t length, const std::string& close) {
  std::string line;
  line.reserve(length + unit.size() + close.size());
  while (line.size() + close.size() < length) {
    line += unit;
  }
  line += close;
  return line;
}

// Opens, then closes: (((( ... a ... )))) and the like.
std::string nested(const std::string& open, const std::string& middle, char close,
                   std::size_t length) {
  const std::size_t depth =
      length > middle.size() ? (length - middle.size()) / (open.size() + 1) : 0;
  std::string line;
  line.reserve(depth * (open.size() + 1) + middle.size());
  for (std::size_t i = 0; i < depth; ++i) {
    line += open;
  }
  line += middle;
  line.append(depth, close);
  return line;
}

std::string flatGroups(std::size_t length) { return repeated("ab+cd*(e-12)/xy^2+", length, "a"); }
std::string nestedGroups(std::size_t length) { return nested("(", "a", ')', length); }
std::string nestedAssignments(std::size_t length) { return nested("(a=", "b", ')', length); }
std::string sums(std::size_t length) { return repeated("a+", length, "a"); }
std::string products(std::size_t length) { return repeated("a*", length, "a"); }
std::string powers(std::size_t length) { return repeated("a^", length, "a"); }
std::string letters(std::size_t length) { return repeated("x", length, ""); }
std::string digits(std::size_t length) { return repeated("1234567890", length, ""); }

std::string noise(std::size_t length) {
  std::mt19937_64 random(length);
  std::string line(length, '\0');
  for (char& byte : line) {
    byte = static_cast<char>(random() & 0xFF);
  }
  return line;
}

void decideLine(benchmark::State& state, std::string (*make)(std::size_t), bool expected) {
  const std::string line = make(static_cast<std::size_t>(state.range(0)));
  bool inLanguage = false;
  for (auto _ : state) {
    recognizer::inputLine = line;
    inLanguage = recognizer::inLanguage();
    benchmark::DoNotOptimize(inLanguage);
  }
  if (inLanguage != expected) {
    state.SkipWithError("wrong verdict");
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(line.size()));
  state.SetComplexityN(static_cast<std::int64_t>(line.size()));
}

#define LINE_BENCHMARK(name, make, expected)          \
  BENCHMARK_CAPTURE(decideLine, name, make, expected) \
      ->RangeMultiplier(4)                            \
      ->Range(shortestLine, longestLine)              \
      ->Unit(benchmark::kMicrosecond)                 \
      ->Complexity(benchmark::oN)

LINE_BENCHMARK(flat_groups, flatGroups, true);
LINE_BENCHMARK(nested_groups, nestedGroups, true);
LINE_BENCHMARK(nested_assignments, nestedAssignments, true);
LINE_BENCHMARK(sum_chain, sums, true);
LINE_BENCHMARK(product_chain, products, true);
LINE_BENCHMARK(power_chain, powers, true);
LINE_BENCHMARK(identifier_run, letters, true);
LINE_BENCHMARK(integer_run, digits, true);
// Rejected within its first few bytes whatever its length: the constant cost of
// a line, apart from copying it in.
LINE_BENCHMARK(noise, noise, false);

}  // namespace

BENCHMARK_MAIN();
