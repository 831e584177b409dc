# Fails when a source under src/ makes a file dialog of its own: every file dialog goes
# through ui/widgets/FileDialogs, which keeps the listing from opening the files it shows
# (an opening there drops the reception log engine's locks).
file(GLOB_RECURSE sources "${SOURCE_DIR}/src/*.cpp" "${SOURCE_DIR}/src/*.h")
set(offenders "")
foreach(source IN LISTS sources)
  if(source MATCHES "/src/ui/widgets/FileDialogs\\.(cpp|h)$")
    continue()
  endif()
  file(STRINGS "${source}" lines REGEX "QFileDialog|QFileSystemModel|QCompleter|QDirModel")
  if(lines)
    list(APPEND offenders "${source}: ${lines}")
  endif()
endforeach()
if(offenders)
  list(JOIN offenders "\n" text)
  message(FATAL_ERROR "file dialogs or folder listings outside ui/widgets/FileDialogs:\n${text}")
endif()
