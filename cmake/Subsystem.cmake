# Each subsystem is one static library built from every source file of its folder, so that adding
# a file needs no edit here.
function(gj_subsystem name)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${name}/*.cpp)
  add_library(gj_${name} STATIC ${sources})
  target_include_directories(gj_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(gj_${name} PUBLIC ${ARG_DEPENDS})
endfunction()
