# What `cmake --install` lays out under the prefix, after GNUInstallDirs:
#   bin/glissade                                    the game
#   share/glissade/data                             the built data folder, read-only
#   share/applications/<id>.desktop                 the menu entry
#   share/metainfo/<id>.metainfo.xml                what software centres show
#   share/icons/hicolor/<n>x<n>/apps/<id>.png       the icon drawn by the content tool
#   share/icons/hicolor/scalable/apps/<id>.svg      and its SVG
#   share/man/man6/glissade.6                       the manual page
# The game finds its data from its own path (../share/glissade/data), so any prefix works.
set(GLISSADE_APP_ID "org.example.glissade" CACHE STRING
    "Reverse-DNS name of the desktop entry, metainfo and icon")
set(GLISSADE_HOMEPAGE "https://glissade.example.org/" CACHE STRING
    "The project's homepage; the metainfo's screenshots lie under it")
set(GLISSADE_RELEASE_DATE "2026-12-13" CACHE STRING "Date of this version's release")
set(GLISSADE_ICON_SIZES 16 22 24 32 48 64 128 256 512)

set(GLISSADE_DIST_DIR ${PROJECT_BINARY_DIR}/dist)
configure_file(${PROJECT_SOURCE_DIR}/dist/glissade.desktop.in
               ${GLISSADE_DIST_DIR}/${GLISSADE_APP_ID}.desktop @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/dist/glissade.metainfo.xml.in
               ${GLISSADE_DIST_DIR}/${GLISSADE_APP_ID}.metainfo.xml @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/dist/glissade.6.in ${GLISSADE_DIST_DIR}/glissade.6 @ONLY)

# The data folder, without the icons, which go to the icon theme instead.
install(DIRECTORY ${GLISSADE_DATA_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/glissade/data
        PATTERN icons EXCLUDE)
install(FILES ${GLISSADE_DIST_DIR}/${GLISSADE_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${GLISSADE_DIST_DIR}/${GLISSADE_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${GLISSADE_DIST_DIR}/glissade.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
foreach(size IN LISTS GLISSADE_ICON_SIZES)
  install(FILES ${GLISSADE_DATA_DIR}/icons/glissade_${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME ${GLISSADE_APP_ID}.png)
endforeach()
install(FILES ${GLISSADE_DATA_DIR}/icons/glissade.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ${GLISSADE_APP_ID}.svg)
