#!/usr/bin/env bash
# Installs every Debian package that building, testing and generating content need.
# Idempotent: asks apt only for what is missing, and refreshes the lists only then.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config git
  clang libclang-rt-14-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libjpeg62-turbo-dev libvorbis-dev libogg-dev
  libcairo2-dev libfreetype-dev libstb-dev libpixman-1-dev
  fonts-dejavu-core fonts-dejavu-extra fonts-freefont-ttf
  xvfb xdotool x11-apps imagemagick
)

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
