// floor: writes, for every line of input.txt, exactly what recognize writes,
// through the same reading and writing code, but takes each verdict from a
// file instead of deciding it. Timing it against recognize shows what the
// recognition adds to the whole run.
//
// Usage: floor VERDICTS, where VERDICTS holds one byte per line of input.txt,
// '1' for a line in the language and '0' for one that is not (bench/run-comparison
// makes it from an earlier run of recognize).
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "driver/program.hpp"

namespace {

std::string verdicts;  // one byte a line: '1' in the language, '0' not
std::size_t nextVerdict = 0;
const char* verdictsName = "";

// Decides nothing: the verdict recorded for the next line.
bool recordedVerdict() {
  if (nextVerdict >= verdicts.size()) {
    std::fprintf(stderr, "floor: %s has fewer verdicts than input.txt has lines\n", verdictsName);
    std::exit(3);
  }
  return verdicts[nextVerdict++] == '1';
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: floor VERDICTS\n");
    return 3;
  }
  verdictsName = argv[1];
  std::ifstream verdictFile(verdictsName, std::ios::in | std::ios::binary);
  if (!verdictFile.is_open()) {
    std::fprintf(stderr, "floor: cannot open %s\n", verdictsName);
    return 3;
  }
  // Read whole up front: one byte a line is small beside the lines themselves.
  verdicts.assign(std::istreambuf_iterator<char>(verdictFile), std::istreambuf_iterator<char>());
  return driver::runOnInputFile("floor", recordedVerdict);
}
