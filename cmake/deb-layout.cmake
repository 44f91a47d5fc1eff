# Run by cpack on what install put in place, before it makes the .deb:
# turns it into Debian's layout. The license becomes the copyright file, in
# Debian's machine-readable format; CHANGELOG.md becomes changelog.gz, in
# Debian's changelog format; the manual page is compressed, both with
# gzip -9n, as Debian wants: no name and no time stamp inside. The package
# fails when the changelog or the manual page is for another version.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()

set(usr "${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
set(doc "${usr}/share/doc/${CPACK_PACKAGE_NAME}")
set(maintainer "${CPACK_DEBIAN_PACKAGE_MAINTAINER}")
if(maintainer STREQUAL "")
  set(maintainer "${CPACK_PACKAGE_CONTACT}")
endif()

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

find_program(gzip_program gzip REQUIRED)
function(compress file)
  execute_process(COMMAND "${gzip_program}" -9nf "${file}" RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "gzip -9n ${file} failed: ${status}")
  endif()
endfunction()

# The copyright file: the license's own copyright line, and its text as the
# Expat license, which is what Debian calls the MIT license.
read_lines("${doc}/LICENSE" license_lines)
set(holder "")
set(text "")
foreach(line IN LISTS license_lines)
  if(holder STREQUAL "" AND line MATCHES "^Copyright \\(c\\) (.+)$")
    set(holder "${CMAKE_MATCH_1}")
  elseif(NOT holder STREQUAL "")
    if(line STREQUAL "")
      set(line ".")
    endif()
    string(APPEND text " ${line}\n")
  endif()
endforeach()
if(holder STREQUAL "")
  message(FATAL_ERROR "LICENSE has no line \"Copyright (c) ...\"")
endif()
string(REGEX REPLACE "^ \\.\n" "" text "${text}")
restore("${text}" text)
file(WRITE "${doc}/copyright"
     "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
     "Upstream-Name: ${CPACK_PACKAGE_NAME}\n"
     "\n"
     "Files: *\n"
     "Copyright: ${holder}\n"
     "License: Expat\n"
     "${text}")
file(REMOVE "${doc}/LICENSE")

# The date of a version, 2026-12-22, as Debian's changelog has it:
# Tue, 22 Dec 2026 00:00:00 +0000, which is date's -R format.
find_program(date_program date REQUIRED)
function(debian_date iso out)
  if(NOT iso MATCHES "^[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]$")
    message(FATAL_ERROR "CHANGELOG.md: \"${iso}\" is no date of the form 2026-12-22")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C "${date_program}" -u -R -d "${iso}"
                  OUTPUT_VARIABLE date OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "CHANGELOG.md: \"${iso}\" is no date: ${status}")
  endif()
  set(${out} "${date}" PARENT_SCOPE)
endfunction()

# The changelog: every "## VERSION (DATE)" of CHANGELOG.md is an entry, every
# "- " item under it a change, its indented lines the rest of that change.
read_lines("${doc}/CHANGELOG.md" changelog_lines)
set(changelog "")
set(entry_date "")
set(first_version "")
macro(close_entry)
  if(NOT entry_date STREQUAL "")
    string(APPEND changelog "\n -- ${maintainer}  ${entry_date}\n")
  endif()
endmacro()
foreach(line IN LISTS changelog_lines)
  if(line MATCHES "^## ([^ ]+) \\(([^)]+)\\)$")
    close_entry()
    set(version "${CMAKE_MATCH_1}")
    debian_date("${CMAKE_MATCH_2}" entry_date)
    if(first_version STREQUAL "")
      set(first_version "${version}")
    else()
      string(APPEND changelog "\n")
    endif()
    string(APPEND changelog "${CPACK_PACKAGE_NAME} (${version}) unstable; urgency=medium\n\n")
  elseif(entry_date STREQUAL "")
    # The introduction before the first version.
  elseif(line MATCHES "^- (.*)$")
    string(APPEND changelog "  * ${CMAKE_MATCH_1}\n")
  elseif(line MATCHES "^  +(.*)$")
    string(APPEND changelog "    ${CMAKE_MATCH_1}\n")
  elseif(NOT line STREQUAL "")
    message(FATAL_ERROR "CHANGELOG.md: a line that is no version, item or item's next line: ${line}")
  endif()
endforeach()
close_entry()
if(NOT first_version STREQUAL CPACK_PACKAGE_VERSION)
  message(FATAL_ERROR "CHANGELOG.md begins with version \"${first_version}\", "
                      "but the package is version ${CPACK_PACKAGE_VERSION}")
endif()
restore("${changelog}" changelog)
file(WRITE "${doc}/changelog" "${changelog}")
file(REMOVE "${doc}/CHANGELOG.md")
compress("${doc}/changelog")

file(STRINGS "${usr}/share/man/man1/recognize.1" title REGEX "^\\.TH ")
if(NOT title MATCHES "\"${CPACK_PACKAGE_NAME} ${CPACK_PACKAGE_VERSION}\"")
  message(FATAL_ERROR "recognize.1 is not for version ${CPACK_PACKAGE_VERSION}: ${title}")
endif()
file(GLOB manual_pages "${usr}/share/man/man*/*")
foreach(page IN LISTS manual_pages)
  compress("${page}")
endforeach()
