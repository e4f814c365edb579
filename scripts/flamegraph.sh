#!/usr/bin/env bash
# Where one minute of play goes: the game in a real SDL window under Xvfb (no GPU), the computer
# player moving through a quest level for about a minute, sampled by perf with its call stacks
# (DWARF unwinding, so no special build is needed). Writes the flame graph and prints the
# costliest functions.
#
# usage: scripts/flamegraph.sh [BUILD_DIR] [OUT.svg]   CONTENT=DIR SECONDS=60 TOP=15
# Needs Xvfb and perf (Debian's linux-perf).
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$here/build}" && pwd)
out=${2:-$build/flamegraph.svg}
content=${CONTENT:-$build}
seconds=${SECONDS_OF_PLAY:-60}
game="$build/giftfall"

for tool in Xvfb perf; do
  command -v "$tool" >/dev/null || { echo "flamegraph: $tool missing" >&2; exit 2; }
done
[ -x "$game" ] || { echo "flamegraph: no $game (build the giftfall target)" >&2; exit 2; }
[ -d "$content/data" ] || { echo "flamegraph: no content in $content (set CONTENT)" >&2; exit 2; }

work=$(mktemp -d)
. "$here/scripts/xvfb.sh"
trap clean_up_display_and_work EXIT

# A level long enough for a minute of moves (about one a second), then the game quits.
printf 'player anna\nwaitscreen logo 20000\nstart quest 20\nwaitscreen readyintro 5000\n' >"$work/play.txt"
printf 'dump %s/playing.png\nautoplay %d %d\nquit\n' "$work" "$((seconds * 3 / 2))" "$(((seconds + 60) * 1000))" \
  >>"$work/play.txt"

start_display
DISPLAY=$display GIFTFALL_DATA=$content GIFTFALL_HOME="$work" \
  "$game" --window --script "$work/play.txt" >"$work/game.log" 2>&1 &
game_pid=$!
for _ in $(seq 600); do [ -e "$work/playing.png" ] && break; sleep 0.1; done
[ -e "$work/playing.png" ] || { echo "flamegraph: the game never started playing" >&2; cat "$work/game.log" >&2; exit 1; }

perf record -q --call-graph dwarf,16384 -F 250 -o "$work/perf.data" -p "$game_pid" -- sleep "$seconds" 2>/dev/null
perf script -i "$work/perf.data" 2>/dev/null | python3 "$here/scripts/flamegraph.py" "$out" "${TOP:-15}"
echo "flame graph: $out"
