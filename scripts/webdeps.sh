#!/usr/bin/env bash
# Builds the C libraries the web build of the game links, as static WebAssembly libraries, from
# Debian's own source packages (nothing is taken from emscripten's ports): SDL2, libjpeg-turbo,
# libogg and libvorbis (with vorbisfile), plus a copy of the stb headers, since emcc does not
# look into /usr/include. Result: build-web/deps/prefix/{include,lib}.
#
# Each library is built once: its stamp (build-web/deps/stamps/NAME) holds the Debian version of
# the source it was built from, and it is rebuilt only when that stamp is missing or differs
# from the version apt would fetch now. Fetching the sources needs deb-src entries (setup.sh web
# adds them), not root.
#
# The libraries are compiled file by file through a small generated Ninja file rather than
# through their own build systems: every configure check under emcc is a whole emcc run (SDL's
# CMake configure alone takes minutes on two cores), while the sources already carry what wasm
# needs (SDL's premade SDL_config_emscripten.h, the same choice emscripten's own SDL port makes).
# Usage: bash scripts/webdeps.sh
set -euo pipefail
cd "$(dirname "$0")/.."

DEPS="$PWD/build-web/deps"
SRC="$DEPS/src"
OBJ="$DEPS/obj"
PREFIX="$DEPS/prefix"
STAMPS="$DEPS/stamps"
JOBS="$(nproc)"
# The node on the PATH may not be Debian's: emcc's JavaScript tools then need this to find acorn.
export NODE_PATH=/usr/share/nodejs
# emcc starts Python for every file it compiles, which on two cores costs about as much as the
# compiling: the sources go straight to emcc's clang, with the flags emcc reports it passes
# (asked once, when a library needs building).
EMCC_CFLAGS=""
CLANG=""
find_compiler() {
  [ -n "$CLANG" ] && return
  EMCC_CFLAGS="$(emcc --cflags)"
  local version
  version="$(em-config CLANG_ADD_VERSION)"
  CLANG="$(em-config LLVM_ROOT)/clang${version:+-$version}"
}
# Raise to rebuild a library whose recipe below changed while its Debian version did not.
declare -A RECIPE=([libsdl2]=1 [libjpeg-turbo]=1 [libogg]=1 [libvorbis]=1)

mkdir -p "$SRC" "$OBJ" "$PREFIX/include" "$PREFIX/lib" "$STAMPS"

# libvorbis includes the headers libogg puts in the prefix: libogg comes first.
LIBRARIES=(libsdl2 libjpeg-turbo libogg libvorbis)
# The versions `apt-get source` fetches now (one apt run for all: each takes a second or two),
# from the names of their .dsc files.
URIS="$(apt-get -qq source --print-uris "${LIBRARIES[@]}" 2>/dev/null || true)"
source_version() {
  printf '%s\n' "$URIS" | sed -n "s/^'[^']*' $1_\(.*\)\.dsc .*/\1/p" | head -n 1
}

# Downloads the source package into build-web/deps/src (apt skips files it has already) and
# unpacks it with Debian's patches applied into build-web/deps/src/NAME.
unpack_source() {
  local name="$1" version="$2"
  # (As root apt warns that it downloads without its sandbox user: said once here, not each time.)
  (cd "$SRC" && apt-get -qq source --download-only "$name" > /dev/null) 2>&1 |
    { grep -v '^W: Download is performed unsandboxed as root' || true; } >&2
  rm -rf "${SRC:?}/$name"
  # apt checked the files against the archive's signed lists; the .dsc's own signature would
  # need the maintainers' keys (debian-keyring), which nothing else here needs.
  dpkg-source --no-check -q -x "$SRC/${name}_${version}.dsc" "$SRC/$name" >/dev/null
}

# Ninja paths escape blanks and colons with '$'.
ninja_path() { printf '%s' "$1" | sed 's/[$: ]/$&/g'; }

