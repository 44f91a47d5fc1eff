# Runs recognize with its standard output into a pipe whose reader leaves
# after the first line, as `recognize | head -n 1` does, and checks that the
# program says so and stops with status 2:
#
#   cmake -DEXECUTABLE=path/to/recognize.exe -DWORK=scratch
#         [-DEMULATOR=command;to;run;it;with] [-DTIMEOUT=seconds]
#         -P tests/reader_leaves.cmake
#
# For Windows, which has no SIGPIPE: there every write after the reader has
# gone fails, and the system tells why. WORK is removed when the run passes.
cmake_minimum_required(VERSION 3.25)

foreach(variable IN ITEMS EXECUTABLE WORK)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "reader_leaves.cmake needs -D${variable}=...")
  endif()
endforeach()
if(NOT DEFINED TIMEOUT)
  set(TIMEOUT 50)
endif()

set(run "${WORK}/run")
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${run}")
# More output than a pipe holds, so that a write comes after the reader left.
string(REPEAT "a+b\n" 100000 lines)
file(WRITE "${run}/input.txt" "${lines}")
file(WRITE "${WORK}/stdin" "")

execute_process(
  COMMAND ${EMULATOR} "${EXECUTABLE}"
  COMMAND head -n 1
  WORKING_DIRECTORY "${run}"
  INPUT_FILE "${WORK}/stdin"
  OUTPUT_FILE "${WORK}/stdout"
  ERROR_FILE "${WORK}/stderr"
  RESULTS_VARIABLE statuses
  TIMEOUT ${TIMEOUT})

list(GET statuses 0 status)
file(READ "${WORK}/stdout" out)
file(READ "${WORK}/stderr" errors)
set(failures "")
if(NOT status STREQUAL "2")
  string(APPEND failures "\nexit status ${status}, expected 2")
endif()
if(NOT out MATCHES "^String read from file: a\\+b\r?\n$")
  string(APPEND failures "\nthe reader got more or less than the first line:\n${out}")
endif()
if(NOT errors MATCHES "(^|\n)recognize: cannot write standard output: Broken pipe\r?\n")
  string(APPEND failures "\nstandard error does not say \"Broken pipe\":\n${errors}")
endif()

if(NOT failures STREQUAL "")
  message(FATAL_ERROR "recognize into a pipe whose reader leaves:${failures}\n"
                      "The run is kept in ${WORK}.")
endif()
file(REMOVE_RECURSE "${WORK}")
