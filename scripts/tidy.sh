#!/usr/bin/env bash
# Runs clang-tidy with the project's checks over the game's modules (uses build/compile_commands.json).
# Usage: bash scripts/tidy.sh [files...]
set -euo pipefail
cd "$(dirname "$0")/.."
[ -f build/compile_commands.json ] || { echo "tidy: build the game first (bash scripts/play.sh or test.sh)"; exit 1; }
files=("$@")
if [ ${#files[@]} -eq 0 ]; then
  mapfile -t files < <(git ls-files 'config/*.cpp' 'core/*.cpp' 'platform/*.cpp' 'imagefile/*.cpp' 'render/*.cpp' \
    'audio/*.cpp' 'fx/*.cpp' 'gui/*.cpp' 'board/*.cpp' 'game/*.cpp' 'screens/*.cpp' 'shell/*.cpp')
fi
printf '%s\n' "${files[@]}" | xargs -P "$(nproc)" -n 4 clang-tidy -p build --quiet
