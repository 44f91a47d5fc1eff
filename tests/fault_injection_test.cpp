// The real recognize with system calls and allocations that fail, as no file
// or device makes them fail, through tests/fault_injector/fault_injector.cpp,
// preloaded into it: its exit status, its message, and its output up to the
// failure, byte for byte.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/expected_output.hpp"
#include "tests/program_run.hpp"

namespace {

using test_support::echoAndVerdict;

constexpr int runSeconds = RECOGNIZE_RUN_SECONDS;

// The wrapper words that run the program with faults preloaded. The
// sanitizers' runtime must come first among the libraries, which a
// preloaded one is not: the check is turned off, as the injector only
// forwards the calls it does not fail.
std::string withFaults(const std::string& faults) {
  return "env LD_PRELOAD='" RECOGNIZE_FAULT_INJECTOR "' RECOGNIZE_FAULTS='" + faults +
         "' ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0\"";
}

// Why the injector cannot reach the program here; empty when it can.
std::string injectorUnavailable() {
  if (std::string(RECOGNIZE_FAULT_INJECTOR).empty()) {
    return "the fault injector is built for native Linux builds only";
  }
  const test_support::ProgramDirectory directory;
  directory.writeInput("");
  const std::filesystem::path loaded = directory.path() / "loaded";
  static_cast<void>(directory.run(
      runSeconds, withFaults("") + " RECOGNIZE_FAULTS_LOADED='" + loaded.string() + "'"));
  return std::filesystem::exists(loaded)
             ? ""
             : "LD_PRELOAD does not reach the program here: it is linked statically";
}

struct InjectedFault {
  const char* what;
  std::string input;  // of input.txt; no input.txt for the one named noInput
  std::string faults;
  std::string out;
  int status;
  std::string err;
  bool closeTells = false;  // the last line of err, which comes after the pause
};

const std::string cannotWrite = "recognize: cannot write standard output: ";

// A line the program writes from its parts, in one writev, not composed.
const std::string partsLine(20000, 'p');
const std::string twoLines = "a=b\na+";
// Stands for no input.txt at all.
const std::string noInput = "\x1A(none)";

std::vector<InjectedFault> faultCases() {
  const std::string first = echoAndVerdict("a=b", true);
  const std::string both = first + echoAndVerdict("a+", false);
  const std::string firstEcho = "String read from file: a=b\n";
  const std::string partsOut = echoAndVerdict(partsLine, true) + echoAndVerdict("q", true);
  // A line whose output lines need a larger buffer than any before, which
  // cannot be had: they are written from their parts instead. As the
  // first line, the buffer has never grown; as the second, it has. The
  // buffers are of the line, its head and its tail, 24 to 38 bytes more; the
  // string that holds the line, 16 at most.
  const std::string grown(10000, 'g');
  const std::string bufferFault = "new:10020:10040 1 0 fail";
  return {
      // Writes of a composed line.
      {"a write that takes nothing and says nothing", twoLines, "write@1 3 3 zero", first, 2,
       cannotWrite + "Input/output error\n"},
      {"a write that fails", twoLines, "write@1 2 2 errno:28", firstEcho, 2,
       cannotWrite + "No space left on device\n"},
      {"writes of a few bytes each", twoLines, "write@1 1 0 short:5", both, 0, ""},
      {"an interrupted write", twoLines, "write@1 2 2 errno:4", both, 0, ""},
      // Writes of a line from its parts.
      {"a gathering write that takes nothing", (partsLine + "\nq"), "writev@1 2 2 zero",
       "String read from file: " + partsLine + "\n", 2, cannotWrite + "Input/output error\n"},
      {"a gathering write that fails", (partsLine + "\nq"), "writev@1 1 1 errno:5", "", 2,
       cannotWrite + "Input/output error\n"},
      {"gathering writes that take part of a line", (partsLine + "\nq"), "writev@1 1 0 short:7000",
       partsOut, 0, ""},
      // A full output: the write says EAGAIN, and the wait for room fails, is
      // interrupted, or finds room.
      {"a wait for room that fails", twoLines, "write@1 2 2 errno:11;poll@1 1 1 errno:12",
       firstEcho, 2, cannotWrite + "Cannot allocate memory\n"},
      {"a wait for room that is interrupted", twoLines, "write@1 2 2 errno:11;poll@1 1 1 errno:4",
       both, 0, ""},
      {"an output full twice", twoLines, "write@1 2 3 errno:11", both, 0, ""},
      // The close of standard output, after a complete run and when
      // input.txt cannot be opened.
      {"a close that fails", twoLines, "close@1 1 1 errno:5", both, 2,
       cannotWrite + "Input/output error\n", true},
      {"a close that fails, no input.txt", noInput, "close@1 1 1 errno:28",
       "Unable to open input.txt\n", 2, cannotWrite + "No space left on device\n", true},
      {"a close that fails after a read error", twoLines, "read 1 1 errno:5;close@1 1 1 errno:9",
       "", 2,
       "recognize: cannot read input.txt: Input/output error\n" + cannotWrite +
           "Bad file descriptor\n",
       true},
      {"a close that fails after a failed write", twoLines,
       "write@1 1 1 errno:28;close@1 1 1 errno:5", "", 2,
       cannotWrite + "No space left on device\n"},
      // Reads of input.txt.
      {"reads of a few bytes each", twoLines, "read 1 0 short:3", both, 0, ""},
      {"a read that fails after the first line", twoLines, "read 1 1 short:4;read 2 2 errno:5",
       first, 3, "recognize: cannot read input.txt: Input/output error\n"},
      {"an interrupted read", twoLines, "read 1 1 errno:4", both, 0, ""},
      {"a read that finds the end at once", twoLines, "read 1 1 zero", echoAndVerdict("", true), 0,
       ""},
      // Memory for the output buffer, for a line, for the block it is read in.
      {"an output buffer that cannot grow", (grown + "\na"), bufferFault,
       echoAndVerdict(grown, true) + echoAndVerdict("a", true), 0, ""},
      {"an output buffer that cannot grow again", ("a\n" + grown), bufferFault,
       echoAndVerdict("a", true) + echoAndVerdict(grown, true), 0, ""},
      {"a line that cannot be held", ("a=b\n" + std::string(5000, 'h')), "new:5001:6000 1 0 fail",
       first, 3, "recognize: cannot hold line 2 of input.txt: not enough memory\n"},
      {"no block to read into", twoLines, "new:1048576:1048576 1 0 fail", "", 3,
       "recognize: cannot hold line 1 of input.txt: not enough memory\n"},
  };
}

TEST(InjectedFaults, EachEndsTheRunAsItShould) {
  const std::string unavailable = injectorUnavailable();
  if (!unavailable.empty()) {
    GTEST_SKIP() << unavailable;
  }
  for (const InjectedFault& c : faultCases()) {
    SCOPED_TRACE(c.what);
    const test_support::ProgramDirectory directory;
    if (c.input != noInput) {
      directory.writeInput(c.input);
    }
    const test_support::ProgramRun run = directory.run(runSeconds, withFaults(c.faults));
    EXPECT_TRUE(run.out == c.out) << "output of " << run.out.size() << " bytes differs";
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(run.pauseLog, "ran\n");
    // Standard output is closed after the pause.
    const std::size_t beforeClose =
        c.closeTells ? c.err.rfind('\n', c.err.size() - 2) + 1 : c.err.size();
    EXPECT_EQ(run.errAtPause, c.err.substr(0, beforeClose));
  }
}

struct BrokenRule {
  const char* what;
  std::string faults;
  std::string out;
  std::string rule;  // what the message says broke
};

// Whether err is the one line that tells of a broken rule, at a line of a
// source file of driver/, and after it at most the shell's own line that
// tells the signal.
bool toldBrokenRule(const std::string& err, const std::string& rule) {
  const std::string head = "recognize: internal error at driver/";
  const std::string tail = ": " + rule + "\n";
  const std::size_t end = err.find(tail);
  if (err.rfind(head, 0) != 0 || end == std::string::npos) {
    return false;
  }
  // FILE:LINE between them, the line a number.
  const std::string where = err.substr(head.size(), end - head.size());
  const std::size_t colon = where.rfind(':');
  if (colon == std::string::npos || colon < 4 || colon + 1 == where.size() ||
      where.find_first_not_of("0123456789", colon + 1) != std::string::npos ||
      where.compare(colon - 4, 4, ".cpp") != 0) {
    return false;
  }
  const std::string after = err.substr(end + tail.size());
  return after.empty() || after.rfind("Aborted", 0) == 0;
}

TEST(InjectedFaults, ABrokenRuleStopsTheProgramBySigabrt) {
  const std::string unavailable = injectorUnavailable();
  if (!unavailable.empty()) {
    GTEST_SKIP() << unavailable;
  }
  const std::vector<BrokenRule> cases = {
      {"a read of more than was asked for", "read 1 1 short:4;read 2 2 over",
       echoAndVerdict("a=b", true), "a read gave more bytes than were asked for"},
      {"a write of more than it was given", "write@1 2 2 over", echoAndVerdict("a=b", true),
       "an output took more bytes than it was given"},
  };
  for (const BrokenRule& c : cases) {
    SCOPED_TRACE(c.what);
    const test_support::ProgramDirectory directory;
    directory.writeInput(twoLines);
    const test_support::ProgramRun run =
        directory.run(runSeconds, withFaults(c.faults), "> stdout", "ulimit -c 0;");
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.status, 128 + SIGABRT);
    EXPECT_TRUE(toldBrokenRule(run.err, c.rule)) << run.err;
    // Nothing more is done: no pause.
    EXPECT_EQ(run.pauseLog, "");
  }
}

}  // namespace
