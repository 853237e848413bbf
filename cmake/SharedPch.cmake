# Precompiled headers: headers that nearly every file includes, parsed once instead of once per
# file. The test programs share one of GoogleTest's (tests/CMakeLists.txt); the project's own
# libraries and programs share one of the standard library's, whose C++20 headers are a good
# part of a small file's compile.
option(QUADRAZO_PCH "Compile the headers every file includes once, as precompiled headers" ON)

# ccache leaves a compile that uses a precompiled header uncached unless told that the
# header's macros and time stamps may be taken as they are; without it every fresh build
# folder would compile everything again.
function(quadrazo_cache_with_pch target)
  # GCC 12 reports its optimiser's known false positives inside std::string (char_traits.h)
  # against every optimised file that takes the header precompiled, where the same header
  # included as usual counts as a system header and stays quiet. A Debug build, CI's, runs
  # none of these checks.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE
      "$<$<NOT:$<CONFIG:Debug>>:-Wno-array-bounds;-Wno-stringop-overflow;-Wno-stringop-overread;-Wno-restrict>")
  endif()
  if(CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache")
    set_target_properties(${target} PROPERTIES CXX_COMPILER_LAUNCHER
      "${CMAKE_COMMAND};-E;env;CCACHE_SLOPPINESS=pch_defines,time_macros;${CMAKE_CXX_COMPILER_LAUNCHER}")
  endif()
endfunction()

function(quadrazo_collect_targets dir out)
  get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    quadrazo_collect_targets("${sub}" more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# The standard headers' precompiled header for every library under the given folders (call it
# once every target's settings are made),
# but for targets with a machine option of their own (a -m setting makes GCC refuse the shared
# header) and those in `except`.
function(quadrazo_share_std_pch)
  cmake_parse_arguments(P "" "" "FOLDERS;EXCEPT" ${ARGN})
  if(NOT QUADRAZO_PCH)
    return()
  endif()
  # One for position-independent code and one without: GCC uses a header only for code of
  # the kind it was made for.
  foreach(kind std_pch std_pch_pic)
    add_library(quadrazo_${kind} OBJECT "${CMAKE_SOURCE_DIR}/cmake/StdPch.cpp")
    target_precompile_headers(quadrazo_${kind} PRIVATE
      <algorithm> <chrono> <cstdint> <functional> <map> <memory> <optional> <string>
      <string_view> <unordered_map> <utility> <vector>)
    quadrazo_cache_with_pch(quadrazo_${kind})
  endforeach()
  set_target_properties(quadrazo_std_pch_pic PROPERTIES POSITION_INDEPENDENT_CODE ON)
  foreach(folder IN LISTS P_FOLDERS)
    if(NOT EXISTS "${CMAKE_SOURCE_DIR}/${folder}/CMakeLists.txt")
      continue()
    endif()
    quadrazo_collect_targets("${CMAKE_SOURCE_DIR}/${folder}" targets)
    foreach(target IN LISTS targets)
      get_target_property(type ${target} TYPE)
      get_target_property(options ${target} COMPILE_OPTIONS)
      get_target_property(imported ${target} IMPORTED)
      # Libraries only: programs compile as position-independent executables, for which
      # neither header is made.
      if(NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|OBJECT_LIBRARY)$"
         OR options MATCHES "(^|;)-m" OR imported OR target IN_LIST P_EXCEPT)
        continue()
      endif()
      get_target_property(pic ${target} POSITION_INDEPENDENT_CODE)
      if(pic)
        target_precompile_headers(${target} REUSE_FROM quadrazo_std_pch_pic)
      else()
        target_precompile_headers(${target} REUSE_FROM quadrazo_std_pch)
      endif()
      quadrazo_cache_with_pch(${target})
    endforeach()
  endforeach()
endfunction()
