# What `cmake --install` puts under the prefix, and the Debian package made from it with
# `cpack -G DEB`. The game finds its content as <prefix>/share/quadrazo from <prefix>/bin, so
# these two folders are fixed rather than taken from GNUInstallDirs.
set(QUADRAZO_APP_ID "org.quadrazo.Quadrazo")

install(DIRECTORY "${QUADRAZO_CONTENT_DIR}/" DESTINATION share/quadrazo
        PATTERN ".artgen.stamp" EXCLUDE
        PATTERN "*.partial" EXCLUDE)
install(DIRECTORY "${QUADRAZO_ICONS_DIR}/" DESTINATION share/icons/hicolor
        PATTERN ".artgen.stamp" EXCLUDE)
# The menu entry starts the game by its full installed path: a prefix such as ~/.local/bin is
# not on every desktop session's PATH. The prefix is only known when installing.
set(QUADRAZO_DESKTOP_SOURCE "${CMAKE_SOURCE_DIR}/dist/${QUADRAZO_APP_ID}.desktop")
# Staged under a name of its own per prefix, so that installs running side by side (the tests)
# never hand each other their entries.
install(CODE "
  string(MD5 staged \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\")
  set(staged \"${CMAKE_BINARY_DIR}/dist/\${staged}.desktop\")
  file(READ \"${QUADRAZO_DESKTOP_SOURCE}\" entry)
  set(game \"\${CMAKE_INSTALL_PREFIX}/bin/quadrazo\")
  if(game MATCHES \" \")
    set(game \"\\\"\${game}\\\"\")
  endif()
  string(REPLACE \"\nExec=quadrazo\n\" \"\nExec=\${game}\n\" entry \"\${entry}\")
  file(WRITE \"\${staged}\" \"\${entry}\")
  file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/share/applications\"
       TYPE FILE FILES \"\${staged}\" RENAME ${QUADRAZO_APP_ID}.desktop)
")
install(FILES "${CMAKE_SOURCE_DIR}/dist/${QUADRAZO_APP_ID}.metainfo.xml"
        DESTINATION share/metainfo)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quadrazo)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "The Quadrazo developers")
set(CPACK_PACKAGE_CONTACT "The Quadrazo developers <developers@quadrazo.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Ludo for two to four players")
set(CPACK_PACKAGE_DESCRIPTION
    "Quadrazo is Ludo on the classic cross-shaped board: pass and play on one computer, against computer players, or online through a game server (quadrazo-server is included).")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the programs link are found by dpkg-shlibdeps; the picture and sound formats
# are loaded by SDL at run time, so their libraries are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libpng16-16, libjpeg62-turbo | libjpeg8, libmpg123-0")
# Names in other scripts and emoji are drawn with Debian's fallback fonts when they are there.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "fonts-dejavu-core, fonts-noto-color-emoji, fonts-droid-fallback, fonts-symbola")
include(CPack)
