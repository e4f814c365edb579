#!/usr/bin/env bash
# Every performance figure of the game in one table: the benchmarks (a frame of the game screen
# against a memcpy of a frame, start-up against reading the content once, each a ratio measured
# in one run, median of repetitions), the share of a core each screen costs in a real window
# under Xvfb (scripts/idlecpu.sh) and the resident size over a whole quest
# (scripts/questmemory.sh).
#
# usage: scripts/perf.sh [BUILD_DIR]      (default: build; needs giftfall and giftfall_bench built)
#   CONTENT=DIR      the content tree (default: the build folder)
#   REPETITIONS=5    benchmark repetitions;  RUNS=3 SECONDS_PER_PHASE=8  for idlecpu.sh
#   QUEST=0          leaves out the whole-quest memory run (about ten minutes)
# Exit code 0 when every figure meets its target.
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$here/build}" && pwd)
content=${CONTENT:-$build}
repetitions=${REPETITIONS:-5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

[ -x "$build/bench/giftfall_bench" ] || { echo "perf: build the giftfall_bench target" >&2; exit 2; }

rows="$work/rows"
: >"$rows"
# figure, ours, baseline, ratio, target (the ratio's upper limit), unit of ours and baseline
row() { echo "$1|$2|$3|$4|$5" >>"$rows"; }

echo "benchmarks ($repetitions repetitions) ..." >&2
GIFTFALL_DATA=$content "$build/bench/giftfall_bench" --benchmark_filter='GameFrame|Startup' \
  --benchmark_repetitions="$repetitions" --benchmark_report_aggregates_only=true \
  --benchmark_out="$work/bench.json" --benchmark_out_format=json >/dev/null
python3 - "$work/bench.json" >>"$rows" <<'PY'
import json, sys
runs = {b["run_name"]: b for b in json.load(open(sys.argv[1]))["benchmarks"] if b.get("aggregate_name") == "median"}
def find(prefix):
    return next(v for k, v in runs.items() if k.startswith(prefix))
frames = [("whole frame, cascade + 500 particles", "BM_GameFrame_Cascade500Particles", 20),
          ("whole frame, quiet with hint", "BM_GameFrame_QuietHint", 6)]
for label, name, target in frames:
    b = find(name)
    print(f"{label}|{b['frame_us']:.0f} us|{b['memcpy_us']:.0f} us memcpy|{b['ratio']:.2f}|{target}")
s = find("BM_StartupToStartScreen")
print(f"start-up to start screen (CPU)|{s['game_cpu_ms']:.0f} ms|{s['read_cpu_ms']:.0f} ms reading content|{s['cpu_ratio']:.2f}|3")
print(f"start-up to start screen (wall, information)|-|-|{s['ratio']:.2f}|-")
PY

echo "CPU per screen in a real window (scripts/idlecpu.sh) ..." >&2
CONTENT=$content TABLE="$work/cpu" "$here/scripts/idlecpu.sh" "$build" >&2 || true
if [ -s "$work/cpu" ]; then
  while read -r phase share limit; do
    row "CPU at $phase" "$share %" "one core" "$(awk -v s="$share" 'BEGIN { printf "%.3f", s / 100 }')" \
      "$(awk -v l="$limit" 'BEGIN { printf "%.2f", l / 100 }')"
  done <"$work/cpu"
else
  # No ratio under a target: the table fails.
  row "CPU per screen" "failed" "-" "-" "0.02"
fi

if [ "${QUEST:-1}" != 0 ]; then
  echo "memory over a whole quest (scripts/questmemory.sh) ..." >&2
  CONTENT=$content TABLE="$work/mem" "$here/scripts/questmemory.sh" "$build" >&2 || true
  if [ -s "$work/mem" ]; then
    while read -r what value limit; do
      if [ "$what" = peak ]; then
        row "peak resident, whole quest" "$value MB" "$limit MB" \
          "$(awk -v v="$value" -v l="$limit" 'BEGIN { printf "%.2f", v / l }')" "0.99"
      else
        row "resident growth, level 2 -> 40" "$value MB" "$limit MB" \
          "$(awk -v v="$value" -v l="$limit" 'BEGIN { printf "%.2f", v / l }')" "1"
      fi
    done <"$work/mem"
  else
    row "memory over a whole quest" "failed" "-" "-" "0.99"
  fi
fi

failed=0
printf '%-46s %-14s %-22s %-8s %-8s %s\n' figure ours baseline ratio target result
while IFS='|' read -r figure ours baseline ratio target; do
  if [ "$target" = - ]; then
    result=-
  elif [ "$ratio" = - ]; then
    result=FAIL
  else
    result=$(awk -v r="$ratio" -v t="$target" 'BEGIN { print (r <= t) ? "pass" : "FAIL" }')
  fi
  [ "$result" != FAIL ] || failed=1
  printf '%-46s %-14s %-22s %-8s %-8s %s\n' "$figure" "$ours" "$baseline" "$ratio" "<= $target" "$result"
done <"$rows"
exit "$failed"
