# The hardening every shipped program is built with, as Debian and Fedora
# build theirs, each protection where the compiler, the linker and the C
# library support it: with RECOGNIZE_HARDENING (the release's builds and
# the RPM recipe turn it on; the developer's build leaves it off).
#
# - stack protector (strong), _FORTIFY_SOURCE (3 where the C library has
#   it, else 2), stack-clash protection, -fcf-protection on x86 where the
#   C library is built for CET, and -mbranch-protection=standard (return
#   addresses signed, branch targets marked) on 64-bit Arm;
# - full RELRO with -z now, a non-executable stack, PIE; a program linked
#   with -static (CMAKE_EXE_LINKER_FLAGS) is linked -static-pie where the
#   toolchain can link one, and as a plain static program elsewhere;
# - libstdc++'s checks (_GLIBCXX_ASSERTIONS) with
#   RECOGNIZE_HARDENING_LIBSTDCXX_ASSERTIONS, off: they cost instructions
#   inside the verdict on deep lines (bench/README.md, Hardening).
#
# A flag the distribution already gives in CMAKE_CXX_FLAGS (an RPM build's
# %optflags) is left to it, so that its choice wins. On Windows (mingw-w64)
# the stack protector and _FORTIFY_SOURCE link mingw-w64's libssp; ASLR and
# DEP are the linker's defaults there.
#
# Included by CMakeLists.txt after project(), before any target.
option(RECOGNIZE_HARDENING "Build with the release's hardening (stack protector, _FORTIFY_SOURCE, RELRO...)"
       OFF)
option(RECOGNIZE_HARDENING_LIBSTDCXX_ASSERTIONS
       "With RECOGNIZE_HARDENING, build with libstdc++'s checks (_GLIBCXX_ASSERTIONS) too" OFF)
if(NOT RECOGNIZE_HARDENING)
  return()
endif()
if(MSVC)
  message(FATAL_ERROR "RECOGNIZE_HARDENING is for GCC and Clang; MSVC's /GS and /guard:cf are not set here")
endif()
include(CheckCXXSourceCompiles)

set(recognize_probe "int main() { return 0; }")
# hardening_flag(NAME FLAG...): FLAG compiles and links with no warning.
function(hardening_flag name)
  string(REPLACE ";" " " flags "${ARGN}")
  set(CMAKE_REQUIRED_FLAGS "-Werror ${flags}")
  set(CMAKE_REQUIRED_LINK_OPTIONS ${ARGN})
  set(CMAKE_REQUIRED_QUIET ON)
  check_cxx_source_compiles("${recognize_probe}" ${name})
endfunction()
# hardening_link_flag(NAME FLAG...): FLAG links with no warning.
function(hardening_link_flag name)
  set(CMAKE_REQUIRED_FLAGS "-Werror")
  set(CMAKE_REQUIRED_LINK_OPTIONS ${ARGN})
  set(CMAKE_REQUIRED_QUIET ON)
  check_cxx_source_compiles("${recognize_probe}" ${name})
endfunction()

set(compile "")
set(link "")
# given_by_distribution(PATTERN OUT): the distribution's flags have PATTERN.
macro(given_by_distribution pattern out)
  set(${out} OFF)
  if(" ${CMAKE_CXX_FLAGS} " MATCHES "${pattern}")
    set(${out} ON)
  endif()
endmacro()
# compile_hardening(PATTERN NAME FLAG): FLAG on every compile where it
# compiles and links (NAME), unless the distribution's flags have PATTERN.
macro(compile_hardening pattern name flag)
  given_by_distribution("${pattern}" given)
  hardening_flag(${name} ${flag})
  if(NOT given AND ${name})
    list(APPEND compile ${flag})
  endif()
endmacro()

compile_hardening("-fstack-protector" RECOGNIZE_HAS_STACK_PROTECTOR -fstack-protector-strong)
# mingw-w64 links libssp, which also has the checked functions of
# _FORTIFY_SOURCE, when the link has the flag too.
if(WIN32 AND "-fstack-protector-strong" IN_LIST compile)
  list(APPEND link -fstack-protector-strong)
endif()

# _FORTIFY_SOURCE needs an optimized build; 3 needs glibc 2.34 and GCC 12
# or Clang 9 (__builtin_dynamic_object_size). mingw-w64 has 2.
given_by_distribution("_FORTIFY_SOURCE" given)
if(NOT given)
  set(CMAKE_REQUIRED_QUIET ON)
  check_cxx_source_compiles(
    "#include <cstdio>
    #if !defined(__GLIBC__) || __GLIBC__ < 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ < 34)
    #error no glibc 2.34
    #endif
    #if !defined(__clang__) && __GNUC__ < 12
    #error no __builtin_dynamic_object_size
    #endif
    int main() { return 0; }"
    RECOGNIZE_HAS_FORTIFY_3)
  set(level 2)
  if(RECOGNIZE_HAS_FORTIFY_3)
    set(level 3)
  endif()
  hardening_flag(RECOGNIZE_HAS_FORTIFY -O2 -U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=${level})
  if(RECOGNIZE_HAS_FORTIFY)
    list(APPEND compile "$<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE>"
         "$<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=${level}>")
  endif()
