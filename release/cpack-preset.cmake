# The CPack settings of cpack --preset deb, read in build/package: those
# the build there wrote, CPackConfig.cmake, which configuring it first
# (cmake --preset package) writes from a fresh checkout. cpack then builds
# the program (its preinstall target) before it packages it.
get_filename_component(top "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
set(config "${top}/build/package/CPackConfig.cmake")
if(NOT EXISTS "${config}")
  message(STATUS "No ${config}: configuring build/package first (cmake --preset package)")
  execute_process(COMMAND "${CMAKE_COMMAND}" --preset package WORKING_DIRECTORY "${top}"
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "cmake --preset package failed (${status}): cpack --preset deb needs "
                        "the build in build/package")
  endif()
endif()
include("${config}")
