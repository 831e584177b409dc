# Fails when a source under src/ outside ui/ and app/desktop/ includes a header of
# QtWidgets or QtGui: <QtWidgets/...>, <QtGui/...>, or a plain name such as <QWidget> or
# <QColor> that is one of those modules' headers. The include roots keep a library from
# compiling such an include unless it links the module; this also catches the sources of
# programs and of files no library lists.
#   cmake -DSOURCE_DIR=<project> -DQT_HEADERS=<Qt's include folder> -P WidgetHeaderSources.cmake
foreach(module QtWidgets QtGui)
  if(NOT EXISTS "${QT_HEADERS}/${module}")
    message(FATAL_ERROR "no ${module} headers in ${QT_HEADERS}: the scan would see nothing")
  endif()
endforeach()
file(GLOB_RECURSE sources "${SOURCE_DIR}/src/*.cpp" "${SOURCE_DIR}/src/*.h")
set(offenders "")
foreach(source IN LISTS sources)
  file(RELATIVE_PATH name "${SOURCE_DIR}" "${source}")
  if(name MATCHES "^src/(ui|app/desktop)/")
    continue()
  endif()
  file(STRINGS "${source}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]*)[>\"].*" "\\1" header "${line}")
    set(widgetish FALSE)
    if(header MATCHES "^(QtWidgets|QtGui)/")
      set(widgetish TRUE)
    elseif(NOT header MATCHES "/" AND (EXISTS "${QT_HEADERS}/QtWidgets/${header}"
                                       OR EXISTS "${QT_HEADERS}/QtGui/${header}"))
      set(widgetish TRUE)
    endif()
    if(widgetish)
      list(APPEND offenders "${name}: ${header}")
    endif()
  endforeach()
endforeach()
if(offenders)
  list(JOIN offenders "\n" text)
  message(FATAL_ERROR "widget or graphics headers outside src/ui and src/app/desktop:\n${text}")
endif()
