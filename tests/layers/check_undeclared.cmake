cmake_minimum_required(VERSION 3.20)
# Checks the configure step's refusal of an include of a folder that a folder does not declare:
# a file of screens/ that includes numeric/ passes when screens declares numeric and is refused
# when it declares only data.
#   cmake -DMODULE=cmake/Subsystem.cmake -DWORK_DIR=dir -P check_undeclared.cmake
if(DEFINED PROBE_FILE)
  include(${MODULE})
  gj_refuse_undeclared_includes(screens "${ALLOWED}" ${PROBE_FILE})
  return()
endif()

file(MAKE_DIRECTORY ${WORK_DIR})
set(probe ${WORK_DIR}/uses_numeric.cpp)
file(WRITE ${probe} "#include \"screens/own.h\"\n#include \"numeric/real6.h\"\n")
foreach(allowed numeric data)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -DMODULE=${MODULE} -DPROBE_FILE=${probe} -DALLOWED=${allowed}
            -P ${CMAKE_CURRENT_LIST_FILE}
    RESULT_VARIABLE result ERROR_VARIABLE errors OUTPUT_QUIET)
  if(allowed STREQUAL "numeric" AND NOT result EQUAL 0)
    message(FATAL_ERROR "a declared folder was refused:\n${errors}")
  endif()
  if(allowed STREQUAL "data" AND (result EQUAL 0 OR NOT errors MATCHES "does[ \t\n]+not[ \t\n]+declare"))
    message(FATAL_ERROR "an undeclared folder was let through:\n${errors}")
  endif()
endforeach()
