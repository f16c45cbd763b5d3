cmake_minimum_required(VERSION 3.20)
# Compiles, against one library's include root, a file that includes a header of each folder of
# src/: the folders the library uses must compile, every other one must fail with the header not
# found. Fails with a list of the folders that came out otherwise.
#   cmake -DCOMPILER=c++ -DROOT=dir -DSOURCE_DIR=src -DFOLDERS="a;b" -DALLOWED="a" -DWORK_DIR=dir -P
file(MAKE_DIRECTORY ${WORK_DIR})
set(wrong "")
foreach(folder ${FOLDERS})
  file(GLOB headers ${SOURCE_DIR}/${folder}/*.h)
  list(SORT headers)
  list(GET headers 0 header)
  get_filename_component(header ${header} NAME)
  set(probe ${WORK_DIR}/includes_${folder}.cpp)
  file(WRITE ${probe} "#include \"${folder}/${header}\"\n")
  execute_process(
    COMMAND ${COMPILER} -std=c++20 -fsyntax-only -I ${ROOT} ${probe}
    RESULT_VARIABLE result ERROR_VARIABLE errors OUTPUT_QUIET)
  if(folder IN_LIST ALLOWED)
    if(NOT result EQUAL 0)
      list(APPEND wrong "${folder}/${header} should compile:\n${errors}")
    endif()
  elseif(result EQUAL 0 OR NOT errors MATCHES "${folder}/${header}: No such file")
    list(APPEND wrong "${folder}/${header} should not be found:\n${errors}")
  endif()
endforeach()
if(wrong)
  string(REPLACE ";" "\n" wrong "${wrong}")
  message(FATAL_ERROR "${wrong}")
endif()
