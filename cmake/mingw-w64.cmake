# Cross build for 64-bit Windows with Debian's mingw-w64 (the POSIX threads
# variant, which C++ threads and GoogleTest build with). Programs built here
# run under wine, through cmake/wine-run, so that CTest runs the .exe files
# as it runs native ones.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Statically linked, an .exe needs no DLL beside it, only Windows' own. The
# main thread gets the 1 MiB stack a Visual Studio build has (mingw-w64's
# default is 2 MiB), so that the deep lines are tested under the smaller one.
# No link time in the .exe, so that a rebuild gives the same bytes.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -Wl,--stack,1048576 -Wl,--no-insert-timestamp")

# Debian's wine64 installs its loader outside PATH.
find_program(RECOGNIZE_WINE NAMES wine64 wine HINTS /usr/lib/wine /usr/lib64/wine
             DOC "wine, to run the Windows programs built here")
if(RECOGNIZE_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR
      "${CMAKE_CURRENT_LIST_DIR}/wine-run;${RECOGNIZE_WINE};${CMAKE_BINARY_DIR}/wine")
endif()
