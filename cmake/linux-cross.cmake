# Cross build for another Linux host with one of Debian's cross compilers,
# named by the cache variable RECOGNIZE_CROSS_TARGET, their triplet:
#
#   cmake -B build/x -DCMAKE_TOOLCHAIN_FILE=cmake/linux-cross.cmake \
#         -DRECOGNIZE_CROSS_TARGET=aarch64-linux-gnu
#
# for g++-aarch64-linux-gnu. Linked statically, its programs need none of the
# host's libraries at run time, so that they run under qemu-user's
# qemu-ARCH with nothing else installed, and CTest runs them as it runs
# native ones. i686 programs run on x86-64 as they are, with no emulator:
# cmake/googletest.cmake checks that before it builds the tests. Configuring
# with -DCMAKE_EXE_LINKER_FLAGS= links dynamically instead.
if(NOT RECOGNIZE_CROSS_TARGET)
  message(FATAL_ERROR "linux-cross.cmake needs -DRECOGNIZE_CROSS_TARGET=TRIPLET, "
                      "e.g. aarch64-linux-gnu")
endif()
# try_compile reads this file again, in a project of its own.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES RECOGNIZE_CROSS_TARGET)

set(CMAKE_SYSTEM_NAME Linux)
string(REGEX REPLACE "-.*" "" processor "${RECOGNIZE_CROSS_TARGET}")
# qemu's names, where they are not the triplet's.
set(qemu_names powerpc64le=ppc64le i686=)
set(qemu "${processor}")
foreach(pair IN LISTS qemu_names)
  if(pair MATCHES "^${processor}=(.*)$")
    set(qemu "${CMAKE_MATCH_1}")
  endif()
endforeach()
set(CMAKE_SYSTEM_PROCESSOR "${processor}")

set(CMAKE_C_COMPILER ${RECOGNIZE_CROSS_TARGET}-gcc)
set(CMAKE_CXX_COMPILER ${RECOGNIZE_CROSS_TARGET}-g++)

set(CMAKE_FIND_ROOT_PATH /usr/${RECOGNIZE_CROSS_TARGET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

if(NOT qemu STREQUAL "")
  find_program(RECOGNIZE_QEMU NAMES qemu-${qemu} qemu-${qemu}-static
               DOC "qemu-${qemu}, to run the ${processor} programs built here")
  if(RECOGNIZE_QEMU)
    set(CMAKE_CROSSCOMPILING_EMULATOR "${RECOGNIZE_QEMU}")
  endif()
endif()
