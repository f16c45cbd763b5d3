cmake_minimum_required(VERSION 3.20)
# Checks the configure step's refusal of an include of a folder that a folder does not declare,
# and of a header that it refuses: a file of screens/ that includes numeric/real6.h passes when
# screens declares numeric, is refused when it declares only data, and is refused when it
# declares numeric but refuses numeric/real6.h.
#   cmake -DMODULE=cmake/Subsystem.cmake -DWORK_DIR=dir -P check_undeclared.cmake
if(DEFINED PROBE_FILE)
  include(${MODULE})
  gj_refuse_undeclared_includes(screens "${ALLOWED}" ${PROBE_FILE})
  gj_refuse_headers(screens "${REFUSED}" ${PROBE_FILE})
  return()
endif()

file(MAKE_DIRECTORY ${WORK_DIR})
set(probe ${WORK_DIR}/uses_numeric.cpp)
file(WRITE ${probe} "#include \"screens/own.h\"\n#include \"numeric/real6.h\"\n")
# Each case: the folders declared, the headers refused, and the part of the message expected
# (none where the file passes).
set(cases "numeric|numeric/real_text.h|" "data||does not declare"
          "numeric|numeric/real6.h|refuses")
foreach(case ${cases})
  string(REPLACE "|" ";" case "${case}")
  list(GET case 0 allowed)
  list(GET case 1 refused)
  list(GET case 2 expected)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -DMODULE=${MODULE} -DPROBE_FILE=${probe} -DALLOWED=${allowed}
            -DREFUSED=${refused} -P ${CMAKE_CURRENT_LIST_FILE}
    RESULT_VARIABLE result ERROR_VARIABLE errors OUTPUT_QUIET)
  string(REGEX REPLACE "[ \t\n]+" " " errors "${errors}")
  if(NOT expected AND NOT result EQUAL 0)
    message(FATAL_ERROR "declared '${allowed}', refused '${refused}': the file was refused:\n${errors}")
  endif()
  if(expected AND (result EQUAL 0 OR NOT errors MATCHES "${expected}"))
    message(FATAL_ERROR "declared '${allowed}', refused '${refused}': the file was let through:\n${errors}")
  endif()
endforeach()
