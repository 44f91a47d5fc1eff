// recognize: reads input.txt from the working directory and tells, line by
// line, whether each line is a sentence of the grammar in
// recognizer/recognizer.hpp.
//
// Exit status: 0 after a completed run, 1 when input.txt cannot be opened,
// 2 when standard output cannot be written (also when only its close finds
// that), 3 when input.txt cannot be read to its end or one of its lines
// cannot be held in memory.
#include "driver/program.hpp"
#include "recognizer/recognizer.hpp"

int main() { return driver::runOnInputFile("recognize", recognizer::inLanguage); }
