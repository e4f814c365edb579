#!/usr/bin/env bash
# The soak: the computer player plays each mode (quest, puzzle, action, cube) for GAME_HOURS
# (default 10) of game time on the virtual clock, headless, through the menus and the result
# pop-ups, in the AddressSanitizer + LeakSanitizer tree `build-asan` (built or reused). A mode
# passes when its run ends without a sanitizer error or leak and its resident size, sampled every
# game hour (each sixth of a shorter run), ends within 10 % of the sample after the first
# (tests/program/soak_test.cpp, whose short run of each mode is in CTest). Prints a table per mode.
# Usage: bash scripts/soak.sh [GAME_HOURS]   (GIFTFALL_SOAK_MODES=quest,cube plays only those)
# Each mode's whole output goes to build-asan/soak-MODE.log; the script fails when a mode did.
set -euo pipefail
cd "$(dirname "$0")/.."
hours=${1:-10}
minutes=$(awk -v h="$hours" 'BEGIN { printf "%d", h * 60 + 0.5 }') # hours may have a fraction
source scripts/tree.sh
tree build-asan -DCMAKE_BUILD_TYPE=Debug -DGIFTFALL_SANITIZE=address
cmake --build build-asan -j "$jobs" --target test_program giftfall
modes=${GIFTFALL_SOAK_MODES:-quest,puzzle,action,cube}
echo "== $hours game hours each of $modes, side by side; logs in build-asan/soak-MODE.log =="
# The modes play side by side, each in its own process (and player's folder).
pids=()
for mode in ${modes//,/ }; do
  GIFTFALL_SOAK_MINUTES=$minutes build-asan/tests/test_program --gtest_filter="EveryMode/Soak.*/$mode" \
    > "build-asan/soak-$mode.log" 2>&1 &
  pids+=($!)
done
status=0
for pid in "${pids[@]}"; do wait "$pid" || status=1; done
# "[ soak ] action  10.00 game h in  1234 s,  412 turns; resident MB by game hour: 80.1 ... 84.0; after warm-up +1.2 %"
printf '%-7s %8s %8s %6s  %-s\n' mode "game h" "real s" turns "resident MB at each sample, last; change after warm-up"
for mode in ${modes//,/ }; do
  sed -nE 's/^\[ soak \] (\S+) +([0-9.]+) game h in +([0-9]+) s, +([0-9]+) turns; resident MB by game \S+: (.*)$/\1 \2 \3 \4 \5/p' \
    "build-asan/soak-$mode.log" |
    while read -r name game real turns rest; do
      printf '%-7s %8s %8s %6s  %s\n' "$name" "$game" "$real" "$turns" "$rest"
    done
done
if [ "$status" -ne 0 ]; then
  grep -B2 -A12 -E 'Failure|ERROR: (Address|Leak)Sanitizer|runtime error' build-asan/soak-*.log | head -80 || true
  echo "soak failed: see build-asan/soak-MODE.log"
  exit 1
fi
echo "soak: every mode clean, resident size settled"
