# The version in the program: a generated source holding the string
# "recognize VERSION", which strings finds in the binary (the program
# prints nothing of it and still takes no arguments), and on Windows a
# VERSIONINFO resource made from the same version. Included by
# CMakeLists.txt after the recognize target is made.
configure_file(${CMAKE_CURRENT_LIST_DIR}/program-version.cpp.in program-version.cpp @ONLY)
target_sources(recognize PRIVATE ${PROJECT_BINARY_DIR}/program-version.cpp)
if(WIN32)
  # The copyright line of the license, "Copyright (c) YEAR HOLDER".
  file(STRINGS "${PROJECT_SOURCE_DIR}/LICENSE" recognize_copyright REGEX "^Copyright \\(c\\) ")
  if(NOT recognize_copyright)
    message(FATAL_ERROR "LICENSE has no line \"Copyright (c) ...\"")
  endif()
  string(REGEX REPLACE "^Copyright \\(c\\) [0-9]+ " "" recognize_holder "${recognize_copyright}")
  # The copyright sign, in the resource's codes.
  string(REPLACE "(c)" "\\251" recognize_copyright "${recognize_copyright}")
  string(REPLACE "." "," recognize_file_version "${PROJECT_VERSION}")
  configure_file(${CMAKE_CURRENT_LIST_DIR}/program-version.rc.in program-version.rc @ONLY)
  target_sources(recognize PRIVATE ${PROJECT_BINARY_DIR}/program-version.rc)
endif()
