#!/usr/bin/env bash
# The whole game under ThreadSanitizer for MINUTES of real time (default 10): headless runs one
# after another (tests/threads/play_test.sh, its long run), each going through the menus (the
# volume sliders moved while sounds play) and every mode with the computer player, while SDL's
# dummy audio driver runs the real playback thread, which mixes music and effects as it does on
# a machine with a sound card. Every run must end normally with no ThreadSanitizer report. (The
# test command plays the short run once.) Builds the tree `build-tsan` (the giftfall target) or
# reuses it.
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
deadline=$(($(date +%s) + minutes * 60))
runs=0
failed=0
echo "== ThreadSanitizer: headless runs for $minutes minutes =="
while [ "$(date +%s)" -lt "$deadline" ]; do
  runs=$((runs + 1))
  bash tests/threads/play_test.sh build-tsan/giftfall "$content" long "$runs" "$logs/run-$runs.log" ||
    { failed=$((failed + 1)); echo "run $runs: see $logs/run-$runs.log"; }
done
echo "tsan: $runs runs in $minutes minutes, $failed with a failure or a report"
[ "$failed" -eq 0 ]
