# varnel_add_library(<name> SOURCES ... [LIBS ...])
# A static library whose public include root is src/, so headers are included as
# "link/TuningWords.h", "core/ReceiverState.h" and so on.
function(varnel_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
endfunction()

# varnel_add_test(<name> SOURCES ... [LIBS ...] [LABEL unit|e2e])
# One GoogleTest binary registered as one CTest test. Unit tests also run in the
# sanitizer build; e2e tests start whole programs and run only in the normal build.
function(varnel_add_test name)
  cmake_parse_arguments(ARG "" "LABEL" "SOURCES;LIBS" ${ARGN})
  if(NOT ARG_LABEL)
    set(ARG_LABEL unit)
  endif()
  if(VARNEL_UNIT_TESTS_ONLY AND NOT ARG_LABEL STREQUAL "unit")
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    LABELS ${ARG_LABEL}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;VARNEL_BUILD_DIR=${CMAKE_BINARY_DIR}"
    TIMEOUT 600)
endfunction()
