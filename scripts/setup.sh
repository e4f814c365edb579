#!/usr/bin/env bash
# Installs the Debian packages one use of the tree needs: `play` (default) what building the game,
# generating its content and packing it (cpack -G DEB) take; `test` that and what the tests,
# benchmarks, format check, package checks and measuring scripts take; `fuzz` that and clang with
# libFuzzer.
# Idempotent: asks apt only for what is missing, and refreshes the lists only then.
# Usage: bash scripts/setup.sh [play|test|fuzz]
set -euo pipefail

PLAY=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libjpeg62-turbo-dev libvorbis-dev libogg-dev libstb-dev
  libcairo2-dev libfreetype-dev
  fonts-dejavu-core fonts-dejavu-extra fonts-freefont-ttf
  file
)
# The display tools are for measuring the game on a real window (scripts/idlecpu.sh); lintian,
# desktop-file-utils and appstream check the package and the desktop's files it installs.
TEST=(git libgtest-dev libgmock-dev libbenchmark-dev libpixman-1-dev clang-format
  xvfb xdotool x11-apps imagemagick
  lintian desktop-file-utils appstream)
FUZZ=(clang libclang-rt-14-dev)

case "${1:-play}" in
  play) PACKAGES=("${PLAY[@]}") ;;
  test) PACKAGES=("${PLAY[@]}" "${TEST[@]}") ;;
  fuzz) PACKAGES=("${PLAY[@]}" "${FUZZ[@]}") ;;
  *) echo "usage: $0 [play|test|fuzz]" >&2; exit 2 ;;
esac

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  echo "setup: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
