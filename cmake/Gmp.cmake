# GMP's integers and rationals, with the headers of their C++ interface, for the exact solver:
# the target gj_gmp. The program uses the C++ interface's inline parts only, so it links libgmp
# alone, in Release from its static archive where there is one and GJ_STATIC_RUNTIME is on (a run
# that never solves exactly would otherwise still have the loader map and relocate libgmp). The
# interface's library (its stream operators) serves the tests' messages: the tests link it
# through gj_gmp_tests, in every configuration.
find_path(GJ_GMPXX_INCLUDE_DIR gmpxx.h)
find_path(GJ_GMP_INCLUDE_DIR gmp.h)
find_library(GJ_GMPXX_LIBRARY gmpxx)
find_library(GJ_GMP_LIBRARY gmp)
if(NOT GJ_GMPXX_INCLUDE_DIR OR NOT GJ_GMP_INCLUDE_DIR OR NOT GJ_GMPXX_LIBRARY OR NOT GJ_GMP_LIBRARY)
  message(FATAL_ERROR
    "GMP was not found. Install it (Debian: sudo apt-get install libgmp-dev) "
    "and run the command again.")
endif()

set(GJ_GMP_RELEASE_LIBRARY ${GJ_GMP_LIBRARY})
if(GJ_STATIC_RUNTIME)
  find_library(GJ_GMP_STATIC_LIBRARY NAMES libgmp.a)
  if(GJ_GMP_STATIC_LIBRARY)
    set(GJ_GMP_RELEASE_LIBRARY ${GJ_GMP_STATIC_LIBRARY})
  endif()
endif()

add_library(gj_gmp INTERFACE)
target_include_directories(gj_gmp SYSTEM INTERFACE ${GJ_GMPXX_INCLUDE_DIR} ${GJ_GMP_INCLUDE_DIR})
target_link_libraries(gj_gmp INTERFACE
  $<$<CONFIG:Release>:${GJ_GMP_RELEASE_LIBRARY}>
  $<$<NOT:$<CONFIG:Release>>:${GJ_GMP_LIBRARY}>)

add_library(gj_gmp_tests INTERFACE)
target_link_libraries(gj_gmp_tests INTERFACE gj_gmp ${GJ_GMPXX_LIBRARY} ${GJ_GMP_LIBRARY})
