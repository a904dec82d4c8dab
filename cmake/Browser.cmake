# The browser build (emcmake cmake ... -DVEG_WEB_PREFIX=<prefix of tools/web-deps.sh>): the
# libraries come from that prefix as static archives named by path (a -l flag would let
# emscripten swap in a port it downloads at build time, which cannot work here), under the
# same target names the desktop build uses. No thread is started in a browser: the request
# goes through the browser's fetch and sound opens on the main thread.
if(NOT VEG_WEB_PREFIX)
  message(FATAL_ERROR "The browser build needs -DVEG_WEB_PREFIX (tools/web-deps.sh prints it)")
endif()
set(_p ${VEG_WEB_PREFIX})
function(_veg_web_target name)
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${_p}/include"
                                            INTERFACE_LINK_LIBRARIES "${ARGN}")
endfunction()
_veg_web_target(ZLIB::ZLIB ${_p}/lib/libz.a)
_veg_web_target(SQLite::SQLite3 ${_p}/lib/libsqlite3.a)
_veg_web_target(PkgConfig::CJSON ${_p}/lib/libcjson.a)
_veg_web_target(PkgConfig::SDL2
  ${_p}/lib/libSDL2_mixer.a ${_p}/lib/libSDL2_ttf.a ${_p}/lib/libSDL2_image.a
  ${_p}/lib/libfreetype.a ${_p}/lib/libSDL2.a ZLIB::ZLIB)
set_property(TARGET PkgConfig::SDL2 APPEND PROPERTY INTERFACE_INCLUDE_DIRECTORIES "${_p}/include/SDL2")
add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)
set(GTest_DIR ${_p}/lib/cmake/GTest)
set(VEG_HTTP_LIBS "")

# The game catches what a damaged file throws: catching must work in the browser too.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

# Every program: memory grows on demand, the writable folder can be the browser's store.
set(VEG_WEB_LINK_OPTIONS
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=134217728
  -sFETCH=1 -sFETCH_SUPPORT_INDEXEDDB=0 -sFORCE_FILESYSTEM=1 -lidbfs.js
  --js-library ${CMAKE_CURRENT_LIST_DIR}/browser-library.js
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=veg_sdl_audio_helpers
  "-sEXPORTED_RUNTIME_METHODS=[\"FS\",\"ENV\",\"callMain\",\"addRunDependency\",\"removeRunDependency\"]")
add_link_options(${VEG_WEB_LINK_OPTIONS})

function(veg_web_link_depends target)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/cmake/browser-library.js)
endfunction()

# The game: its resources (the fonts among them) preloaded into the page's file system where
# FileUtils looks in a browser (/Resources); the page starts it (tools/web/index.html).
function(veg_web_game target)
  veg_web_link_depends(${target})
  # ASYNCIFY: the desktop loop runs unchanged, its waits yield to the browser.
  target_link_options(${target} PRIVATE "SHELL:--preload-file ${VEG_RESOURCES_DIR}@/Resources"
                      -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536
                      -sEXIT_RUNTIME=0 -sINVOKE_RUN=0 -sENVIRONMENT=web)
endfunction()

# A test program runs under node with the real file system (the tests read the built
# resources and write temporary folders); ctest runs each program whole. Nothing in it waits
# for the browser (the window's tests need a page), so it needs no ASYNCIFY, and its link is
# optimised lightly: eight large programs are linked on every change.
function(veg_web_test target)
  veg_web_link_depends(${target})
  target_link_options(${target} PRIVATE -sNODERAWFS=1 -sEXIT_RUNTIME=1 -sENVIRONMENT=node -O1)
  add_test(NAME ${target} COMMAND node --no-experimental-fetch ${CMAKE_BINARY_DIR}/tests/${target}.js
           WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
  set_tests_properties(${target} PROPERTIES ENVIRONMENT "NODE_PATH=/usr/share/nodejs")
endfunction()
