# Reading CHANGELOG.md and the project's other text files in CMake: for the
# version (version.cmake) and for the packages' changelogs, the .deb's
# (release/deb-layout.cmake) and the .rpm's (release/rpm-recipe.cmake, for
# the RPM recipe).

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
# that no locale or time zone changes it. Only the packages need date.
function(format_date iso format out)
  find_program(date_program date REQUIRED)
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

# CHANGELOG.md as a list of records, newest first: "version X.Y.Z DATE" for
# every "## X.Y.Z (DATE)", "item TEXT" for every "- " item under it, "more
# TEXT" for each indented next line of an item. DATE is 2026-12-22 for a
# release and "unreleased" for the version being made, which only the first
# section may be. The introduction before the first section is left out;
# any other line fails.
function(read_changelog file out)
  read_lines("${file}" lines)
  set(records "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^## ")
      if(NOT line MATCHES "^## ([0-9]+\\.[0-9]+\\.[0-9]+) \\(([0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]|unreleased)\\)$")
        message(FATAL_ERROR "CHANGELOG.md: a heading that is neither \"## X.Y.Z (YYYY-MM-DD)\" "
                            "nor \"## X.Y.Z (unreleased)\": ${line}")
      endif()
      if(CMAKE_MATCH_2 STREQUAL "unreleased" AND NOT records STREQUAL "")
        message(FATAL_ERROR "CHANGELOG.md: only the first section may be unreleased: ${line}")
      endif()
      list(APPEND records "version ${CMAKE_MATCH_1} ${CMAKE_MATCH_2}")
    elseif(records STREQUAL "")
      # The introduction.
    elseif(line MATCHES "^- (.*)$")
      list(APPEND records "item ${CMAKE_MATCH_1}")
    elseif(line MATCHES "^  +(.*)$")
      list(APPEND records "more ${CMAKE_MATCH_1}")
    elseif(NOT line STREQUAL "")
      message(FATAL_ERROR "CHANGELOG.md: a line that is no heading, item or item's next line: ${line}")
    endif()
  endforeach()
  if(records STREQUAL "")
    message(FATAL_ERROR "CHANGELOG.md has no section \"## X.Y.Z (...)\"")
  endif()
  set(${out} "${records}" PARENT_SCOPE)
endfunction()

# The records of read_changelog for the package of VERSION, made on DATE
# (version.cmake's RECOGNIZE_VERSION and RECOGNIZE_DATE): the first section
# is that version's, also when it is unreleased and VERSION is a
# development build's, X.Y.Z~dev...; any other first section fails.
function(read_package_changelog file version date out)
  read_changelog("${file}" records)
  list(GET records 0 first)
  string(REGEX MATCH "^version ([^ ]+) (.*)$" first "${first}")
  set(section "${CMAKE_MATCH_1}")
  set(section_date "${CMAKE_MATCH_2}")
  string(REPLACE "." "\\." pattern "${section}")
  if(section_date STREQUAL "unreleased")
    if(NOT version MATCHES "^${pattern}~")
      message(FATAL_ERROR "CHANGELOG.md begins with ${section}, unreleased, "
                          "but the package is version ${version}")
    endif()
  elseif(NOT version STREQUAL section OR NOT date STREQUAL section_date)
    message(FATAL_ERROR "CHANGELOG.md begins with ${section} of ${section_date}, "
                        "but the package is version ${version} of ${date}")
  endif()
  list(REMOVE_AT records 0)
  list(INSERT records 0 "version ${version} ${date}")
  set(${out} "${records}" PARENT_SCOPE)
endfunction()

# The version of CHANGELOG.md's first section, X.Y.Z, the one place that
# holds it: CMakeLists.txt gives it to project().
function(recognize_changelog_version file out)
  read_changelog("${file}" records)
  list(GET records 0 first)
  string(REGEX MATCH "^version ([^ ]+) " first "${first}")
  set(${out} "${CMAKE_MATCH_1}" PARENT_SCOPE)
endfunction()
