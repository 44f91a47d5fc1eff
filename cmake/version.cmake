# The version of this build of recognize, and its date, which the program,
# its packages, their changelogs and the manual page carry. X.Y.Z is held
# in one place, the first section of CHANGELOG.md, which CMakeLists.txt
# reads before project() (recognize_changelog_version):
#
# - X.Y.Z when that section is "## X.Y.Z (YYYY-MM-DD)" and this is the
#   commit that dated it: a release, of that date.
# - X.Y.Z+dev.N.gHASH when the section is dated by an earlier commit: a
#   commit after the release X.Y.Z that opened no new section, the Nth of
#   its history (git rev-list --count), whose id begins with the 12 hex
#   digits HASH. The + sorts it after X.Y.Z in dpkg and rpm, and before
#   the next version's builds.
# - X.Y.Z~dev.N.gHASH when the section is "## X.Y.Z (unreleased)": a
#   development build of that commit. The ~ sorts it before X.Y.Z in dpkg
#   and rpm, and so after the release before, whose version is lower; N
#   sorts the builds of one branch in their order.
#
# A development build is dated by its commit, in UTC. A shallow clone does
# not know N: its builds are N = 0, which dpkg and rpm both sort before
# every counted build of the same kind (~dev.0 before ~dev.N, +dev.0
# before +dev.N), with a warning (git fetch --unshallow counts them); nor
# can it tell whether its first commit dated the section, and then builds
# X.Y.Z+dev.0.gHASH, with a warning.
#
# The source archive (release/release), which has no git, carries the version
# in the file VERSION at its top: two lines, the version and its date
# (YYYY-MM-DD). Where there is one, it is taken, once checked against
# CHANGELOG.md; where there is neither that file nor a git clone whose top
# this is, the version is X.Y.Z (dated) or X.Y.Z~dev, with a warning.
#
# In a build, included after project(): sets RECOGNIZE_VERSION and
# RECOGNIZE_DATE, and configures again when the commit changes. As a
# script, it writes what VERSION would hold to standard output:
#
#   cmake -P cmake/version.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/changelog.cmake)

