cmake_minimum_required(VERSION 3.20)
# Fails when the list of libraries that a program links holds the forbidden one.
#   cmake -DLIST_FILE=file -DFORBIDDEN=gj_console -P check_links.cmake
file(READ ${LIST_FILE} linked)
if(NOT linked)
  message(FATAL_ERROR "${LIST_FILE} lists no library at all")
endif()
if(FORBIDDEN IN_LIST linked)
  message(FATAL_ERROR "the program links ${FORBIDDEN}: ${linked}")
endif()
message(STATUS "links ${linked}")
