# Fails unless the RPM recipe says what the project says: its Name, Version,
# Summary, Vendor and description those that packaging.cmake told CPack
# (BUILD/CPackConfig.cmake), which the .deb has too, and its %changelog made
# from CHANGELOG.md. With -DUPDATE=ON it rewrites them instead, and leaves
# the rest of the recipe as it is:
#
#   cmake --preset example
#   cmake -DBUILD=build/example -DUPDATE=ON -P cmake/rpm-recipe.cmake
cmake_minimum_required(VERSION 3.25)
if(NOT DEFINED BUILD)
  message(FATAL_ERROR "rpm-recipe.cmake needs -DBUILD=..., a configured build")
endif()
get_filename_component(top "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
set(recipe "${top}/recognize.spec")
include("${BUILD}/CPackConfig.cmake")
include(${CMAKE_CURRENT_LIST_DIR}/changelog.cmake)
set(name "${CPACK_PACKAGE_NAME}")
set(version "${CPACK_PACKAGE_VERSION}")

# The changelog, newest first, each version an entry and each item a
# change, its dates in rpm's format: Tue Dec 22 2026.
read_changelog("${top}/CHANGELOG.md" "${version}" records)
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
# rpm's summaries begin with a capital, Debian's need not.
string(SUBSTRING "${CPACK_PACKAGE_DESCRIPTION_SUMMARY}" 0 1 first)
string(SUBSTRING "${CPACK_PACKAGE_DESCRIPTION_SUMMARY}" 1 -1 rest)
string(TOUPPER "${first}" first)

file(READ "${recipe}" old)
set(new "${old}")
foreach(tag IN ITEMS "Name=${name}" "Version=${version}" "Summary=${first}${rest}"
                     "Vendor=${CPACK_PACKAGE_VENDOR}")
  string(REGEX MATCH "^[^=]*" key "${tag}")
  string(LENGTH "${key}=" skip)
  string(SUBSTRING "${tag}" ${skip} -1 value)
  if(NOT new MATCHES "\n${key}: [^\n]*\n")
    message(FATAL_ERROR "${recipe} has no line \"${key}: ...\"")
  endif()
  string(REGEX REPLACE "\n${key}: [^\n]*\n" "\n${key}: ${value}\n" new "${new}")
endforeach()

# The description runs from its section's line to the next section's.
string(FIND "${new}" "\n%description\n" start)
if(start EQUAL -1)
  message(FATAL_ERROR "${recipe} has no %description")
endif()
math(EXPR start "${start} + 14")
string(SUBSTRING "${new}" ${start} -1 after)
string(FIND "${after}" "\n%" end)
if(end EQUAL -1)
  message(FATAL_ERROR "${recipe} has no section after %description")
endif()
string(SUBSTRING "${new}" 0 ${start} before)
string(SUBSTRING "${after}" ${end} -1 after)
set(new "${before}${CPACK_PACKAGE_DESCRIPTION}\n${after}")

# The changelog is the last section.
string(FIND "${new}" "\n%changelog\n" start)
if(start EQUAL -1)
  message(FATAL_ERROR "${recipe} has no %changelog")
endif()
math(EXPR start "${start} + 12")
string(SUBSTRING "${new}" 0 ${start} before)
set(new "${before}${changelog}")

if(new STREQUAL old)
  message(STATUS "${recipe}: the project's version, description and changelog")
elseif(UPDATE)
  file(WRITE "${recipe}" "${new}")
  message(STATUS "${recipe}: rewritten with the project's version, description and changelog")
else()
  message(FATAL_ERROR "${recipe} is not the project's: its version, description or changelog is "
                      "not that of CMakeLists.txt, cmake/packaging.cmake and CHANGELOG.md. "
                      "Configure a build (cmake --preset example) and rewrite them with "
                      "cmake -DBUILD=build/example -DUPDATE=ON -P cmake/rpm-recipe.cmake")
endif()
