# The browser build: the same engine, app, scenes and online client, compiled by emscripten
# with the browser's platform layer, main loop, WebSocket and fetch. Configured by
# scripts/web-build through emcmake; the libraries come from scripts/web-libs.
set(QUADRAZO_WEB_LIBS "" CACHE PATH "Prefix of the browser's libraries (scripts/web-libs)")
set(QUADRAZO_WEB_CONTENT "" CACHE PATH "The generated content, drawn by the native quadrazo-artgen")
if(NOT IS_DIRECTORY "${QUADRAZO_WEB_LIBS}/lib")
  message(FATAL_ERROR "QUADRAZO_WEB_LIBS must name the prefix that scripts/web-libs printed")
endif()
if(NOT IS_DIRECTORY "${QUADRAZO_WEB_CONTENT}")
  message(FATAL_ERROR "QUADRAZO_WEB_CONTENT must name the native build's content folder")
endif()

# Header-only libraries of the build machine, reached through links so that emscripten never
# sees the rest of /usr/include.
set(web_headers "${CMAKE_BINARY_DIR}/host-headers")
file(MAKE_DIRECTORY "${web_headers}")
foreach(link rapidjson picojson.h)
  if(NOT EXISTS "${web_headers}/${link}")
    file(CREATE_LINK "/usr/include/${link}" "${web_headers}/${link}" SYMBOLIC)
  endif()
endforeach()

# The desktop's transport header speaks Beast; the browser's takes its place for every source
# that includes it, ahead of the source tree on the include path.
set(web_shadow "${CMAKE_BINARY_DIR}/shadow-headers")
file(WRITE "${web_shadow}/engine/net/SocketIOTransport.h.new"
     "#pragma once\n#include \"engine/net/browser/SocketIOTransport.h\"\n")
file(COPY_FILE "${web_shadow}/engine/net/SocketIOTransport.h.new"
     "${web_shadow}/engine/net/SocketIOTransport.h" ONLY_IF_DIFFERENT)

add_library(web_libs INTERFACE)
target_include_directories(web_libs SYSTEM INTERFACE
  "${QUADRAZO_WEB_LIBS}/include/SDL2" "${QUADRAZO_WEB_LIBS}/include" "${web_headers}")
foreach(lib SDL2_mixer SDL2_ttf freetype SDL2_image SDL2 sqlite3 pugixml)
  target_link_libraries(web_libs INTERFACE "${QUADRAZO_WEB_LIBS}/lib/lib${lib}.a")
endforeach()
target_compile_definitions(web_libs INTERFACE QUADRAZO_VERSION="${PROJECT_VERSION}")
# Exceptions are caught in a few places (number parsing); the browser build keeps them.
target_compile_options(web_libs INTERFACE -fexceptions
  "SHELL:-include ${CMAKE_SOURCE_DIR}/platform/browser/LibcxxFloatChars.h")
target_link_options(web_libs INTERFACE -fexceptions)

function(web_library name)
  set(sources)
  foreach(pattern IN LISTS ARGN)
    file(GLOB found CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/${pattern}")
    list(APPEND sources ${found})
  endforeach()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} BEFORE PUBLIC "${web_shadow}")
  target_include_directories(${name} PUBLIC "${CMAKE_SOURCE_DIR}")
  target_link_libraries(${name} PUBLIC web_libs)
endfunction()

