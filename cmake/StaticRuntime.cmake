# The optimised program links the C++ runtime (libstdc++ and libgcc) and GMP statically; the C
# library stays shared. Most of a short run's time is otherwise the dynamic loader finding,
# mapping and relocating libstdc++, libm and libgcc_s. GJ_STATIC_RUNTIME=OFF links them shared,
# for distributions that want it so.
option(GJ_STATIC_RUNTIME "Link the C++ runtime statically into the Release program" ON)

function(gj_static_runtime target)
  if(NOT GJ_STATIC_RUNTIME)
    return()
  endif()
  set(flags -static-libstdc++ -static-libgcc)
  # A toolchain without the static archives links the runtime shared, as before.
  include(CheckCXXSourceCompiles)
  set(CMAKE_REQUIRED_LINK_OPTIONS ${flags})
  check_cxx_source_compiles("#include <string>
int main() { return static_cast<int>(std::string(\"x\").size()) - 1; }" GJ_HAVE_STATIC_RUNTIME)
  unset(CMAKE_REQUIRED_LINK_OPTIONS)
  if(NOT GJ_HAVE_STATIC_RUNTIME)
    message(WARNING "The static C++ runtime is missing; ${target} links it shared")
    return()
  endif()
  target_link_options(${target} PRIVATE $<$<CONFIG:Release>:${flags}>)
endfunction()
