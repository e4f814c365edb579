#!/usr/bin/env bash
# Replays in a real window (an SDL window under Xvfb, the real clock): a game scripted in the
# window leaves a replay that plays back headless as it went, and every golden replay recorded
# headless plays in the window (at 4x, the watcher's key) as it was recorded, its window
# showing the game. The real clock must never reach the rules.
# SHOT=PREFIX keeps a screenshot of each golden replay's window (PREFIX-NAME.png).
# usage: scripts/replay-window.sh [BUILD_DIR]   (default: build; content as it was configured)
# Needs Xvfb, xdotool and ImageMagick (scripts/setup.sh test installs them).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$here/build}" && pwd)
content=$(sed -n 's/^GIFTFALL_CONTENT_ROOT:[A-Z]*=//p' "$build/CMakeCache.txt")
content=${content:-$build}
game="$build/giftfall"
work=$(mktemp -d)
. "$here/scripts/xvfb.sh"
trap clean_up_display_and_work EXIT
start_display
export GIFTFALL_DATA=$content
fail() { echo "replay-window: $*" >&2; exit 1; }

# A level played by the script in the window on the real clock, then played back headless.
GIFTFALL_HOME=$work/played DISPLAY=$display timeout 300 "$game" --window --seed 5 \
  --script "$here/tests/replays/quest-complete.txt" > "$work/played.log" 2>&1 ||
  fail "the scripted game in the window failed: $(grep -v '^file not found' "$work/played.log" | tail -3)"
replay=$(ls "$work/played/replays/"*.gfr | head -1)
out=$(GIFTFALL_HOME=$work/back "$game" --replay "$replay" --headless 2>&1) ||
  fail "the window's replay played back headless differs: $out"
echo "played in the window, back headless: $out"

# Each golden replay (recorded headless) played in the window at 4x: the same end, and a window
# that shows the game while it plays.
watch_in_window() { # REPLAY NAME
  GIFTFALL_HOME=$work/watch-$2 DISPLAY=$display "$game" --replay "$1" > "$work/watch-$2.log" 2>&1 &
  game_pid=$!
  window=$(DISPLAY=$display timeout 20 xdotool search --sync --onlyvisible --name Giftfall 2>/dev/null | head -1) ||
    fail "no window for the replay $2: $(cat "$work/watch-$2.log")"
  DISPLAY=$display xdotool key --window "$window" 4 || true
  sleep 1
  DISPLAY=$display import -window root "$work/shot.png"
  [ -z "${SHOT:-}" ] || cp "$work/shot.png" "$SHOT-$2.png"
  colours=$(convert "$work/shot.png" -format %k info:)
  [ "$colours" -ge 200 ] || fail "the window showed $colours colours while the replay $2 played"
  wait "$game_pid" || fail "the golden replay $2 played in the window differs: $(cat "$work/watch-$2.log")"
  game_pid=""
  echo "$2 in the window ($colours colours on screen): $(grep '^replay:' "$work/watch-$2.log")"
}
for golden in "$here"/tests/replays/*.gfr; do watch_in_window "$golden" "$(basename "$golden" .gfr)"; done
