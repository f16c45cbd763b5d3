# The layers of src/. Each folder is one static library built from every source file in it (so
# adding a file needs no edit here), declared after the folders it uses, which must therefore
# stand below it.
#
# Includes are written "folder/file.h". No library is given src/ as its include path: each target
# compiles against an include root of its own in the build tree, which holds links to its own
# folder and to the folders below it that it uses, directly or through them, and to no other. An
# include of a higher layer's header, or of a folder not used, then fails to build.

set(GJ_ROOTS_DIR ${PROJECT_BINARY_DIR}/include-roots)

# The folder with every folder that it uses, directly or through them.
function(gj_closure out)
  set(closure "")
  foreach(folder ${ARGN})
    get_property(below GLOBAL PROPERTY GJ_CLOSURE_${folder})
    list(APPEND closure ${folder} ${below})
  endforeach()
  list(REMOVE_DUPLICATES closure)
  set(${out} ${closure} PARENT_SCOPE)
endfunction()

# An include root named `name` holding links to the given folders (of src/ unless a folder is
# named as FOLDER=path), and the target compiled against it.
function(gj_include_root target name)
  set(root ${GJ_ROOTS_DIR}/${name})
  file(REMOVE_RECURSE ${root})
  file(MAKE_DIRECTORY ${root})
  foreach(entry ${ARGN})
    if(entry MATCHES "^([^=]+)=(.+)$")
      file(CREATE_LINK ${CMAKE_MATCH_2} ${root}/${CMAKE_MATCH_1} SYMBOLIC)
    else()
      file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${entry} ${root}/${entry} SYMBOLIC)
    endif()
  endforeach()
  target_include_directories(${target} PRIVATE ${root})
endfunction()

# A relative include ("../data/x.h") would reach past the include root.
function(gj_refuse_relative_includes)
  foreach(file ${ARGN})
    file(STRINGS ${file} relative REGEX "^[ \t]*#[ \t]*include[ \t]*\"\\.\\./")
    if(relative)
      message(FATAL_ERROR "${file}: includes are written \"folder/file.h\", not relative: ${relative}")
    endif()
  endforeach()
endfunction()

# Each folder names every folder whose headers its own files include: a header reached only
# through a folder it uses would tie it to that folder's insides.
function(gj_refuse_undeclared_includes name allowed)
  foreach(file ${ARGN})
    file(STRINGS ${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[a-z_]+/")
    foreach(include ${includes})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([a-z_]+)/.*" "\\1" folder "${include}")
      if(NOT folder STREQUAL name AND NOT folder IN_LIST allowed)
        message(FATAL_ERROR
          "${file} includes ${folder}/, which src/CMakeLists.txt does not declare for src/${name}")
      endif()
    endforeach()
  endforeach()
endfunction()

# A folder may refuse single headers of a folder that it uses ("workspace/workspace.h"): the
# engines take the system of workspace/, never the menu's settings beside it.
function(gj_refuse_headers name refused)
  foreach(file ${ARGN})
    file(STRINGS ${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[a-z_]+/")
    foreach(include ${includes})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" header "${include}")
      if(header IN_LIST refused)
        message(FATAL_ERROR "${file} includes ${header}, which src/CMakeLists.txt refuses to src/${name}")
      endif()
    endforeach()
  endforeach()
endfunction()

# gj_subsystem(name USES folder... [REFUSES folder/header.h...]): the library gj_<name> of
# src/<name>/.
function(gj_subsystem name)
  cmake_parse_arguments(ARG "" "" "USES;REFUSES" ${ARGN})
  get_property(declared GLOBAL PROPERTY GJ_SUBSYSTEMS)
  foreach(used ${ARG_USES})
    if(NOT used IN_LIST declared)
      message(FATAL_ERROR "src/${name} uses src/${used}, which is not declared below it")
    endif()
  endforeach()
  gj_closure(below ${ARG_USES})
  set_property(GLOBAL PROPERTY GJ_CLOSURE_${name} ${below})
  set_property(GLOBAL PROPERTY GJ_USES_${name} ${ARG_USES})
  set_property(GLOBAL APPEND PROPERTY GJ_SUBSYSTEMS ${name})

  file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${name}/*.cpp)
  file(GLOB headers CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${name}/*.h)
  gj_refuse_relative_includes(${sources} ${headers})
  gj_refuse_undeclared_includes(${name} "${ARG_USES}" ${sources} ${headers})
  gj_refuse_headers(${name} "${ARG_REFUSES}" ${sources} ${headers})
  set_property(GLOBAL PROPERTY GJ_REFUSED_${name} ${ARG_REFUSES})
  add_library(gj_${name} STATIC ${sources})
  gj_include_root(gj_${name} ${name} ${name} ${below})
  list(TRANSFORM ARG_USES PREPEND gj_ OUTPUT_VARIABLE libraries)
  target_link_libraries(gj_${name} PUBLIC ${libraries})
endfunction()

# A target outside src/ (a test, benchmark or fuzz program) that uses the given subsystem (or a
# list of them, "solver;data") and what they build on, plus the extra folders given as
# FOLDER=path.
function(gj_uses_subsystem target subsystem)
  gj_closure(folders ${subsystem})
  gj_include_root(${target} ${target} ${folders} ${ARGN})
  list(TRANSFORM subsystem PREPEND gj_ OUTPUT_VARIABLE libraries)
  target_link_libraries(${target} PRIVATE ${libraries})
endfunction()
