# What `cmake --install` puts under the prefix, and the Debian package made from it with
# `cpack -G DEB`. The game finds its content as <prefix>/share/quadrazo from <prefix>/bin, so
# these two folders are fixed rather than taken from GNUInstallDirs.
set(QUADRAZO_APP_ID "org.quadrazo.Quadrazo")

install(DIRECTORY "${QUADRAZO_CONTENT_DIR}/" DESTINATION share/quadrazo
        PATTERN ".artgen.stamp" EXCLUDE
        PATTERN "*.partial" EXCLUDE)
install(DIRECTORY "${QUADRAZO_ICONS_DIR}/" DESTINATION share/icons/hicolor
        PATTERN ".artgen.stamp" EXCLUDE)
install(FILES "${CMAKE_SOURCE_DIR}/dist/${QUADRAZO_APP_ID}.desktop"
        DESTINATION share/applications)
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
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "desktop-file-utils")
include(CPack)
