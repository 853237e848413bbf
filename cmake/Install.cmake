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

# The browser game (./quadrazo web) goes to share/quadrazo/play, where the installed server finds
# it without a play_folder. Looked for when installing, not when configuring, so that a browser
# build made after this tree was configured is carried too; QUADRAZO_PLAY_BUILD in the
# environment names another one.
set(QUADRAZO_PLAY_BUILD "${CMAKE_SOURCE_DIR}/build-web" CACHE PATH
    "The browser build that the install and the package carry when it is there")
install(CODE "set(quadrazo_play_build \"${QUADRAZO_PLAY_BUILD}\")")
install(CODE [[
  if(NOT "$ENV{QUADRAZO_PLAY_BUILD}" STREQUAL "")
    set(quadrazo_play_build "$ENV{QUADRAZO_PLAY_BUILD}")
  endif()
  set(parts)
  set(missing)
  foreach(part index.html quadrazo.js quadrazo.wasm quadrazo.data)
    if(EXISTS "${quadrazo_play_build}/${part}")
      list(APPEND parts "${quadrazo_play_build}/${part}")
    else()
      list(APPEND missing ${part})
    endif()
  endforeach()
  list(LENGTH parts found)
  # The compressed copies go too, with their times, which tell the server that they are fresh.
  foreach(part quadrazo.js.gz quadrazo.wasm.gz)
    if(found EQUAL 4 AND EXISTS "${quadrazo_play_build}/${part}")
      list(APPEND parts "${quadrazo_play_build}/${part}")
    endif()
  endforeach()
  if(found EQUAL 4)
    file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/share/quadrazo/play" TYPE FILE
         FILES ${parts})
  elseif(found EQUAL 0)
    message(STATUS "No browser game in ${quadrazo_play_build} (./quadrazo web builds it): /play/ is not installed")
  else()
    list(JOIN missing ", " missing)
    message(FATAL_ERROR "The browser game in ${quadrazo_play_build} lacks ${missing}: run ./quadrazo web again")
  endif()
]])

# The server's unit and the guide it names, the unit's programs at their installed place (for
# the package: /usr/lib/systemd/system, found by systemd, started by nobody until enabled).
if(TARGET quadrazo-server)
  install(FILES "${CMAKE_SOURCE_DIR}/docs/operating.md" DESTINATION share/doc/quadrazo)
  install(CODE "set(quadrazo_unit_source \"${CMAKE_SOURCE_DIR}/dist/quadrazo-server.service\")
                set(quadrazo_unit_staging \"${CMAKE_BINARY_DIR}/dist\")")
  install(CODE [[
    string(MD5 staged "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
    set(staged "${quadrazo_unit_staging}/${staged}/quadrazo-server.service")
    file(READ "${quadrazo_unit_source}" unit)
    string(REPLACE "/usr/local/" "${CMAKE_INSTALL_PREFIX}/" unit "${unit}")
    file(WRITE "${staged}" "${unit}")
    file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/lib/systemd/system" TYPE FILE
         FILES "${staged}")
  ]])
endif()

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
