# Makes the RPM recipe, OUTPUT, of its template, rpm-recipe.in beside this:
# its Name, Version, Summary, Vendor and description those that
# packaging.cmake told CPack (BUILD/CPackConfig.cmake), which the .deb has
# too, and its %changelog made from CHANGELOG.md, its first entry the
# version of the build (a development build's too) of its date.
#
#   cmake -DBUILD=build/example -DOUTPUT=build/recipe -P release/rpm-recipe.cmake
#
# release/release puts it into the source archive; release/check-release makes it
# again from the archive and compares.
cmake_minimum_required(VERSION 3.25)
foreach(variable IN ITEMS BUILD OUTPUT)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "rpm-recipe.cmake needs -D${variable}=...")
  endif()
endforeach()
get_filename_component(top "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
include("${BUILD}/CPackConfig.cmake")
include(${CMAKE_CURRENT_LIST_DIR}/../cmake/changelog.cmake)
set(name "${CPACK_PACKAGE_NAME}")
set(version "${CPACK_PACKAGE_VERSION}")
set(vendor "${CPACK_PACKAGE_VENDOR}")
set(description "${CPACK_PACKAGE_DESCRIPTION}")
# rpm's summaries begin with a capital, Debian's need not.
string(SUBSTRING "${CPACK_PACKAGE_DESCRIPTION_SUMMARY}" 0 1 first)
string(SUBSTRING "${CPACK_PACKAGE_DESCRIPTION_SUMMARY}" 1 -1 rest)
string(TOUPPER "${first}" first)
set(summary "${first}${rest}")

# The changelog, newest first, each version an entry and each item a
# change, its dates in rpm's format: Tue Dec 22 2026.
read_package_changelog("${top}/CHANGELOG.md" "${version}" "${CPACK_RECOGNIZE_DATE}" records)
set(changelog "")
foreach(record IN LISTS records)
  if(record MATCHES "^version ([^ ]+) (.*)$")
    if(NOT changelog STREQUAL "")
      string(APPEND changelog "\n")
    endif()
    format_date("${CMAKE_MATCH_2}" "+%a %b %d %Y" date)
    string(APPEND changelog "* ${date} ${CPACK_PACKAGE_CONTACT} - ${CMAKE_MATCH_1}-1\n")
  elseif(record MATCHES "^item (.*)$")
    string(APPEND changelog "- ${CMAKE_MATCH_1}\n")
  elseif(record MATCHES "^more (.*)$")
    string(APPEND changelog "  ${CMAKE_MATCH_1}\n")
  endif()
endforeach()
restore("${changelog}" changelog)
# rpm would expand a % in the changelog as a macro.
string(REPLACE "%" "%%" changelog "${changelog}")

file(READ "${CMAKE_CURRENT_LIST_DIR}/rpm-recipe.in" template)
string(CONFIGURE "${template}" recipe @ONLY)
file(WRITE "${OUTPUT}" "${recipe}")
message(STATUS "${OUTPUT}: the RPM recipe of ${name} ${version}")
