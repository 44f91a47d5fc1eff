# Writes what a .deb of the release needs beside the files it installs,
# from what packaging.cmake told CPack (BUILD/CPackConfig.cmake):
#
#   cmake -DBUILD=build -DROOT=tree -DARCH=arm64 -DDEPENDS="libc6 (>= 2.34)" \
#         -DFORMAT=deb -P cmake/release-package.cmake
#
# FORMAT=deb: ROOT/usr is what install put in place; it is laid out as
# Debian wants (deb-layout.cmake), and ROOT/DEBIAN gets the control file
# and md5sums, for dpkg-deb --build. (The .rpm has its own recipe, which
# rpm-recipe.cmake makes.)
cmake_minimum_required(VERSION 3.25)
foreach(variable IN ITEMS BUILD ROOT ARCH FORMAT)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "release-package.cmake needs -D${variable}=...")
  endif()
endforeach()
include("${BUILD}/CPackConfig.cmake")
set(name "${CPACK_PACKAGE_NAME}")
set(version "${CPACK_PACKAGE_VERSION}")
string(REPLACE "\n" ";" description "${CPACK_PACKAGE_DESCRIPTION}")

if(FORMAT STREQUAL "deb")
  set(CPACK_TEMPORARY_DIRECTORY "${ROOT}")
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_GENERATOR DEB)
  include(${CMAKE_CURRENT_LIST_DIR}/deb-layout.cmake)

  # Installed-Size as dpkg-gencontrol reckons it: KiB per file, rounded up,
  # and one for each folder.
  file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${ROOT}" "${ROOT}/usr/*")
  file(GLOB_RECURSE folders LIST_DIRECTORIES true RELATIVE "${ROOT}" "${ROOT}/usr/*")
  list(REMOVE_ITEM folders ${files})
  list(LENGTH folders size)
  list(SORT files)
  set(md5sums "")
  foreach(file IN LISTS files)
    file(SIZE "${ROOT}/${file}" bytes)
    math(EXPR size "${size} + (${bytes} + 1023) / 1024")
    file(MD5 "${ROOT}/${file}" md5)
    string(APPEND md5sums "${md5}  ${file}\n")
  endforeach()
  set(extended "")
  foreach(line IN LISTS description)
    if(line STREQUAL "")
      set(line ".")
    endif()
    string(APPEND extended " ${line}\n")
  endforeach()
  set(depends "")
  if(DEPENDS)
    set(depends "Depends: ${DEPENDS}\n")
  endif()
  file(MAKE_DIRECTORY "${ROOT}/DEBIAN")
  file(WRITE "${ROOT}/DEBIAN/md5sums" "${md5sums}")
  file(WRITE "${ROOT}/DEBIAN/control"
       "Package: ${name}\n"
       "Version: ${version}\n"
       "Architecture: ${ARCH}\n"
       "Maintainer: ${CPACK_PACKAGE_CONTACT}\n"
       "Installed-Size: ${size}\n"
       "${depends}"
       "Section: ${CPACK_DEBIAN_PACKAGE_SECTION}\n"
       "Priority: optional\n"
       "Description: ${CPACK_PACKAGE_DESCRIPTION_SUMMARY}\n"
       "${extended}")
else()
  message(FATAL_ERROR "FORMAT must be deb, not ${FORMAT}")
endif()
