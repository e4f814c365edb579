#!/usr/bin/env bash
# Records the golden replays again: each tests/replays/NAME.txt is a script played headless
# (seed 5) in a scratch player's folder, and the replay of the last level it played becomes
# tests/replays/NAME.gfr. The test GoldenReplays plays each one back and wants the recorded
# outcome and board: run this only when a change is meant to change how games play (the rules,
# the levels, the game's version), and say so in the commit.
# Usage: bash scripts/golden-replays.sh [BUILD_DIR]   (default build: its giftfall and the content
# it was configured with)
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
content=$(sed -n 's/^GIFTFALL_CONTENT_ROOT:[A-Z]*=//p' "$build/CMakeCache.txt")
content=${content:-$build}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for script in tests/replays/*.txt; do
  name=$(basename "$script" .txt)
  home=$work/$name
  GIFTFALL_DATA=$content GIFTFALL_HOME=$home "$build/giftfall" --script "$script" --seed 5 > "$work/$name.log" 2>&1 ||
    { echo "golden-replays: $script failed:"; grep -v '^file not found' "$work/$name.log" | tail -5; exit 1; }
  last=$(ls "$home/replays" | grep -E '^[0-9]+\.gfr$' | sort -n | tail -1)
  cp "$home/replays/$last" "tests/replays/$name.gfr"
  echo "$name: $(GIFTFALL_DATA=$content "$build/giftfall" --replay "tests/replays/$name.gfr" --headless) ($(stat -c %s "tests/replays/$name.gfr") bytes)"
done
