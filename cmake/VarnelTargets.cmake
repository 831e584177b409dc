# varnel_source_path(<var>): the path under src/ of the folder being declared, e.g.
# "receiver/port" for src/receiver/port.
function(varnel_source_path var)
  file(RELATIVE_PATH path ${PROJECT_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR})
  set(${var} ${path} PARENT_SCOPE)
endfunction()

# varnel_include_root(<target> <path>) -> VARNEL_INCLUDE_ROOT
# Each library gets an include root of its own that holds only its folder (a symbolic
# link build/include-roots/<target>/<path> -> src/<path>). A target sees the folders of
# the libraries it links and nothing else, so "receiver/protocol/TuningWords.h" compiles
# where the protocol library is linked and an include of a higher layer does not.
function(varnel_include_root target path)
  set(root ${CMAKE_BINARY_DIR}/include-roots/${target})
  set(link ${root}/${path})
  set(source ${PROJECT_SOURCE_DIR}/src/${path})
  if(IS_SYMLINK ${link})
    file(READ_SYMLINK ${link} current)
    if(NOT current STREQUAL source)
      file(REMOVE ${link})
    endif()
  endif()
  if(NOT EXISTS ${link})
    get_filename_component(parent ${link} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${source} ${link} SYMBOLIC)
  endif()
  set(VARNEL_INCLUDE_ROOT ${root} PARENT_SCOPE)
endfunction()

# varnel_add_library(<name> SOURCES ... [LIBS ...])
# A static library of the folder it is declared in. Its headers are included by their
# path under src/ ("receiver/port/SerialLink.h"); LIBS are the layers it may use.
function(varnel_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  varnel_source_path(path)
  varnel_include_root(${name} ${path})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${VARNEL_INCLUDE_ROOT})
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
endfunction()

# varnel_add_interface(<name> [LIBS ...]): a header-only layer (same include rule).
function(varnel_add_interface name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  varnel_source_path(path)
  varnel_include_root(${name} ${path})
  add_library(${name} INTERFACE)
  target_include_directories(${name} INTERFACE ${VARNEL_INCLUDE_ROOT})
  target_link_libraries(${name} INTERFACE ${ARG_LIBS})
endfunction()

# varnel_narrow_qt_includes(<module>...)
# Qt's targets all put the folder that holds every Qt module on the include path, so
# <QtWidgets/QWidget> would compile in a library that links QtCore only. Each module's
# target gets instead an include root of its own that holds only its folder
# (build/qt-include-roots/<module>/Qt<module> -> <Qt headers>/Qt<module>), like the
# program's own folders: a library sees the Qt modules it links and no others.
function(varnel_narrow_qt_includes)
  set(headers ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_HEADERS})
  get_filename_component(headers ${headers} REALPATH)
  foreach(module IN LISTS ARGN)
    set(root ${CMAKE_BINARY_DIR}/qt-include-roots/${module})
    if(NOT EXISTS ${root}/Qt${module})
      file(MAKE_DIRECTORY ${root})
      file(CREATE_LINK ${headers}/Qt${module} ${root}/Qt${module} SYMBOLIC)
    endif()
    get_target_property(dirs Qt6::${module} INTERFACE_INCLUDE_DIRECTORIES)
    set(narrowed "")
    foreach(dir IN LISTS dirs)
      get_filename_component(real ${dir} REALPATH)
      if(real STREQUAL headers)
        list(APPEND narrowed ${root})
      else()
        list(APPEND narrowed ${dir})
      endif()
    endforeach()
    set_target_properties(Qt6::${module} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${narrowed}")
  endforeach()
  # Qt's platform target, which every module links, carries the same folder.
  get_target_property(dirs Qt6::Platform INTERFACE_INCLUDE_DIRECTORIES)
  set(narrowed "")
  foreach(dir IN LISTS dirs)
    get_filename_component(real ${dir} REALPATH)
    if(NOT real STREQUAL headers)
      list(APPEND narrowed ${dir})
    endif()
  endforeach()
  set_target_properties(Qt6::Platform PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${narrowed}")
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

# varnel_add_fuzz(<name> SOURCES ... [LIBS ...] [DEFINES ...])
# A libFuzzer program, built only with -DVARNEL_FUZZ=ON (clang); not a test. Run it by
# hand, e.g. build-fuzz/tests/services/settings/settings_file_fuzz -max_total_time=60.
function(varnel_add_fuzz name)
  if(NOT VARNEL_FUZZ)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;DEFINES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src)
  target_compile_definitions(${name} PRIVATE ${ARG_DEFINES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
endfunction()
