# Cross build for 64-bit IBM Z Linux (big-endian, char unsigned) with
# Debian's g++-s390x-linux-gnu. Linked statically, its programs run under
# qemu-user's qemu-s390x with no s390x libraries installed, so that CTest
# runs them as it runs native ones.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR s390x)

set(CMAKE_C_COMPILER s390x-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER s390x-linux-gnu-g++)

set(CMAKE_FIND_ROOT_PATH /usr/s390x-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

find_program(RECOGNIZE_QEMU NAMES qemu-s390x qemu-s390x-static
             DOC "qemu-s390x, to run the s390x programs built here")
if(RECOGNIZE_QEMU)
  set(CMAKE_CROSSCOMPILING_EMULATOR "${RECOGNIZE_QEMU}")
endif()
