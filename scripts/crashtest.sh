#!/usr/bin/env bash
# The crash harness run long: the real game killed KILLS times (default 100) at random moments
# while it plays every mode, saves and goes through the menus, started again after each kill and
# its player's files checked (tests/program/crash_test.cpp, whose short run is in CTest). Builds
# the optimised tree `build` or reuses it, then prints a summary table.
# Usage: bash scripts/crashtest.sh [KILLS]   (GIFTFALL_CRASH_SEED picks another run)
# The whole output goes to build/crashtest.log; the script fails when the test did.
set -euo pipefail
cd "$(dirname "$0")/.."
kills=${1:-100}
source scripts/tree.sh
tree build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$jobs" --target test_program giftfall
log=build/crashtest.log
echo "== $kills kills (seed ${GIFTFALL_CRASH_SEED:-1}), one line each in $log =="
status=0
GIFTFALL_CRASH_KILLS=$kills build/tests/test_program --gtest_filter='KilledGame.*' > "$log" 2>&1 || status=$?
summary=$(grep -E '^\[ kills \]' "$log" || true)
if [ -z "$summary" ]; then
  tail -40 "$log"
  echo "crash test: no summary (exit $status)"
  exit 1
fi
# "[ kills ] 100 kills, 37 inside a save (5 past its point of no return), 0 runs ended early;
#  100 restarts loaded every file; kept: 98 last save, 2 one before, 0 older, 0 damaged"
read -r -a n <<< "$(echo "$summary" | grep -oE '[0-9]+' | tr '\n' ' ')"
printf '%-40s %6s\n' "kills" "${n[0]}" \
  "kills inside a save" "${n[1]}" \
  "  of them past its point of no return" "${n[2]}" \
  "runs that ended before their kill" "${n[3]}" \
  "restarts that loaded every file" "${n[4]}" \
  "progress kept: last save" "${n[5]}" \
  "               the one before" "${n[6]}" \
  "               older" "${n[7]}" \
  "               damaged" "${n[8]}"
if [ "$status" -ne 0 ]; then
  grep -B2 -A8 -E 'Failure|error:' "$log" | head -60 || true
  echo "crash test failed (exit $status): see $log"
  exit 1
fi
