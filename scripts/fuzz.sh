#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a while (default 300 s).
# Usage: bash scripts/fuzz.sh [seconds] [target...]   e.g. bash scripts/fuzz.sh 60 ini tga
# Each target's whole output goes to build-fuzz/logs/<target>.log and any crashing input to
# build-fuzz/crashes/<target>/; the script fails when any target found a crash.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh fuzz
seconds=${1:-300}
shift || true
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DGIFTFALL_FUZZ=ON -DGIFTFALL_BENCH=OFF -DGIFTFALL_TESTS=OFF \
  -DGIFTFALL_CONTENT=OFF > build-fuzz.configure.log 2>&1 || { cat build-fuzz.configure.log; exit 1; }
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for src in fuzz/*.cpp; do targets+=("$(basename "$src" .cpp)"); done
fi
failed=()
for t in "${targets[@]}"; do
  cmake --build build-fuzz --target "fuzz_$t"
  mkdir -p "build-fuzz/corpus/$t" "build-fuzz/crashes/$t" build-fuzz/logs
  log="build-fuzz/logs/$t.log"
  echo "== fuzz_$t for ${seconds}s =="
  status=0
  LSAN_OPTIONS="suppressions=$PWD/fuzz/lsan.supp" \
    "build-fuzz/fuzz/fuzz_$t" -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix="build-fuzz/crashes/$t/" "build-fuzz/corpus/$t" > "$log" 2>&1 || status=$?
  grep -E 'stat::number_of_executed_units' "$log" || true
  if [ "$status" -ne 0 ]; then
    echo "fuzz_$t failed (exit $status): trace in $log, reproducer in build-fuzz/crashes/$t/"
    grep -A40 -E '^==[0-9]+==ERROR|runtime error|deadly signal' "$log" | head -60 || true
    failed+=("$t")
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: crashes in ${failed[*]}"
  exit 1
fi
