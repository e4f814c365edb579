#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a while (default 300 s).
# Usage: bash scripts/fuzz.sh [seconds] [target...]   e.g. bash scripts/fuzz.sh 60 ini tga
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
for t in "${targets[@]}"; do
  cmake --build build-fuzz --target "fuzz_$t"
  mkdir -p "build-fuzz/corpus/$t"
  echo "== fuzz_$t for ${seconds}s =="
  LSAN_OPTIONS="suppressions=$PWD/fuzz/lsan.supp" \
    "build-fuzz/fuzz/fuzz_$t" -max_total_time="$seconds" -print_final_stats=1 "build-fuzz/corpus/$t" 2>&1 |
    grep -E 'stat::number_of_executed_units|ERROR|SUMMARY' || true
done
