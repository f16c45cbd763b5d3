cmake_minimum_required(VERSION 3.20)
# Lists with the compiler every header that each of FILES includes, directly or through another
# header, against an include root, and fails where one of them lies in the folder FORBIDDEN. The
# file CONTROL, which does include that folder, must be found to include it, so that the listing
# itself is checked.
#   cmake -DCOMPILER=c++ -DROOT=dir -DSYSTEM_INCLUDES="a;b" -DFILES="x.h;y.cpp" -DCONTROL=z.h
#         -DFORBIDDEN=workspace -P check_no_include.cmake
set(flags -std=c++20 -MM -I ${ROOT})
foreach(directory ${SYSTEM_INCLUDES})
  list(APPEND flags -isystem ${directory})
endforeach()

function(included_headers file out)
  execute_process(
    COMMAND ${COMPILER} ${flags} -x c++ ${file}
    RESULT_VARIABLE result OUTPUT_VARIABLE listing ERROR_VARIABLE errors)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${file} could not be listed:\n${errors}")
  endif()
  set(${out} "${listing}" PARENT_SCOPE)
endfunction()

set(pattern "/${FORBIDDEN}/[^ \\\n]*\\.h")
included_headers(${CONTROL} listing)
if(NOT listing MATCHES "${pattern}")
  message(FATAL_ERROR "${CONTROL} includes ${FORBIDDEN}/, but the listing does not show it:\n"
          "${listing}")
endif()
set(report "")
foreach(file ${FILES})
  included_headers(${file} listing)
  string(REGEX MATCHALL "${pattern}" found "${listing}")
  if(found)
    string(APPEND report "${file} includes ${found}\n")
  endif()
endforeach()
if(report)
  message(FATAL_ERROR "${report}")
endif()
