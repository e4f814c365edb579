# The browser build (emcmake): the libraries come as static WebAssembly builds from
# GIFTFALL_WEB_DEPS (SDL2, libjpeg-turbo, libogg, libvorbis made from Debian's sources by
# scripts/web.sh), under the same target names the desktop build gets from pkg-config and
# CMake's finders. There are no threads: sound is mixed on the page's main thread.
set(GIFTFALL_WEB_DEPS "" CACHE PATH "Prefix holding the WebAssembly builds of the libraries")
if(NOT EXISTS "${GIFTFALL_WEB_DEPS}/include/SDL2/SDL.h")
  message(FATAL_ERROR "GIFTFALL_WEB_DEPS (${GIFTFALL_WEB_DEPS}) holds no SDL2 build: run scripts/web.sh")
endif()

function(giftfall_web_library target)
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  set(paths)
  foreach(name IN LISTS ARGN)
    list(APPEND paths ${GIFTFALL_WEB_DEPS}/lib/lib${name}.a)
  endforeach()
  set_target_properties(${target} PROPERTIES INTERFACE_LINK_LIBRARIES "${paths}")
  target_include_directories(${target} SYSTEM INTERFACE ${GIFTFALL_WEB_DEPS}/include)
endfunction()

giftfall_web_library(PkgConfig::SDL2 SDL2)
target_include_directories(PkgConfig::SDL2 SYSTEM INTERFACE ${GIFTFALL_WEB_DEPS}/include/SDL2)
giftfall_web_library(JPEG::JPEG jpeg)
giftfall_web_library(PkgConfig::VORBISFILE vorbisfile vorbis ogg)
add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)

# Every module may include the stb headers as the desktop finds them in /usr/include.
include_directories(SYSTEM ${GIFTFALL_WEB_DEPS}/include)
add_compile_options(-msimd128 -msse2)