web_library(protocol protocol/*.cpp)
web_library(rules rules/*.cpp)
file(GLOB_RECURSE engine_all RELATIVE "${CMAKE_SOURCE_DIR}" CONFIGURE_DEPENDS
     "${CMAKE_SOURCE_DIR}/engine/*.cpp")
# libcurl, Beast and xdg-open have browser counterparts; the scripted runs are the desktop's.
list(FILTER engine_all EXCLUDE REGEX
     "^engine/net/(HttpClient|SocketIOTransport)\\.cpp$|^engine/automation/(RealClockRun|ScriptRunner)\\.cpp$|^engine/device/DeviceLauncher\\.cpp$")
web_library(engine ${engine_all})
target_link_libraries(engine PUBLIC protocol)
# The desktop's stand-ins for the host services serve the browser too (toasts drawn over the
# scene, the rewarded video overlay); pictures come from the browser's file input.
file(GLOB platform_desktop RELATIVE "${CMAKE_SOURCE_DIR}" CONFIGURE_DEPENDS
     "${CMAKE_SOURCE_DIR}/platform/desktop/*.cpp")
list(REMOVE_ITEM platform_desktop platform/desktop/CreateExtrasObjectDesktop.cpp)
web_library(platform platform/Extras.cpp platform/KeptDeviceId.cpp platform/NativeEvents.cpp
            platform/SocialPlugins.cpp
            ${platform_desktop} platform/browser/*.cpp)
target_link_libraries(platform PUBLIC engine)
web_library(app app/*.cpp)
target_link_libraries(app PUBLIC engine protocol platform)
web_library(online online/*.cpp)
target_link_libraries(online PUBLIC app)
foreach(scenes frontend lobby match)
  web_library(${scenes} ${scenes}/*.cpp)
  target_link_libraries(${scenes} PUBLIC app online platform rules)
endforeach()

add_executable(quadrazo game/browser/main.cpp game/browser/PageAutomation.cpp game/AutoPlayer.cpp
              game/SceneRegistry.cpp game/ContentCheck.cpp)
target_link_libraries(quadrazo PRIVATE frontend lobby match online app platform engine rules
                                       protocol)
set_target_properties(quadrazo PROPERTIES SUFFIX ".js")
target_link_options(quadrazo PRIVATE
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864 -sFETCH=1 -sMAX_WEBGL_VERSION=2
  -sENVIRONMENT=web -sEXPORTED_RUNTIME_METHODS=ccall,UTF8ToString -lidbfs.js -lwebsocket.js
  "--js-library=${CMAKE_SOURCE_DIR}/game/browser/sdl-audio.js"
  "--preload-file=${QUADRAZO_WEB_CONTENT}@/content")
# The page beside quadrazo.js, .wasm and .data: what /play/ serves. The code goes compressed too
# (the server sends NAME.gz to a browser that takes gzip: the .wasm shrinks to two fifths);
# the content is PNG and MP3 already and barely shrinks.
add_custom_command(TARGET quadrazo POST_BUILD
  COMMAND "${CMAKE_COMMAND}" -E copy "${CMAKE_SOURCE_DIR}/game/browser/index.html"
          "$<TARGET_FILE_DIR:quadrazo>/index.html"
  COMMAND gzip -9 -n -k -f "$<TARGET_FILE_DIR:quadrazo>/quadrazo.js"
          "$<TARGET_FILE_DIR:quadrazo>/quadrazo.wasm")

# The web label: the page in Debian's headless chromium against a real server of the native
# build (QUADRAZO_WEB_SERVER), driven through the DevTools protocol.
set(QUADRAZO_WEB_SERVER "" CACHE FILEPATH "The native build's quadrazo-server, for the web tests")
set(QUADRAZO_WEB_GAME "" CACHE FILEPATH "The native build's game, the desktop player of the web tests")
# Node.js 18 or newer (Debian 12's) runs them; another one may be named here.
set(QUADRAZO_WEB_NODE node CACHE FILEPATH "The Node.js that runs the web tests")
enable_testing()
if(QUADRAZO_WEB_SERVER)
  add_test(NAME web_start_menu
    COMMAND "${QUADRAZO_WEB_NODE}" "${CMAKE_SOURCE_DIR}/tests/web/start-menu.mjs"
            "${QUADRAZO_WEB_SERVER}" "${CMAKE_BINARY_DIR}" "${CMAKE_BINARY_DIR}/start-menu-390x844.png")
  add_test(NAME web_profile_photo
    COMMAND "${QUADRAZO_WEB_NODE}" "${CMAKE_SOURCE_DIR}/tests/web/profile-photo.mjs"
            "${QUADRAZO_WEB_SERVER}" "${CMAKE_BINARY_DIR}" "${QUADRAZO_WEB_CONTENT}/Play_button.png"
            "${CMAKE_BINARY_DIR}/profile-photo-390x844.png")
  set_tests_properties(web_start_menu web_profile_photo PROPERTIES LABELS web TIMEOUT 180)
endif()
if(QUADRAZO_WEB_SERVER AND QUADRAZO_WEB_GAME)
  add_test(NAME web_public_table
    COMMAND "${QUADRAZO_WEB_NODE}" "${CMAKE_SOURCE_DIR}/tests/web/public-table.mjs"
            "${QUADRAZO_WEB_SERVER}" "${QUADRAZO_WEB_GAME}" "${CMAKE_BINARY_DIR}"
            "${CMAKE_BINARY_DIR}/public-table")
  add_test(NAME web_private_room
    COMMAND "${QUADRAZO_WEB_NODE}" "${CMAKE_SOURCE_DIR}/tests/web/private-room.mjs"
            "${QUADRAZO_WEB_SERVER}" "${QUADRAZO_WEB_GAME}" "${CMAKE_BINARY_DIR}"
            "${CMAKE_BINARY_DIR}/private-room")
  set_tests_properties(web_public_table PROPERTIES LABELS web TIMEOUT 1800)
  set_tests_properties(web_private_room PROPERTIES LABELS web TIMEOUT 600)
endif()
