# The time limits of the tests and of the runs of the program they make, in
# seconds, for tests/ and fuzz/. A fault that makes a test loop must fail it
# within a minute, and a correct build must pass on a machine of two CPUs
# that other work keeps busy. So each base limit is some ten times what its
# tests take in the slowest native build (GCC, clang with libc++), and it is
# scaled by how much slower this kind of build runs them, times
# RECOGNIZE_TIME_LIMIT_SCALE for a builder slower still.
set(RECOGNIZE_TIME_LIMIT_SCALE 1 CACHE STRING
    "How many times longer than usual each test may take: a whole number, for a slow or busy builder")
if(NOT RECOGNIZE_TIME_LIMIT_SCALE MATCHES "^[1-9][0-9]*$")
  message(FATAL_ERROR "RECOGNIZE_TIME_LIMIT_SCALE must be a whole number from 1, not "
                      "\"${RECOGNIZE_TIME_LIMIT_SCALE}\"")
endif()
if(RECOGNIZE_SANITIZE OR RECOGNIZE_LIBFUZZER)
  # AddressSanitizer and UndefinedBehaviorSanitizer, on every target of the
  # build when the fuzzers are on: up to 3.3 times.
  set(scale 4)
elseif(CMAKE_CROSSCOMPILING_EMULATOR AND WIN32)
  set(scale 4)  # wine: up to 3.2 times, mostly the start of each program
elseif(CMAKE_CROSSCOMPILING_EMULATOR)
  set(scale 12)  # qemu-user: up to 11 times
elseif(CMAKE_SIZEOF_VOID_P EQUAL 4)
  set(scale 2)  # a 32-bit host: up to 1.5 times, the deep lines most
else()
  set(scale 1)
endif()
math(EXPR scale "${scale} * ${RECOGNIZE_TIME_LIMIT_SCALE}")
# Most tests take 0.25 s at most.
math(EXPR quick_test_seconds "10 * ${scale}")
# The deep and long lines, and the 40,000 generated lines compared with the
# reference: up to 1.2 s.
math(EXPR slow_test_seconds "20 * ${scale}")
# Every line of up to six bytes over the classes of bytes, compared with the
# reference at three nesting limits: up to 3.3 s.
math(EXPR exhaustive_test_seconds "40 * ${scale}")
# A run of the program: the slowest, on a million nested groups, takes 0.9 s.
math(EXPR run_seconds "15 * ${scale}")
# A test that runs the program: its first stopped run ends it, well inside
# this.
math(EXPR running_test_seconds "2 * ${run_seconds}")
