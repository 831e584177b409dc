# What `cmake --install <build> --prefix <P>` puts in place: the two programs, the desktop
# entry, the icon (scalable and the usual sizes), the AppStream metadata and the systemd
# user unit of the program without a window. Help pages and pictures are built into the
# programs, so nothing else is needed at run time.
include(GNUInstallDirs)

set(VARNEL_APP_ID org.varnel.Varnel)
# AppStream wants its component id in lower case; the desktop entry and the icons keep
# the name the window announces (QGuiApplication::setDesktopFileName).
set(VARNEL_COMPONENT_ID org.varnel.varnel)
set(VARNEL_DESKTOP_DIR ${PROJECT_SOURCE_DIR}/resources/desktop)
set(VARNEL_ICON_SIZES 16 22 24 32 48 64 128 256)

foreach(program varnel varnel-headless varnel-sim)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()

install(FILES ${VARNEL_DESKTOP_DIR}/${VARNEL_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# The AppStream metadata carries the project version as its release and, when the
# place where the pictures of docs/looks are published is known
# (-DVARNEL_SCREENSHOT_BASE_URL=https://...), the default windows as its screenshots.
set(VARNEL_RELEASE_DATE "2026-12-26" CACHE STRING "Date of this version's release (YYYY-MM-DD)")
set(VARNEL_SCREENSHOT_BASE_URL "" CACHE STRING
    "Web address of the published docs/looks pictures, for the AppStream screenshots")
set(VARNEL_METAINFO_SCREENSHOTS "")
if(VARNEL_SCREENSHOT_BASE_URL)
  set(VARNEL_METAINFO_SCREENSHOTS "  <screenshots>\n")
  foreach(shot "front-panel|The front panel: readout, knob, meter, modes, filters and bands"
               "memory-window|Station memories, with the search row"
               "sweep-panel|The spectrum sweep"
               "settings|The settings panel")
    string(REPLACE "|" ";" shot "${shot}")
    list(GET shot 0 picture)
    list(GET shot 1 caption)
    set(kind "")
    if(picture STREQUAL "front-panel")
      set(kind " type=\"default\"")
    endif()
    string(APPEND VARNEL_METAINFO_SCREENSHOTS
           "    <screenshot${kind}>\n"
           "      <image>${VARNEL_SCREENSHOT_BASE_URL}/${picture}.png</image>\n"
           "      <caption>${caption}</caption>\n"
           "    </screenshot>\n")
  endforeach()
  string(APPEND VARNEL_METAINFO_SCREENSHOTS "  </screenshots>\n")
endif()
configure_file(${VARNEL_DESKTOP_DIR}/${VARNEL_COMPONENT_ID}.metainfo.xml.in
               ${CMAKE_BINARY_DIR}/${VARNEL_COMPONENT_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/${VARNEL_COMPONENT_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${VARNEL_DESKTOP_DIR}/${VARNEL_APP_ID}.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size IN LISTS VARNEL_ICON_SIZES)
  install(FILES ${VARNEL_DESKTOP_DIR}/icons/${VARNEL_APP_ID}-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME ${VARNEL_APP_ID}.png)
endforeach()

# The systemd user unit for a receiver's computer without a screen. Its ExecStart names
# the program where it is installed, so the unit is written at install time.
set(VARNEL_SYSTEMD_TEMPLATE ${PROJECT_SOURCE_DIR}/resources/systemd/varnel-headless.service.in)
install(CODE "
  set(VARNEL_INSTALLED_PROGRAM \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/varnel\")
  set(unit \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/lib/systemd/user/varnel-headless.service\")
  message(STATUS \"Installing: \${unit}\")
  configure_file(\"${VARNEL_SYSTEMD_TEMPLATE}\" \"\${unit}\" @ONLY)
")

# The manual pages, one per program.
foreach(page varnel varnel-headless varnel-sim)
  install(FILES ${PROJECT_SOURCE_DIR}/man/${page}.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
