# Writes what a .deb or an .rpm of the release needs beside the files it
# installs, from what packaging.cmake told CPack (BUILD/CPackConfig.cmake):
#
#   cmake -DBUILD=build -DROOT=tree -DARCH=arm64 -DDEPENDS="libc6 (>= 2.34)" \
#         -DFORMAT=deb -P cmake/release-package.cmake
#
# FORMAT=deb: ROOT/usr is what install put in place; it is laid out as
# Debian wants (deb-layout.cmake), and ROOT/DEBIAN gets the control file
# and md5sums, for dpkg-deb --build.
# FORMAT=rpm: ROOT is the tree to package; RECIPE is written, the build
# recipe for rpmbuild, whose %install copies ROOT, with the changelog of
# CHANGELOG.md.
cmake_minimum_required(VERSION 3.25)
foreach(variable IN ITEMS BUILD ROOT ARCH FORMAT)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "release-package.cmake needs -D${variable}=...")
  endif()
endforeach()
include("${BUILD}/CPackConfig.cmake")
include(${CMAKE_CURRENT_LIST_DIR}/changelog.cmake)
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
elseif(FORMAT STREQUAL "rpm")
  if(NOT DEFINED RECIPE OR NOT DEFINED CHANGELOG)
    message(FATAL_ERROR "release-package.cmake needs -DRECIPE=... and -DCHANGELOG=... for an .rpm")
  endif()
  # The changelog, newest first, each version an entry and each item a
  # change, its dates in rpm's format: Tue Dec 22 2026.
  read_changelog("${CHANGELOG}" "${version}" records)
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
  list(JOIN description "\n" text)
  # rpm's summaries begin with a capital, Debian's need not.
  string(SUBSTRING "${CPACK_PACKAGE_DESCRIPTION_SUMMARY}" 0 1 first)
  string(SUBSTRING "${CPACK_PACKAGE_DESCRIPTION_SUMMARY}" 1 -1 rest)
  string(TOUPPER "${first}" first)
  file(WRITE "${RECIPE}"
       "Name: ${name}\n"
       "Version: ${version}\n"
       "Release: 1\n"
       "Summary: ${first}${rest}\n"
       "License: MIT\n"
       "Group: Applications/Text\n"
       "Vendor: ${CPACK_PACKAGE_VENDOR}\n"
       "Packager: ${CPACK_PACKAGE_CONTACT}\n"
       "\n"
       "%description\n"
       "${text}\n"
       "\n"
       "%install\n"
       "cp -R '${ROOT}/.' %{buildroot}\n"
       "\n"
       "%files\n"
       "%attr(0755,root,root) %{_bindir}/${name}\n"
       "%attr(0644,root,root) %{_mandir}/man1/${name}.1.gz\n"
       "%attr(0644,root,root) %license %{_defaultlicensedir}/${name}/LICENSE\n"
       "%attr(0644,root,root) %doc %{_defaultdocdir}/${name}/CHANGELOG.md\n"
       "\n"
       "%changelog\n"
       "${changelog}")
else()
  message(FATAL_ERROR "FORMAT must be deb or rpm, not ${FORMAT}")
endif()
