#!/usr/bin/env bash
# The Debian package as a player gets it: built by CPack from this build, unpacked into a
# scratch root and started from there headless to its start screen, with its content found from
# the executable's own folder and nothing written into the unpacked tree. The desktop entry and
# the metainfo it ships must validate, lintian must find no error, and the version must be the
# build's everywhere it is written.
# Usage: package_test.sh BUILD_DIR VERSION
set -euo pipefail
build=$1
version=$2

for tool in cpack dpkg-deb lintian desktop-file-validate appstreamcli; do
  command -v "$tool" > /dev/null || { echo "FAIL: $tool is missing (bash scripts/setup.sh test)"; exit 1; }
done

scratch=$(mktemp -d "${TMPDIR:-/tmp}/giftfall-package.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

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
printf 'waitscreen logo 10000\nexpect logo\nquit\n' > "$scratch/start.script"
touch "$scratch/stamp"
sleep 1 # file times of a write in the same second as the stamp would not count as newer
env -u GIFTFALL_DATA GIFTFALL_HOME="$scratch/home" \
  "$root/usr/games/giftfall" --headless --seed 1 --script "$scratch/start.script" || fail "the game did not reach its start screen"
[ -f "$scratch/home/game.ini" ] || fail "the settings did not reach the player folder"
written=$(find "$root" -newer "$scratch/stamp")
[ -z "$written" ] || fail "the game wrote into its install: $written"

echo "== lintian"
if ! lintian --fail-on error --display-info "$deb" > "$scratch/lintian.log" 2>&1; then
  cat "$scratch/lintian.log"
  fail "lintian found errors"
fi
grep -v "running with root privileges" "$scratch/lintian.log" || true
echo "package: all checks passed"
