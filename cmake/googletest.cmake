# Finds GoogleTest for the tests, or builds it from RECOGNIZE_GOOGLETEST_SOURCE
# (a cross build, or one with another standard library, cannot link the
# host's), and sets RECOGNIZE_BUILD_TESTS.
# Without it the program still builds; the GoogleTest suites are left out
# (the example and the cases still run, see tests/CMakeLists.txt), or with
# RECOGNIZE_TESTS=ON configuring fails, so that a test run never passes
# having run less than the suite.
set(RECOGNIZE_BUILD_TESTS OFF)
if(NOT RECOGNIZE_TESTS)
  return()
endif()

set(missing "")
if(RECOGNIZE_GOOGLETEST_SOURCE)
  if(EXISTS "${RECOGNIZE_GOOGLETEST_SOURCE}/CMakeLists.txt")
    # Built for the tests only: no gmock, nothing installed, nothing in "all".
    set(BUILD_GMOCK OFF CACHE BOOL "Build GoogleMock")
    set(INSTALL_GTEST OFF CACHE BOOL "Install GoogleTest")
    add_subdirectory("${RECOGNIZE_GOOGLETEST_SOURCE}" "${CMAKE_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL)
    if(NOT TARGET GTest::gtest_main)
      add_library(GTest::gtest_main ALIAS gtest_main)
    endif()
  else()
    set(missing "no GoogleTest sources in ${RECOGNIZE_GOOGLETEST_SOURCE} (Debian: install googletest)")
  endif()
else()
  find_package(GTest QUIET)
  if(NOT GTest_FOUND)
    set(missing "GoogleTest not found (Debian: install libgtest-dev)")
  endif()
endif()
if(NOT missing AND CMAKE_CROSSCOMPILING AND NOT CMAKE_CROSSCOMPILING_EMULATOR)
  # Some cross builds need no emulator (i686 programs run on x86-64 as they
  # are): a small program built here tells.
  if(NOT DEFINED RECOGNIZE_RUNS_HERE)
    set(runs OFF)
    try_compile(built SOURCE_FROM_CONTENT runs.cpp "int main() { return 0; }\n"
                COPY_FILE "${CMAKE_BINARY_DIR}/runs-here")
    if(built)
      execute_process(COMMAND "${CMAKE_BINARY_DIR}/runs-here" RESULT_VARIABLE status
                      OUTPUT_QUIET ERROR_QUIET)
      if(status STREQUAL "0")
        set(runs ON)
      endif()
    endif()
    set(RECOGNIZE_RUNS_HERE ${runs} CACHE INTERNAL "The programs built here run here as they are")
  endif()
  if(NOT RECOGNIZE_RUNS_HERE)
    string(CONCAT missing "nothing to run the ${CMAKE_SYSTEM_NAME} ${CMAKE_SYSTEM_PROCESSOR} "
                  "programs with (Debian: install wine64 for Windows, qemu-user for Linux)")
  endif()
endif()

if(missing STREQUAL "")
  set(RECOGNIZE_BUILD_TESTS ON)
elseif(RECOGNIZE_TESTS STREQUAL "AUTO")
  message(STATUS "The GoogleTest suites are left out: ${missing}; recognize builds without them")
else()
  message(FATAL_ERROR "RECOGNIZE_TESTS is ${RECOGNIZE_TESTS} but ${missing}. "
                      "Install it, or configure with -DRECOGNIZE_TESTS=OFF to build recognize alone.")
endif()
