#!/usr/bin/env bash
# The game as installed: `cmake --install` into a scratch prefix, and the Debian package built
# by CPack from this build and unpacked into a scratch root. Each is started from there headless
# to its start screen, its content found from the executable's own folder and nothing written
# into the installed tree. The desktop entry and the metainfo the package ships must validate,
# lintian must find no error, and the version must be the build's everywhere it is written.
# Usage: package_test.sh BUILD_DIR VERSION
set -euo pipefail
build=$1
version=$2

for tool in cpack dpkg-deb lintian desktop-file-validate appstreamcli convert; do
  command -v "$tool" > /dev/null || { echo "FAIL: $tool is missing (bash scripts/setup.sh test)"; exit 1; }
done

scratch=$(mktemp -d "${TMPDIR:-/tmp}/giftfall-package.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# run_to_start_screen EXECUTABLE FRAME: the game, with no content folder given, runs headless
# to its start screen, says nothing on standard error (a missing picture would be named there)
# and dumps the start screen into FRAME.
run_to_start_screen() {
  local home
  home=$(mktemp -d "$scratch/home.XXXXXX")
  printf 'waitscreen logo 10000\nexpect logo\ndump %s\nquit\n' "$2" > "$home.script"
  env -u GIFTFALL_DATA GIFTFALL_HOME="$home" "$1" --headless --seed 1 --script "$home.script" 2> "$home.err" ||
    { cat "$home.err"; fail "$1 did not reach its start screen"; }
  [ ! -s "$home.err" ] || { cat "$home.err"; fail "$1 complained"; }
  [ -f "$home/game.ini" ] || fail "the settings did not reach the player folder"
}

# The build's own game shows the start screen every installed copy must show, pixel for pixel.
reference=$scratch/reference.png
run_to_start_screen "$build/giftfall" "$reference"
spread=$(convert "$reference" -format '%[fx:standard_deviation]' info:)
awk -v s="$spread" 'BEGIN { exit !(s > 0.05) }' || fail "the start screen is a flat picture (deviation $spread)"

# start_headless EXECUTABLE TREE: the installed game shows the build's start screen and writes
# only into its player folder, never into TREE.
start_headless() {
  touch "$scratch/stamp"
  sleep 1 # a write in the stamp's own second would not count as newer
  run_to_start_screen "$1" "$scratch/installed.png"
  cmp -s "$reference" "$scratch/installed.png" || fail "$1 does not show the build's start screen"
  local written
  written=$(find "$2" -newer "$scratch/stamp")
  [ -z "$written" ] || fail "the game wrote into its install: $written"
}

echo "== cmake --install into a prefix of its own"
prefix=$scratch/prefix
cmake --install "$build" --prefix "$prefix" > "$scratch/install.log" 2>&1 || { cat "$scratch/install.log"; fail "install"; }
for file in bin/giftfall share/giftfall/game.ini share/giftfall/data/icon.tga \
  share/applications/io.github.giftfall.Giftfall.desktop share/metainfo/io.github.giftfall.Giftfall.metainfo.xml \
  share/icons/hicolor/16x16/apps/io.github.giftfall.Giftfall.png \
  share/icons/hicolor/512x512/apps/io.github.giftfall.Giftfall.png \
  share/icons/hicolor/scalable/apps/io.github.giftfall.Giftfall.svg share/man/man6/giftfall.6.gz; do
  [ -f "$prefix/$file" ] || fail "no $file in the installed prefix"
done
start_headless "$prefix/bin/giftfall" "$prefix"

echo "== cpack -G DEB"
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$scratch/out" > "$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log"; fail "cpack"; }
deb=$(find "$scratch/out" -maxdepth 1 -name "giftfall_${version}-*.deb")
[ -n "$deb" ] || fail "no giftfall_${version}-*.deb in $(ls "$scratch/out")"
dpkg-deb --field "$deb" Version Section Depends

[ "$(dpkg-deb --field "$deb" Section)" = games ] || fail "section is not games"
depends=$(dpkg-deb --field "$deb" Depends)
[[ $depends == *libsdl2* ]] || fail "the dependencies are not the executable's libraries: $depends"

root=$scratch/root
dpkg-deb -x "$deb" "$root"
executables=$(cd "$root" && find . -type f -perm -u+x)
[ "$executables" = ./usr/games/giftfall ] || fail "executables other than the game: $executables"

echo "== the version, written once"
[ "$("$root/usr/games/giftfall" --version)" = "giftfall $version" ] || fail "--version"
grep -q "<release version=\"$version\"" "$root"/usr/share/metainfo/*.metainfo.xml || fail "metainfo release"
zcat "$root/usr/share/man/man6/giftfall.6.gz" | grep -q "Giftfall $version" || fail "man page version"
zcat "$root/usr/share/doc/giftfall/changelog.Debian.gz" | head -1 | grep -q "($version-" || fail "changelog version"

echo "== desktop-file-validate, appstreamcli validate"
desktop-file-validate "$root"/usr/share/applications/*.desktop
appstreamcli validate --no-net "$root"/usr/share/metainfo/*.metainfo.xml
appstreamcli validate-tree --no-net "$root"

echo "== the unpacked game, headless to its start screen"
start_headless "$root/usr/games/giftfall" "$root"

echo "== lintian"
if ! lintian --fail-on error --display-info "$deb" > "$scratch/lintian.log" 2>&1; then
  cat "$scratch/lintian.log"
  fail "lintian found errors"
fi
grep -v "running with root privileges" "$scratch/lintian.log" || true
echo "package: all checks passed"