# recognize_version(TOP VERSION_OUT DATE_OUT DEPENDS_OUT): the version and
# date of the sources in TOP, and the files they were read from, for
# CMAKE_CONFIGURE_DEPENDS.
function(recognize_version top version_out date_out depends_out)
  set(depends "${top}/CHANGELOG.md")
  read_changelog("${top}/CHANGELOG.md" records)
  list(GET records 0 first)
  string(REGEX MATCH "^version ([^ ]+) (.*)$" first "${first}")
  set(section "${CMAKE_MATCH_1}")
  set(section_date "${CMAKE_MATCH_2}")
  string(REPLACE "." "\\." base "${section}")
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
    elseif(NOT section_date STREQUAL "unreleased" AND version MATCHES "^${base}\\+dev")
      set(agrees ON)
    elseif(version STREQUAL section AND date STREQUAL section_date)
      set(agrees ON)
    endif()
    if(NOT date MATCHES "${date_pattern}" OR NOT agrees)
      string(REPLACE ";" " " lines "${lines}")
      message(FATAL_ERROR "${file} says \"${lines}\", which is not a version of ${section} "
                          "(${section_date}, as CHANGELOG.md has it) and a date")
    endif()
    set(${version_out} "${version}" PARENT_SCOPE)
    set(${date_out} "${date}" PARENT_SCOPE)
    set(${depends_out} "${depends}" PARENT_SCOPE)
    return()
  endif()

  # From git, where this is the top of a clone.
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
    if(section_date STREQUAL "unreleased")
      message(WARNING "Neither ${file} nor a git clone: recognize is version ${section}~dev, "
                      "a development build of no known commit")
      set(version "${section}~dev")
      string(TIMESTAMP date "%Y-%m-%d" UTC)
    else()
      message(WARNING "Neither ${file} nor a git clone: recognize is version ${section}, "
                      "as CHANGELOG.md says, of no known commit")
      set(version "${section}")
      set(date "${section_date}")
    endif()
    set(${version_out} "${version}" PARENT_SCOPE)
    set(${date_out} "${date}" PARENT_SCOPE)
    set(${depends_out} "${depends}" PARENT_SCOPE)
    return()
  endif()

  macro(git out)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env TZ=UTC "${RECOGNIZE_GIT}" ${ARGN}
                    WORKING_DIRECTORY "${top}" OUTPUT_VARIABLE ${out}
                    OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  endmacro()
  git(commit rev-parse HEAD)
  string(SUBSTRING "${commit}" 0 12 hash)
  git(commit_date log -1 --format=%cd --date=format-local:%Y-%m-%d HEAD)
  git(shallow rev-parse --is-shallow-repository)
  set(count 0)
  if(NOT shallow STREQUAL "true")
    git(count rev-list --count HEAD)
  endif()
  if(section_date STREQUAL "unreleased")
    set(version "${section}~dev.${count}.g${hash}")
    set(date "${commit_date}")
  else()
    # The commit that dated the section: the last to change its heading.
    git(heading_line grep -n -m 1 "^## " HEAD -- CHANGELOG.md)
    string(REGEX MATCH "^HEAD:CHANGELOG.md:([0-9]+):" heading_line "${heading_line}")
    set(line "${CMAKE_MATCH_1}")
    git(blame blame --porcelain -L "${line},${line}" HEAD -- CHANGELOG.md)
    string(SUBSTRING "${blame}" 0 40 dated_by)
    if(shallow STREQUAL "true" AND blame MATCHES "\nboundary\n")
      # The heading is as old as the clone: it may be this commit's or one's
      # before it, which git fetch --deepen=1 would show. Not a release,
      # rather than a release that may not be one.
      message(WARNING "A shallow clone, which cannot tell whether this commit dated the "
                      "section of ${section} in CHANGELOG.md or one before it: recognize is "
                      "built as a development build after it (git fetch --deepen=1 tells)")
      set(version "${section}+dev.${count}.g${hash}")
      set(date "${commit_date}")
    elseif(dated_by STREQUAL commit)
      set(version "${section}")
      set(date "${section_date}")
    else()
      set(version "${section}+dev.${count}.g${hash}")
      set(date "${commit_date}")
      # Standard output is VERSION's lines in script mode.
      if(NOT CMAKE_SCRIPT_MODE_FILE)
        message(STATUS "A commit after the release ${section}, which opened no section "
                       "\"## X.Y.Z (unreleased)\" in CHANGELOG.md for the next: a development build")
      endif()
    endif()
  endif()
  if(shallow STREQUAL "true" AND NOT version STREQUAL section)
    message(WARNING "A shallow clone, which does not know how many commits lead to this one: "
                    "recognize is version ${version}, which dpkg and rpm sort before every "
                    "counted build of its kind (git fetch --unshallow counts them)")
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
  set(${version_out} "${version}" PARENT_SCOPE)
  set(${date_out} "${date}" PARENT_SCOPE)
  set(${depends_out} "${depends}" PARENT_SCOPE)
endfunction()

get_filename_component(recognize_top "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
if(CMAKE_SCRIPT_MODE_FILE)
  recognize_version("${recognize_top}" version date depends)
  execute_process(COMMAND "${CMAKE_COMMAND}" -E echo "${version}")
  execute_process(COMMAND "${CMAKE_COMMAND}" -E echo "${date}")
else()
  recognize_version("${recognize_top}" RECOGNIZE_VERSION RECOGNIZE_DATE depends)
  set_property(DIRECTORY "${recognize_top}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${depends})
  message(STATUS "recognize ${RECOGNIZE_VERSION} (${RECOGNIZE_DATE})")
endif()
