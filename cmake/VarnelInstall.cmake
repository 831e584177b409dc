# What `cmake --install <build> --prefix <P>` puts in place: the two programs, the desktop
# entry, the icon (scalable and the usual sizes) and the AppStream metadata. Help pages and
# pictures are built into the programs, so nothing else is needed at run time.
include(GNUInstallDirs)

set(VARNEL_APP_ID org.varnel.Varnel)
set(VARNEL_DESKTOP_DIR ${PROJECT_SOURCE_DIR}/resources/desktop)
set(VARNEL_ICON_SIZES 16 22 24 32 48 64 128 256)

foreach(program varnel varnel-sim)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()

install(FILES ${VARNEL_DESKTOP_DIR}/${VARNEL_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${VARNEL_DESKTOP_DIR}/${VARNEL_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${VARNEL_DESKTOP_DIR}/${VARNEL_APP_ID}.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size IN LISTS VARNEL_ICON_SIZES)
  install(FILES ${VARNEL_DESKTOP_DIR}/icons/${VARNEL_APP_ID}-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME ${VARNEL_APP_ID}.png)
endforeach()