# Compiles the files (relative to ROOT) with the flags and archives them as LIB, through a Ninja
# file in build-web/deps/obj/NAME. Usage: compile_archive NAME ROOT LIB "FLAGS" FILE...
compile_archive() {
  local name="$1" root="$2" lib="$3" flags="$4"
  shift 4
  local dir
  dir="$OBJ/$name/$(basename "$lib" .a)"
  find_compiler
  mkdir -p "$dir"
  {
    printf 'cflags = %s -O2 -w %s\n' "$EMCC_CFLAGS" "$flags"
    printf 'rule cc\n  command = %s $cflags -MD -MF $out.d -c $in -o $out\n' "$(ninja_path "$CLANG")"
    printf '  depfile = $out.d\n  deps = gcc\n'
    printf 'rule ar\n  command = rm -f $out && emar rcs $out $in\n  description = emar $out\n'
    local objects=() file object
    for file in "$@"; do
      object="${file//\//_}"
      object="${object%.c}.o"
      objects+=("$(ninja_path "$object")")
      printf 'build %s: cc %s\n' "$(ninja_path "$object")" "$(ninja_path "$root/$file")"
    done
    printf 'build %s: ar %s\n' "$(ninja_path "$PREFIX/lib/$lib")" "${objects[*]}"
  } > "$dir/build.ninja"
  ninja -C "$dir" -j "$JOBS" --quiet
}

# The .c files directly inside each of the given folders of ROOT (patterns allowed), relative
# to ROOT.
sources_in() {
  local root="$1"
  shift
  local pattern folder
  # shellcheck disable=SC2086 # the pattern is meant to expand to the folders it names
  (cd "$root" && for pattern in "$@"; do
    for folder in $pattern; do find "$folder" -maxdepth 1 -name '*.c'; done
  done) |
    sed 's|^\./||' | sort -u
}

build_libsdl2() {
  local root="$SRC/libsdl2"
  # The folders SDL's own CMake build compiles for Emscripten, with the drivers its premade
  # config turns on: the Emscripten video, audio, joystick (Gamepad API), power, locale and
  # filesystem; the Unix timer; and, with no threads in the page, the generic thread backend.
  local files
  mapfile -t files < <(sources_in "$root/src" . atomic audio cpuinfo dynapi events file \
    joystick haptic hidapi libm locale misc power render 'render/*' sensor stdlib thread timer \
    video video/yuv2rgb \
    audio/emscripten audio/disk audio/dummy video/emscripten joystick/emscripten \
    power/emscripten locale/emscripten misc/emscripten filesystem/emscripten timer/unix \
    thread/generic sensor/dummy haptic/dummy loadso/dlopen)
  compile_archive libsdl2 "$root/src" libSDL2.a "-I$root/include -I$root/src" "${files[@]}"
  rm -rf "$PREFIX/include/SDL2"
  mkdir -p "$PREFIX/include/SDL2"
  # SDL_config.h as shipped picks SDL_config_emscripten.h when compiling for the web.
  cp "$root"/include/*.h "$PREFIX/include/SDL2/"
}

build_libjpeg_turbo() {
  local root="$SRC/libjpeg-turbo" gen="$OBJ/libjpeg-turbo/include"
  local version
  version="$(sed -n 's/^set(VERSION \([0-9.]*\)).*/\1/p' "$root/CMakeLists.txt")"
  local major minor patch
  IFS=. read -r major minor patch <<<"$version"
  mkdir -p "$gen"
  # The two configured headers, filled in as CMake would for a 32-bit target without SIMD,
  # with the libjpeg 6.2 interface Debian's libjpeg62-turbo-dev gives the desktop build.
  sed -e 's/@JPEG_LIB_VERSION@/62/' -e "s/@VERSION@/$version/" \
    -e "s/@LIBJPEG_TURBO_VERSION_NUMBER@/$(printf '%d%03d%03d' "$major" "$minor" "$patch")/" \
    -e 's/@BITS_IN_JSAMPLE@/8/' \
    -e 's/#cmakedefine \(C_ARITH_CODING_SUPPORTED\|D_ARITH_CODING_SUPPORTED\|MEM_SRCDST_SUPPORTED\) 1/#define \1 1/' \
    -e 's|#cmakedefine \(.*\)|/* #undef \1 */|' "$root/jconfig.h.in" > "$gen/jconfig.h"
  sed -e 's/@BUILD@/debian/' -e 's/@INLINE@/__inline__ __attribute__((always_inline))/' \
    -e 's/@THREAD_LOCAL@/__thread/' -e 's/@CMAKE_PROJECT_NAME@/libjpeg-turbo/' \
    -e "s/@VERSION@/$version/" -e 's/@SIZE_T@/4/' \
    -e 's/#cmakedefine HAVE_BUILTIN_CTZL/#define HAVE_BUILTIN_CTZL/' \
    -e 's|#cmakedefine \(.*\)|/* #undef \1 */|' "$root/jconfigint.h.in" > "$gen/jconfigint.h"
  local year
  year="$(sed -n 's/^set(COPYRIGHT_YEAR "\(.*\)")/\1/p' "$root/CMakeLists.txt")"
  sed "s/@COPYRIGHT_YEAR@/$year/" "$root/jversion.h.in" > "$gen/jversion.h"
  local files
  # The library's sources as its CMakeLists.txt lists them, the arithmetic coder and no SIMD.
  mapfile -t files < <(sed -n '/^set(JPEG_SOURCES/,/)/p' "$root/CMakeLists.txt" |
    tr ' ()' '\n\n\n' | grep '\.c$')
  files+=(jaricom.c jcarith.c jdarith.c jsimd_none.c)
  compile_archive libjpeg-turbo "$root" libjpeg.a "-I$gen -I$root" "${files[@]}"
  cp "$gen/jconfig.h" "$root/jpeglib.h" "$root/jmorecfg.h" "$root/jerror.h" "$PREFIX/include/"
}

