# The time limits of the tests and of the runs of the program they make, in
# seconds, for tests/ and fuzz/. Each is a few times what its tests take in
# the slowest native build (GCC, clang with libc++, i686), times how much
# slower this kind of build runs them, so that a fault that makes a test
# loop fails the run within a minute instead of holding it.
if(RECOGNIZE_SANITIZE)
  set(scale 4)  # AddressSanitizer and UndefinedBehaviorSanitizer: up to 3.3 times
elseif(CMAKE_CROSSCOMPILING_EMULATOR AND WIN32)
  set(scale 4)  # wine: up to 3.2 times, mostly the start of each program
elseif(CMAKE_CROSSCOMPILING_EMULATOR)
  set(scale 12)  # qemu-user: up to 11 times
else()
  set(scale 1)
endif()
# Most tests take 0.25 s at most.
math(EXPR quick_test_seconds "2 * ${scale}")
# The deep and long lines, and the 40,000 generated lines compared with the
# reference: up to 1.2 s.
math(EXPR slow_test_seconds "6 * ${scale}")
# A run of the program: the slowest, on a million nested groups, takes 0.9 s.
math(EXPR run_seconds "5 * ${scale}")
# A test that runs the program: its first stopped run ends it, well inside
# this.
math(EXPR running_test_seconds "2 * ${run_seconds}")
