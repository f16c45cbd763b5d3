cmake_minimum_required(VERSION 3.20)
# Lists, for every file of one folder of src/, each header it reaches through its includes, and
# fails when any of them is a header that the folder refuses (directly or through another header).
#   cmake -DCOMPILER=c++ -DROOT=dir -DSOURCE_DIR=src -DFOLDER=solver -DREFUSED="a/b.h" -P
file(GLOB files ${SOURCE_DIR}/${FOLDER}/*.h ${SOURCE_DIR}/${FOLDER}/*.cpp)
if(NOT files OR NOT REFUSED)
  message(FATAL_ERROR "nothing to check in ${SOURCE_DIR}/${FOLDER} against '${REFUSED}'")
endif()
set(wrong "")
foreach(file ${files})
  execute_process(
    COMMAND ${COMPILER} -std=c++20 -MM -MG -I ${ROOT} -x c++ ${file}
    RESULT_VARIABLE result OUTPUT_VARIABLE reached ERROR_VARIABLE errors)
  if(NOT result EQUAL 0)
    list(APPEND wrong "${file}: the includes could not be listed:\n${errors}")
    continue()
  endif()
  foreach(header ${REFUSED})
    string(FIND "${reached}" "/${header}" at)
    if(NOT at EQUAL -1)
      list(APPEND wrong "${file} reaches ${header}")
    endif()
  endforeach()
endforeach()
if(wrong)
  string(REPLACE ";" "\n" wrong "${wrong}")
  message(FATAL_ERROR "${wrong}")
endif()
