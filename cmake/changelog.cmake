# Reading CHANGELOG.md and the project's other text files in CMake, for the
# packages' changelogs: the .deb's (deb-layout.cmake) and the .rpm's
# (rpm-recipe.cmake, for the RPM recipe).

# The lines of a file as a list. Semicolons and brackets, which a list would
# take as its own, stand in the list as codes and are put back by restore.
function(read_lines file out)
  file(READ "${file}" content)
  string(REPLACE ";" "<semicolon>" content "${content}")
  string(REPLACE "[" "<open>" content "${content}")
  string(REPLACE "]" "<close>" content "${content}")
  string(REGEX REPLACE "\n$" "" content "${content}")
  string(REPLACE "\n" ";" content "${content}")
  set(${out} "${content}" PARENT_SCOPE)
endfunction()
function(restore text out)
  string(REPLACE "<semicolon>" ";" text "${text}")
  string(REPLACE "<open>" "[" text "${text}")
  string(REPLACE "<close>" "]" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# A date of the form 2026-12-22 in date's FORMAT, in English and UTC, so
# that no locale or time zone changes it.
find_program(date_program date REQUIRED)
function(format_date iso format out)
  if(NOT iso MATCHES "^[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]$")
    message(FATAL_ERROR "CHANGELOG.md: \"${iso}\" is no date of the form 2026-12-22")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C "${date_program}" -u "${format}" -d "${iso}"
                  OUTPUT_VARIABLE date OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "CHANGELOG.md: \"${iso}\" is no date: ${status}")
  endif()
  set(${out} "${date}" PARENT_SCOPE)
endfunction()

# CHANGELOG.md as a list of records, newest first: "version VERSION DATE"
# for every "## VERSION (DATE)", "item TEXT" for every "- " item under it,
# "more TEXT" for each indented next line of an item. The introduction
# and an "## Unreleased" section before the first version are left out, as
# they are in no package yet; any other line fails, as does a first version
# other than expected_version.
function(read_changelog file expected_version out)
  read_lines("${file}" lines)
  set(records "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^## ([^ ]+) \\(([^)]+)\\)$")
      list(APPEND records "version ${CMAKE_MATCH_1} ${CMAKE_MATCH_2}")
    elseif(records STREQUAL "")
      # The introduction, and what is not released yet.
    elseif(line MATCHES "^- (.*)$")
      list(APPEND records "item ${CMAKE_MATCH_1}")
    elseif(line MATCHES "^  +(.*)$")
      list(APPEND records "more ${CMAKE_MATCH_1}")
    elseif(NOT line STREQUAL "")
      message(FATAL_ERROR "CHANGELOG.md: a line that is no version, item or item's next line: ${line}")
    endif()
  endforeach()
  list(GET records 0 first)
  if(NOT first MATCHES "^version ${expected_version} ")
    message(FATAL_ERROR "CHANGELOG.md begins with \"${first}\", "
                        "but the package is version ${expected_version}")
  endif()
  set(${out} "${records}" PARENT_SCOPE)
endfunction()
