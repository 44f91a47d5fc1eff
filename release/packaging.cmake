# What install puts in place, and the packages cpack makes of it: a .deb of
# the Linux build, installing into /usr, and a .zip of the Windows build.
include(GNUInstallDirs)
# The folders install makes, whatever the umask.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
    GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
if(WIN32)
  # A folder to unzip and double-click in: recognize.exe at its top, the
  # example input.txt beside it, and a README and the license for Windows
  # users, with Windows' line ends.
  install(TARGETS recognize RUNTIME DESTINATION .)
  install(FILES examples/input.txt DESTINATION .)
  configure_file(release/README-windows.txt README.txt @ONLY NEWLINE_STYLE CRLF)
  configure_file(LICENSE LICENSE.txt @ONLY NEWLINE_STYLE CRLF)
  install(FILES ${PROJECT_BINARY_DIR}/README.txt ${PROJECT_BINARY_DIR}/LICENSE.txt DESTINATION .)
else()
  install(TARGETS recognize RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  # The manual page's header names this build's version and date.
  configure_file(doc/recognize.1.in doc/recognize.1 @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/doc/recognize.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES LICENSE CHANGELOG.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()

set(CPACK_PACKAGE_NAME recognize)
set(CPACK_PACKAGE_VERSION "${RECOGNIZE_VERSION}")
# The date of the version, for the first entry of the .deb's changelog.
set(CPACK_RECOGNIZE_DATE "${RECOGNIZE_DATE}")
set(CPACK_PACKAGE_VENDOR "the recognize authors")
# A role, not a person. Whoever publishes the package sets its address.
set(RECOGNIZE_PACKAGE_CONTACT "recognize maintainers <maintainers@recognize.invalid>" CACHE STRING
    "Maintainer of the .deb: a name and an address in angle brackets")
set(CPACK_PACKAGE_CONTACT "${RECOGNIZE_PACKAGE_CONTACT}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "tell whether lines are expressions of a small language")
# The extended description of the .deb, in lines of at most 80 characters.
set(CPACK_PACKAGE_DESCRIPTION
    "recognize reads input.txt in the working directory and, for every line,
writes the line back and whether it is a sentence of a small language of
assignments and arithmetic expressions: lowercase identifiers, unsigned
integers, + - * / ^ on three levels of precedence, prefix + - !, and
parentheses. Then it runs the host's pause command and exits.")
set(CPACK_STRIP_FILES ON)
set(CPACK_SOURCE_GENERATOR "")

if(WIN32)
  set(CPACK_GENERATOR ZIP)
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION utils)
  # Depends on the libc and libstdc++ it was linked with (dpkg-shlibdeps).
  # For a cross build, dpkg-shlibdeps is run with DEB_HOST_ARCH set to that
  # architecture, so that it finds its libraries (release/release does).
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  # Debian's name of the host's architecture, as dpkg-architecture tells it
  # for the cross compiler's triplet; dpkg's own for a native build.
  if(CMAKE_CROSSCOMPILING AND RECOGNIZE_CROSS_TARGET)
    find_program(RECOGNIZE_DPKG_ARCHITECTURE dpkg-architecture)
    mark_as_advanced(RECOGNIZE_DPKG_ARCHITECTURE)
    if(RECOGNIZE_DPKG_ARCHITECTURE)
      execute_process(COMMAND "${RECOGNIZE_DPKG_ARCHITECTURE}" -t "${RECOGNIZE_CROSS_TARGET}" -qDEB_HOST_ARCH
                      OUTPUT_VARIABLE CPACK_DEBIAN_PACKAGE_ARCHITECTURE OUTPUT_STRIP_TRAILING_WHITESPACE
                      ERROR_QUIET)
    endif()
    if(NOT CPACK_DEBIAN_PACKAGE_ARCHITECTURE)
      message(WARNING "dpkg-architecture names no Debian architecture for ${RECOGNIZE_CROSS_TARGET}: "
                      "a .deb would say the build machine's")
    endif()
  endif()
  # As dpkg-deb --build makes it.
  set(CPACK_DEBIAN_COMPRESSION_TYPE gzip)
  # Debian's layout of what install put in place, made when the package is.
  set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/deb-layout.cmake)
endif()

include(CPack)
