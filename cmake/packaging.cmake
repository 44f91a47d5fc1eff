# Packages of what install puts in place: recognize and the README. cpack
# makes a .deb on Linux, installing into /usr, and a .zip for Windows.
include(GNUInstallDirs)
if(WIN32)
  # The README beside the bin folder, where someone unpacking the .zip sees it.
  install(FILES README.md DESTINATION .)
else()
  install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()

set(CPACK_PACKAGE_NAME recognize)
set(CPACK_PACKAGE_VENDOR "recognize developers")
set(CPACK_PACKAGE_CONTACT "recognize developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "tells whether each line of input.txt is in a small expression language")
set(CPACK_PACKAGE_DESCRIPTION
    "recognize reads input.txt from the working directory and, for every line, writes the line back and whether it is an assignment or arithmetic expression of its language.")
set(CPACK_STRIP_FILES ON)
set(CPACK_SOURCE_GENERATOR "")

if(WIN32)
  set(CPACK_GENERATOR ZIP)
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION utils)
  # Depends on the libc and libstdc++ it was linked with (dpkg-shlibdeps).
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()

include(CPack)
