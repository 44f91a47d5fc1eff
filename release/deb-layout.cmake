# Run by cpack on what install put in place, before it makes the .deb:
# turns it into Debian's layout. The license becomes the copyright file, in
# Debian's machine-readable format; CHANGELOG.md becomes changelog.gz, in
# Debian's changelog format; the manual page is compressed, both with
# gzip -9n, as Debian wants: no name and no time stamp inside. The package
# fails when the changelog or the manual page is for another version. Its
# first entry is the package's version (CPACK_PACKAGE_VERSION) of its date
# (CPACK_RECOGNIZE_DATE), that of a development build too, with the items of
# the unreleased section.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()

set(usr "${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
set(doc "${usr}/share/doc/${CPACK_PACKAGE_NAME}")
set(maintainer "${CPACK_DEBIAN_PACKAGE_MAINTAINER}")
if(maintainer STREQUAL "")
  set(maintainer "${CPACK_PACKAGE_CONTACT}")
endif()

include(${CMAKE_CURRENT_LIST_DIR}/../cmake/changelog.cmake)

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

# The changelog: every version of CHANGELOG.md is an entry, every item a
# change. Its dates are date's -R format: Tue, 22 Dec 2026 00:00:00 +0000.
read_package_changelog("${doc}/CHANGELOG.md" "${CPACK_PACKAGE_VERSION}" "${CPACK_RECOGNIZE_DATE}"
                       records)
set(changelog "")
set(entry_date "")
macro(close_entry)
  if(NOT entry_date STREQUAL "")
    string(APPEND changelog "\n -- ${maintainer}  ${entry_date}\n")
  endif()
endmacro()
foreach(record IN LISTS records)
  if(record MATCHES "^version ([^ ]+) (.*)$")
    if(NOT entry_date STREQUAL "")
      close_entry()
      string(APPEND changelog "\n")
    endif()
    format_date("${CMAKE_MATCH_2}" -R entry_date)
    string(APPEND changelog "${CPACK_PACKAGE_NAME} (${CMAKE_MATCH_1}) unstable; urgency=medium\n\n")
  elseif(record MATCHES "^item (.*)$")
    string(APPEND changelog "  * ${CMAKE_MATCH_1}\n")
  elseif(record MATCHES "^more (.*)$")
    string(APPEND changelog "    ${CMAKE_MATCH_1}\n")
  endif()
endforeach()
close_entry()
restore("${changelog}" changelog)
file(WRITE "${doc}/changelog" "${changelog}")
file(REMOVE "${doc}/CHANGELOG.md")
compress("${doc}/changelog")

file(STRINGS "${usr}/share/man/man1/recognize.1" title REGEX "^\\.TH ")
string(FIND "${title}" " ${CPACK_RECOGNIZE_DATE} \"${CPACK_PACKAGE_VERSION}\" " at)
if(at EQUAL -1)
  message(FATAL_ERROR "recognize.1 is not for version ${CPACK_PACKAGE_VERSION} of "
                      "${CPACK_RECOGNIZE_DATE}: ${title}")
endif()
file(GLOB manual_pages "${usr}/share/man/man*/*")
foreach(page IN LISTS manual_pages)
  compress("${page}")
endforeach()

# Folders 0755, files 0644, programs 0755, whatever the umask.
file(CHMOD_RECURSE "${usr}" FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ
     DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ
     WORLD_EXECUTE)
file(GLOB programs "${usr}/bin/*")
file(CHMOD ${programs} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
     WORLD_READ WORLD_EXECUTE)
