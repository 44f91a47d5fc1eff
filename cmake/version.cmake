# The version of this build of recognize, and its date, which the program's
# packages, their changelogs and the manual page carry:
#
# - X.Y.Z, the version of project() in CMakeLists.txt, when the first
#   section of CHANGELOG.md is "## X.Y.Z (YYYY-MM-DD)": a release, of that
#   date. Its commit is the one that dated the section (.ci/check-release
#   fails on any later one while the section stays so).
# - X.Y.Z~dev.N.gHASH when that section is "## X.Y.Z (unreleased)": a
#   development build of the commit whose id begins with the 12 hex digits
#   HASH, the Nth of its history (git rev-list --count), dated by that
#   commit, in UTC. The ~ sorts it before X.Y.Z in dpkg and rpm, and so
#   after the release before, whose version is lower; N sorts the builds
#   of one branch in their order.
#
# The source archive (.ci/release), which has no git, carries the version
# in the file VERSION at its top: two lines, the version and its date
# (YYYY-MM-DD). Where there is one, it is taken, once checked against
# project() and CHANGELOG.md; where there is neither that file nor a git
# clone whose top this is (or a shallow one, which does not know N), the
# version is X.Y.Z~dev (or X.Y.Z~dev.gHASH), with a warning.
#
# In a build, included after project(): sets RECOGNIZE_VERSION and
# RECOGNIZE_DATE, and configures again when the commit changes. As a
# script, it writes what VERSION would hold to standard output:
#
#   cmake -P cmake/version.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/changelog.cmake)

