#!/usr/bin/env bash
# The whole game under ThreadSanitizer for MINUTES of real time (default 10): headless runs one
# after another, each going through the menus (the volume sliders moved while sounds play) and
# every mode with the computer player, while SDL's dummy audio driver runs the real playback
# thread, which mixes music and effects as it does on a machine with a sound card. Every run must end normally with no
# ThreadSanitizer report. Builds the tree `build-tsan` (the giftfall target) or reuses it.
# Usage: bash scripts/tsan.sh [MINUTES]
# Each run's standard error goes to build-tsan/tsan-logs/run-N.log.
set -euo pipefail
cd "$(dirname "$0")/.."
minutes=${1:-10}
source scripts/tree.sh
tree build-tsan -DCMAKE_BUILD_TYPE=Debug -DGIFTFALL_SANITIZE=thread
cmake --build build-tsan -j "$jobs" --target giftfall
content=$(sed -n 's/^GIFTFALL_CONTENT_ROOT:PATH=//p' build-tsan/CMakeCache.txt)
logs=build-tsan/tsan-logs
rm -rf "$logs"
mkdir -p "$logs"
script=$logs/play.script
leave="key ESCAPE
waitscreen resumemenu 2000
wait 700
press mainmenu
waitscreen confirm_dlg 1000
press ok
waitscreen mainmenu 3000
wait 600"
level="autoplay levelcomplete|timeup|gameover 1800000
press mainmenu|no 30000
waitscreen mainmenu 5000
wait 600"
options="press options
waitscreen options 2000
wait 700
drag 516 274 420 274
drag 564 224 470 224
drag 420 274 516 274
drag 470 224 564 224
press ok
waitscreen mainmenu 2000
wait 600"
# A new player's first level shows a tip: switched off there, so that none stops the computer
# player later. A level is played to its end, won or lost, and its pop-up left for the main menu
# ("mainmenu" on a level won, "no" on time up or game over); a puzzle only begun.
cat > "$script" <<PLAY
waitscreen logo 10000
player anna
press start 20000
waitscreen mainmenu 3000
wait 600
start quest 1
autoplay tiptile_dlg 30000
press show
press ok
$level
PLAY
printf '%s\nstart puzzle\nautoplay 1 60000\n%s\n' "$options" "$leave" >> "$script"
for mode in action cube quest; do
  printf '%s\nstart %s\n%s\n' "$options" "$mode" "$level" >> "$script"
done
echo quit >> "$script"

export TSAN_OPTIONS="halt_on_error=0 exitcode=66 ${TSAN_OPTIONS:-}"
# Without a named driver a headless run stays silent and has no playback thread.
export SDL_AUDIODRIVER=dummy
deadline=$(($(date +%s) + minutes * 60))
runs=0
failed=0
echo "== ThreadSanitizer: headless runs for $minutes minutes =="
while [ "$(date +%s)" -lt "$deadline" ]; do
  runs=$((runs + 1))
  home=$(mktemp -d)
  status=0
  GIFTFALL_HOME=$home GIFTFALL_DATA=$content build-tsan/giftfall --headless --seed "$runs" --frame-ms 100 \
    --script "$script" > /dev/null 2> "$logs/run-$runs.log" || status=$?
  rm -rf "$home"
  reports=$(grep -c '^WARNING: ThreadSanitizer' "$logs/run-$runs.log" || true)
  if [ "$status" -ne 0 ] || [ "$reports" -ne 0 ]; then
    failed=$((failed + 1))
    echo "run $runs: exit $status, $reports ThreadSanitizer reports (see $logs/run-$runs.log)"
  fi
done
echo "tsan: $runs runs in $minutes minutes, $failed with a failure or a report"
[ "$failed" -eq 0 ]
