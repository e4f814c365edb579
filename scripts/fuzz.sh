#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a while (default 300 s).
# Usage: bash scripts/fuzz.sh [seconds] [target...]   e.g. bash scripts/fuzz.sh 60 ini tga
#        bash scripts/fuzz.sh merge [target...]
# A run starts from the checked-in corpus fuzz/corpus/<target>/ (copied into the working corpus
# build-fuzz/corpus/<target>/, which the run grows; the checked-in copy is never written) and
# uses fuzz/<target>.dict when there is one. Each target's whole output goes to
# build-fuzz/logs/<target>.log and any crashing input to build-fuzz/crashes/<target>/; the script
# prints executions and coverage per target, a table of them all at the end, and fails when any
# target found a crash.
# `merge` replaces the checked-in corpus with the smallest set of its files and the working
# corpus's that reaches the same coverage (libFuzzer's -merge=1).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh fuzz
mode=run
seconds=300
if [ "${1:-}" = merge ]; then
  mode=merge
  shift
elif [ $# -gt 0 ]; then
  seconds=$1
  shift
fi
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DGIFTFALL_FUZZ=ON -DGIFTFALL_BENCH=OFF -DGIFTFALL_TESTS=OFF \
  -DGIFTFALL_CONTENT=OFF > build-fuzz.configure.log 2>&1 || { cat build-fuzz.configure.log; exit 1; }
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for src in fuzz/*.cpp; do targets+=("$(basename "$src" .cpp)"); done
fi
export LSAN_OPTIONS="suppressions=$PWD/fuzz/lsan.supp"
failed=()
table=()
for t in "${targets[@]}"; do
  cmake --build build-fuzz --target "fuzz_$t"
  corpus="build-fuzz/corpus/$t"
  mkdir -p "$corpus" "build-fuzz/crashes/$t" build-fuzz/logs "fuzz/corpus/$t"
  options=(-print_final_stats=1 -artifact_prefix="build-fuzz/crashes/$t/")
  if [ -f "fuzz/$t.dict" ]; then options+=(-dict="fuzz/$t.dict"); fi

  if [ "$mode" = merge ]; then
    merged="build-fuzz/merged/$t"
    rm -rf "$merged"
    mkdir -p "$merged"
    "build-fuzz/fuzz/fuzz_$t" -merge=1 "${options[@]}" "$merged" "fuzz/corpus/$t" "$corpus" \
      > "build-fuzz/logs/$t.merge.log" 2>&1
    rm -rf "fuzz/corpus/$t"
    mv "$merged" "fuzz/corpus/$t"
    echo "fuzz_$t: $(ls "fuzz/corpus/$t" | wc -l) inputs, $(du -sh "fuzz/corpus/$t" | cut -f1)"
    continue
  fi

  # Corpus files are named by their contents: copying over an equal one changes nothing.
  cp -r "fuzz/corpus/$t/." "$corpus/"
  log="build-fuzz/logs/$t.log"
  echo "== fuzz_$t for ${seconds}s =="
  status=0
  "build-fuzz/fuzz/fuzz_$t" -max_total_time="$seconds" "${options[@]}" "$corpus" > "$log" 2>&1 || status=$?
  # Executions and the edges covered at the end (the last status line's cov:).
  executions=$(grep -oE 'stat::number_of_executed_units: [0-9]+' "$log" | grep -oE '[0-9]+$' || echo "?")
  coverage=$(grep -oE 'cov: [0-9]+' "$log" | tail -1 | grep -oE '[0-9]+$' || echo "?")
  echo "fuzz_$t: $executions executions, cov $coverage"
  # libFuzzer stops at its first finding and names the input it wrote (crash-, leak-, oom-, timeout-).
  findings=$(grep -oE 'Test unit written to \S+' "$log" | sed 's|.*/||' || true)
  table+=("$(printf '%-12s %12s %8s  %s' "$t" "$executions" "$coverage" "${findings:-none}")")
  if [ "$status" -ne 0 ]; then
    echo "fuzz_$t failed (exit $status): trace in $log, reproducer in build-fuzz/crashes/$t/"
    grep -A40 -E '^==[0-9]+==ERROR|runtime error|deadly signal' "$log" | head -60 || true
    failed+=("$t")
  fi
done
if [ ${#table[@]} -gt 0 ]; then
  printf '%-12s %12s %8s  %s\n' target executions "cov" findings
  printf '%s\n' "${table[@]}"
fi
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: crashes in ${failed[*]}"
  exit 1
fi
