include(GoogleTest)

# Where a test program finds the content, the sources and the build.
function(quadrazo_test_definitions target)
  target_compile_definitions(${target} PRIVATE
    QUADRAZO_CONTENT_DIR="${QUADRAZO_CONTENT_DIR}"
    QUADRAZO_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    QUADRAZO_BINARY_DIR="${CMAKE_BINARY_DIR}")
endfunction()

# quadrazo_test(NAME <target> LABEL <unit|scene|e2e|peers|jni> SOURCES ... LIBS ...
#               [PROPERTIES <ctest property> <value> ...])
# One GoogleTest program; each test case becomes one CTest test carrying the label and any
# further properties (e.g. FIXTURES_REQUIRED peers).
function(quadrazo_test)
  cmake_parse_arguments(T "" "NAME;LABEL" "SOURCES;LIBS;PROPERTIES" ${ARGN})
  # While several people build at once, a program whose files are still being written is left
  # out loudly rather than breaking everyone's configure; a strict build (CI) refuses instead.
  set(level WARNING)
  if(QUADRAZO_STRICT)
    set(level FATAL_ERROR)
  endif()
  foreach(source IN LISTS T_SOURCES)
    if(NOT EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/${source}")
      message(${level} "test program ${T_NAME} left out: ${source} is missing")
      return()
    endif()
  endforeach()
  foreach(lib IN LISTS T_LIBS)
    if(NOT TARGET ${lib})
      message(${level} "test program ${T_NAME} left out: library ${lib} does not exist")
      return()
    endif()
  endforeach()
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  quadrazo_test_definitions(${T_NAME})
  if(TARGET quadrazo_test_pch)
    target_precompile_headers(${T_NAME} REUSE_FROM quadrazo_test_pch)
    quadrazo_cache_with_pch(${T_NAME})
  endif()
  gtest_discover_tests(${T_NAME}
    PROPERTIES LABELS ${T_LABEL} ${T_PROPERTIES}
    DISCOVERY_TIMEOUT 60)
endfunction()