build_libogg() {
  local root="$SRC/libogg"
  rm -rf "$PREFIX/include/ogg"
  mkdir -p "$PREFIX/include/ogg"
  cp "$root/include/ogg/ogg.h" "$root/include/ogg/os_types.h" "$PREFIX/include/ogg/"
  # What configure writes for a target with stdint.h, int 32 bits and long long 64.
  sed -e 's/@INCLUDE_INTTYPES_H@/1/' -e 's/@INCLUDE_STDINT_H@/1/' \
    -e 's/@INCLUDE_SYS_TYPES_H@/1/' \
    -e 's/@SIZE16@/int16_t/' -e 's/@USIZE16@/uint16_t/' -e 's/@SIZE32@/int32_t/' \
    -e 's/@USIZE32@/uint32_t/' -e 's/@SIZE64@/int64_t/' -e 's/@USIZE64@/uint64_t/' \
    "$root/include/ogg/config_types.h.in" > "$PREFIX/include/ogg/config_types.h"
  compile_archive libogg "$root/src" libogg.a "-I$PREFIX/include" framing.c bitwise.c
}

build_libvorbis() {
  local root="$SRC/libvorbis"
  local files
  # libvorbis's sources as lib/Makefile.am lists them; vorbisfile is a library of its own.
  mapfile -t files < <(sed -n '/^libvorbis_la_SOURCES/,/^$/p' "$root/lib/Makefile.am" |
    tr ' \t\\=' '\n\n\n\n' | grep '\.c$')
  compile_archive libvorbis "$root/lib" libvorbis.a "-I$root/lib -I$root/include -I$PREFIX/include" \
    "${files[@]}"
  compile_archive libvorbis "$root/lib" libvorbisfile.a \
    "-I$root/lib -I$root/include -I$PREFIX/include" vorbisfile.c
  rm -rf "$PREFIX/include/vorbis"
  mkdir -p "$PREFIX/include/vorbis"
  cp "$root"/include/vorbis/{codec.h,vorbisfile.h,vorbisenc.h} "$PREFIX/include/vorbis/"
}

for name in "${LIBRARIES[@]}"; do
  version="$(source_version "$name")"
  if [ -z "$version" ]; then
    echo "webdeps: apt has no source for $name (run: bash scripts/setup.sh web)" >&2
    exit 1
  fi
  want="$version recipe ${RECIPE[$name]}"
  if [ "$(cat "$STAMPS/$name" 2>/dev/null)" = "$want" ]; then
    continue
  fi
  echo "webdeps: building $name $version for wasm"
  start=$SECONDS
  rm -f "$STAMPS/$name"
  unpack_source "$name" "$version"
  "build_${name//-/_}"
  echo "$want" > "$STAMPS/$name"
  echo "webdeps: $name built in $((SECONDS - start)) s"
done

# emcc does not see /usr/include: the game takes stb from the prefix. Copied only when it
# differs, so that an unchanged copy does not make the game's build compile again.
if [ -d /usr/include/stb ]; then
  if ! diff -r -q /usr/include/stb "$PREFIX/include/stb" > /dev/null 2>&1; then
    rm -rf "$PREFIX/include/stb"
    cp -r /usr/include/stb "$PREFIX/include/stb"
  fi
else
  echo "webdeps: /usr/include/stb is missing (run: bash scripts/setup.sh web)" >&2
  exit 1
fi