# recognize_version(TOP PROJECT_VERSION VERSION_OUT DATE_OUT DEPENDS_OUT):
# the version and date of the sources in TOP, and the files they were read
# from, for CMAKE_CONFIGURE_DEPENDS.
function(recognize_version top project_version version_out date_out depends_out)
  set(depends "${top}/CHANGELOG.md")
  read_changelog("${top}/CHANGELOG.md" records)
  list(GET records 0 first)
  string(REGEX MATCH "^version ([^ ]+) (.*)$" first "${first}")
  set(section "${CMAKE_MATCH_1}")
  set(section_date "${CMAKE_MATCH_2}")
  if(NOT section STREQUAL project_version)
    message(FATAL_ERROR "CHANGELOG.md begins with version ${section}, but project() in "
                        "CMakeLists.txt says ${project_version}: the two must agree. A new "
                        "version begins with both, and the section \"## X.Y.Z (unreleased)\".")
  endif()
  string(REPLACE "." "\\." base "${project_version}")
  set(date_pattern "^[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]$")

  set(file "${top}/VERSION")
  if(EXISTS "${file}")
    list(APPEND depends "${file}")
    file(STRINGS "${file}" lines)
    list(LENGTH lines count)
    set(version "")
    set(date "")
    if(count EQUAL 2)
      list(GET lines 0 version)
      list(GET lines 1 date)
    endif()
    set(agrees OFF)
    if(section_date STREQUAL "unreleased" AND version MATCHES "^${base}~dev")
      set(agrees ON)
    elseif(version STREQUAL section AND date STREQUAL section_date)
      set(agrees ON)
    endif()
    if(NOT date MATCHES "${date_pattern}" OR NOT agrees)
      string(REPLACE ";" " " lines "${lines}")
      message(FATAL_ERROR "${file} says \"${lines}\", which is not a version of ${section} "
                          "(${section_date}, as CHANGELOG.md has it) and a date")
    endif()
  elseif(NOT section_date STREQUAL "unreleased")
    set(version "${section}")
    set(date "${section_date}")
  else()
    # A development build: from git, where this is the top of a clone.
    set(git_top "")
    find_program(RECOGNIZE_GIT NAMES git DOC "git, which tells the version of a development build")
    mark_as_advanced(RECOGNIZE_GIT)
    if(RECOGNIZE_GIT)
      execute_process(COMMAND "${RECOGNIZE_GIT}" rev-parse --show-toplevel WORKING_DIRECTORY "${top}"
                      OUTPUT_VARIABLE git_top OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET
                      RESULT_VARIABLE status)
      if(status EQUAL 0)
        file(REAL_PATH "${git_top}" git_top)
        file(REAL_PATH "${top}" real_top)
        if(NOT git_top STREQUAL real_top)
          set(git_top "")
        endif()
      else()
        set(git_top "")
      endif()
    endif()
    if(git_top STREQUAL "")
      message(WARNING "Neither ${file} nor a git clone: recognize is version ${section}~dev, "
                      "a development build of no known commit")
      set(version "${section}~dev")
      string(TIMESTAMP date "%Y-%m-%d" UTC)
    else()
      macro(git out)
        execute_process(COMMAND ${CMAKE_COMMAND} -E env TZ=UTC "${RECOGNIZE_GIT}" ${ARGN}
                        WORKING_DIRECTORY "${top}" OUTPUT_VARIABLE ${out}
                        OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
      endmacro()
      git(commit rev-parse HEAD)
      string(SUBSTRING "${commit}" 0 12 hash)
      git(date log -1 --format=%cd --date=format-local:%Y-%m-%d HEAD)
      git(shallow rev-parse --is-shallow-repository)
      if(shallow STREQUAL "true")
        message(WARNING "A shallow clone, which does not know how many commits lead to this "
                        "one: recognize is version ${section}~dev.g${hash}")
        set(version "${section}~dev.g${hash}")
      else()
        git(count rev-list --count HEAD)
        set(version "${section}~dev.${count}.g${hash}")
      endif()
      # The files git changes when HEAD moves: HEAD itself, its log, and the
      # branch it names, loose or packed.
      git(paths rev-parse --git-path HEAD --git-path logs/HEAD --git-path packed-refs)
      execute_process(COMMAND "${RECOGNIZE_GIT}" symbolic-ref -q HEAD WORKING_DIRECTORY "${top}"
                      OUTPUT_VARIABLE branch OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status)
      if(status EQUAL 0)
        git(branch_path rev-parse --git-path "${branch}")
        string(APPEND paths "\n${branch_path}")
      endif()
      string(REPLACE "\n" ";" paths "${paths}")
      foreach(path IN LISTS paths)
        get_filename_component(path "${path}" ABSOLUTE BASE_DIR "${top}")
        if(EXISTS "${path}")
          list(APPEND depends "${path}")
        endif()
      endforeach()
    endif()
  endif()
  set(${version_out} "${version}" PARENT_SCOPE)
  set(${date_out} "${date}" PARENT_SCOPE)
  set(${depends_out} "${depends}" PARENT_SCOPE)
endfunction()

get_filename_component(recognize_top "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
if(CMAKE_SCRIPT_MODE_FILE)
  file(STRINGS "${recognize_top}/CMakeLists.txt" project_line REGEX "^project\\(recognize VERSION ")
  if(NOT project_line MATCHES "^project\\(recognize VERSION ([0-9]+\\.[0-9]+\\.[0-9]+)[ )]")
    message(FATAL_ERROR "CMakeLists.txt has no line \"project(recognize VERSION X.Y.Z ...)\"")
  endif()
  recognize_version("${recognize_top}" "${CMAKE_MATCH_1}" version date depends)
  execute_process(COMMAND "${CMAKE_COMMAND}" -E echo "${version}")
  execute_process(COMMAND "${CMAKE_COMMAND}" -E echo "${date}")
else()
  recognize_version("${recognize_top}" "${PROJECT_VERSION}" RECOGNIZE_VERSION RECOGNIZE_DATE depends)
  set_property(DIRECTORY "${recognize_top}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${depends})
  message(STATUS "recognize ${RECOGNIZE_VERSION} (${RECOGNIZE_DATE})")
endif()
