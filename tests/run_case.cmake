# Runs recognize on one case and checks what it did:
#
#   cmake -DEXECUTABLE=path/to/recognize -DCASE=tests/cases/grammar -DWORK=scratch
#         [-DEMULATOR=command;to;run;it;with] [-DWINDOWS=ON] [-DTIMEOUT=seconds]
#         -P tests/run_case.cmake
#
# A case is a folder with the input.txt to run on (a file, a folder, or none
# at all), expected_stdout, expected_status when the status is not 0, and
# expected_stderr when the program writes to standard error.
# recognize runs in a fresh folder under WORK that holds only the case's
# input.txt, with an empty standard input, so that a pause waiting for a key
# returns at once. A run that has not ended after TIMEOUT seconds (50 unless
# given) is stopped, and fails. WORK is removed when the case passes and kept
# when not.
#
# Standard output must be expected_stdout exactly. On Windows every line ends
# in CR LF, written so by the C runtime, and the pause of cmd writes its
# prompt after the program's output: some text must follow it, whatever it
# says. Elsewhere there is no pause command and the shell says so on
# standard error. Either way standard error holds nothing else than
# expected_stderr (read as text, so that CR LF counts as a line feed).
cmake_minimum_required(VERSION 3.25)

foreach(variable IN ITEMS EXECUTABLE CASE WORK)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "run_case.cmake needs -D${variable}=...")
  endif()
endforeach()
if(NOT DEFINED TIMEOUT)
  set(TIMEOUT 50)
endif()

set(run "${WORK}/run")
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${run}")
if(EXISTS "${CASE}/input.txt")
  file(COPY "${CASE}/input.txt" DESTINATION "${run}")
endif()
file(WRITE "${WORK}/stdin" "")

execute_process(
  COMMAND ${EMULATOR} "${EXECUTABLE}"
  WORKING_DIRECTORY "${run}"
  INPUT_FILE "${WORK}/stdin"
  OUTPUT_FILE "${WORK}/stdout"
  ERROR_FILE "${WORK}/stderr"
  RESULT_VARIABLE status
  TIMEOUT ${TIMEOUT})

# Bytes as hex digits, a space after each byte.
function(read_bytes file out)
  file(READ "${file}" hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "\\1 " hex "${hex}")
  set(${out} "${hex}" PARENT_SCOPE)
endfunction()

read_bytes("${CASE}/expected_stdout" expected)
if(WINDOWS)
  string(REPLACE "0a " "0d 0a " expected "${expected}")
endif()
read_bytes("${WORK}/stdout" actual)
file(READ "${WORK}/stderr" errors)

set(expected_status 0)
if(EXISTS "${CASE}/expected_status")
  file(STRINGS "${CASE}/expected_status" expected_status LIMIT_COUNT 1)
endif()

set(failures "")
if(NOT status STREQUAL expected_status)
  string(APPEND failures "\nexit status ${status}, expected ${expected_status}")
endif()
string(LENGTH "${expected}" expected_length)
string(LENGTH "${actual}" actual_length)
if(actual_length LESS expected_length)
  set(head "${actual}")
else()
  string(SUBSTRING "${actual}" 0 ${expected_length} head)
endif()
if(NOT head STREQUAL expected)
  # Where the two part, in bytes.
  set(at 0)
  while(at LESS expected_length AND at LESS actual_length)
    string(SUBSTRING "${expected}" ${at} 3 want)
    string(SUBSTRING "${actual}" ${at} 3 got)
    if(NOT want STREQUAL got)
      break()
    endif()
    math(EXPR at "${at} + 3")
  endwhile()
  math(EXPR byte "${at} / 3")
  string(SUBSTRING "${expected}" ${at} 48 want)
  string(SUBSTRING "${actual}" ${at} 48 got)
  string(APPEND failures "\nstandard output differs from ${CASE}/expected_stdout at byte ${byte}:"
                         "\n  expected: ${want}\n  written:  ${got}")
elseif(WINDOWS AND actual_length EQUAL expected_length)
  string(APPEND failures "\nno pause after the output")
elseif(NOT WINDOWS AND actual_length GREATER expected_length)
  string(APPEND failures "\nmore output than ${CASE}/expected_stdout")
endif()
set(expected_errors "")
if(EXISTS "${CASE}/expected_stderr")
  file(READ "${CASE}/expected_stderr" expected_errors)
endif()
if(NOT WINDOWS)
  # The shell's word on the missing pause, one line that names it; the
  # program's own lines name no pause.
  string(REGEX REPLACE "[^\n]*: pause[^\n]*\n" "" errors "${errors}")
endif()
if(NOT errors STREQUAL expected_errors)
  string(APPEND failures "\nstandard error holds, beside the pause's:\n${errors}"
                         "and not what ${CASE}/expected_stderr says:\n${expected_errors}")
endif()

if(NOT failures STREQUAL "")
  message(FATAL_ERROR "recognize on ${CASE}:${failures}\nThe run is kept in ${WORK}.")
endif()
file(REMOVE_RECURSE "${WORK}")