endif()

compile_hardening("-fstack-clash-protection" RECOGNIZE_HAS_STACK_CLASH -fstack-clash-protection)

if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64|i.86)$")
  # The kernel turns CET on for a program whose every object is marked for
  # it, the C library's start files too: where they are not (Debian 12), the
  # program is not marked, and the flag protects nothing. It costs
  # instructions and time (bench/README.md, Hardening), so it is given only
  # where it is in force, where the link of a program of marked objects
  # alone succeeds.
  given_by_distribution("-fcf-protection" given)
  set(CMAKE_REQUIRED_FLAGS "-Werror -fcf-protection")
  set(CMAKE_REQUIRED_LINK_OPTIONS -fcf-protection LINKER:-z,cet-report=error)
  set(CMAKE_REQUIRED_QUIET ON)
  check_cxx_source_compiles("${recognize_probe}" RECOGNIZE_HAS_CET)
  unset(CMAKE_REQUIRED_FLAGS)
  unset(CMAKE_REQUIRED_LINK_OPTIONS)
  if(NOT given AND RECOGNIZE_HAS_CET)
    list(APPEND compile -fcf-protection)
  elseif(NOT given)
    message(STATUS "Hardening: no -fcf-protection, as the C library's start files are not marked for CET")
  endif()
elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^(aarch64|arm64|ARM64)$")
  compile_hardening("-mbranch-protection" RECOGNIZE_HAS_BRANCH_PROTECTION
                    -mbranch-protection=standard)
endif()

if(RECOGNIZE_HARDENING_LIBSTDCXX_ASSERTIONS)
  list(APPEND compile -D_GLIBCXX_ASSERTIONS)
endif()

if(NOT WIN32)
  foreach(option IN ITEMS relro now noexecstack)
    string(TOUPPER "${option}" upper)
    hardening_link_flag(RECOGNIZE_HAS_Z_${upper} "LINKER:-z,${option}")
    if(RECOGNIZE_HAS_Z_${upper})
      list(APPEND link "LINKER:-z,${option}")
    endif()
  endforeach()

  # A static program: static-pie where the toolchain has its start file
  # (rcrt1.o), which Debian's glibc has on x86 and 64-bit Arm.
  if(" ${CMAKE_EXE_LINKER_FLAGS} " MATCHES " -static ")
    set(static_pie_flags "${CMAKE_EXE_LINKER_FLAGS}")
    string(REGEX REPLACE "(^| )-static( |$)" "\\1-static-pie\\2" static_pie_flags "${static_pie_flags}")
    set(saved "${CMAKE_EXE_LINKER_FLAGS}")
    set(CMAKE_EXE_LINKER_FLAGS "${static_pie_flags}")
    set(CMAKE_REQUIRED_FLAGS "-fPIE")
    set(CMAKE_REQUIRED_QUIET ON)
    check_cxx_source_compiles("${recognize_probe}" RECOGNIZE_HAS_STATIC_PIE)
    if(RECOGNIZE_HAS_STATIC_PIE)
      # The top directory's value, which the targets of every directory
      # below link with.
      set(CMAKE_EXE_LINKER_FLAGS "${static_pie_flags}")
      # -pie after it would link dynamically.
      list(APPEND compile -fPIE)
      message(STATUS "Hardening: linked -static-pie")
    else()
      set(CMAKE_EXE_LINKER_FLAGS "${saved}")
      message(STATUS "Hardening: the toolchain links no static-pie program: linked -static, not PIE")
    endif()
  else()
    # -fPIE on every target, the static libraries too, which are linked into
    # the programs alone: POSITION_INDEPENDENT_CODE would build those -fPIC,
    # which lets no call between their functions be inlined (interposition)
    # and costs instructions inside the verdict (bench/README.md, Hardening).
    hardening_flag(RECOGNIZE_HAS_PIE -fPIE -pie)
    if(RECOGNIZE_HAS_PIE)
      list(APPEND compile -fPIE)
      list(APPEND link -pie)
    endif()
  endif()
endif()

add_compile_options(${compile})
add_link_options(${link})
# The flags as the compiler and the linker get them: a flag left out of
# Debug builds shown by what it gives in this one, LINKER: as -Wl,.
set(shown "")
foreach(flag IN LISTS compile link)
  if(flag MATCHES "^\\$<\\$<NOT:\\$<CONFIG:Debug>>:(.*)>$")
    if(CMAKE_CONFIGURATION_TYPES)
      list(APPEND shown "${CMAKE_MATCH_1} (not in Debug)")
    elseif(NOT CMAKE_BUILD_TYPE STREQUAL "Debug")
      list(APPEND shown "${CMAKE_MATCH_1}")
    endif()
  else()
    string(REGEX REPLACE "^LINKER:" "-Wl," flag "${flag}")
    list(APPEND shown "${flag}")
  endif()
endforeach()
string(REPLACE ";" " " shown "${shown}")
message(STATUS "Hardening: ${shown}")
