# The cases of tests/cases, every folder there, by name: the one list that
# the tests and the release check take them from. Included by a project, it
# sets recognize_cases, and a case added or removed configures the next
# build again; run as a script (cmake -P tests/cases.cmake), it prints them,
# one a line.
set(recognize_cases_directory ${CMAKE_CURRENT_LIST_DIR}/cases)
if(CMAKE_SCRIPT_MODE_FILE)
  file(GLOB recognize_cases LIST_DIRECTORIES true RELATIVE ${recognize_cases_directory}
       ${recognize_cases_directory}/*)
  list(SORT recognize_cases)
  foreach(case IN LISTS recognize_cases)
    execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${case}")
  endforeach()
else()
  file(GLOB recognize_cases LIST_DIRECTORIES true CONFIGURE_DEPENDS
       RELATIVE ${recognize_cases_directory} ${recognize_cases_directory}/*)
  list(SORT recognize_cases)
endif()
