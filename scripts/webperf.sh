#!/usr/bin/env bash
# The web build measured in Debian's Chromium (headless), beside the desktop build, in one run:
#  - transferred bytes and time from navigation to the first start screen (local static server,
#    median of LOADS fresh loads, no cache);
#  - one game frame during a cascade with 500 sparks (giftfall_framebench: the benchmark
#    binary's scene) in the browser and on the desktop, ROUNDS runs of each taken in turn, as a
#    ratio of the medians, with the ratio of the same runs' memcpy yardstick beside it;
#  - the renderer main thread's busy share at rest: the main menu (after SETTLE_S s untouched)
#    and a quest level between moves, REST_S s each, beside a page that only runs an empty
#    animation-frame loop (what a browser's main loop costs by itself); with IDLECPU=1 also the
#    desktop game's share on the same screens (scripts/idlecpu.sh under Xvfb, one run).
# A developer's tool, not a test: it prints figures and checks none. Run after scripts/web.sh
# (it reads build-web/site and builds giftfall_framebench in build-web/game and in BUILD_DIR).
#
# usage: bash scripts/webperf.sh [BUILD_DIR]     (the desktop build; default: build)
#   LOADS=3 FRAMES=300 ROUNDS=3 REST_S=10 SETTLE_S=5 IDLECPU=0 CONTENT=DIR (default: the build's content)
set -euo pipefail
cd "$(dirname "$0")/.."
here=$PWD
build=$(cd "${1:-build}" && pwd)
web="$here/build-web"
site="$web/site"
frames=${FRAMES:-300}
[[ "$frames" =~ ^[0-9]+$ ]] && [ "$frames" -ge 1 ] || { echo "webperf: FRAMES must be a whole number" >&2; exit 2; }

[ -f "$site/index.html" ] && [ -f "$site/giftfall.data.gz" ] ||
  { echo "webperf: no site in $site: run scripts/web.sh --no-serve first" >&2; exit 2; }
[ -f "$web/game/build.ninja" ] || { echo "webperf: no build-web/game: run scripts/web.sh first" >&2; exit 2; }
[ -f "$build/CMakeCache.txt" ] || { echo "webperf: $build is no CMake build folder" >&2; exit 2; }
content=${CONTENT:-$(sed -n 's/^GIFTFALL_CONTENT_ROOT:PATH=//p' "$build/CMakeCache.txt")}
content=${content:-$build}
[ -d "$content/data" ] || { echo "webperf: no content in $content (set CONTENT)" >&2; exit 2; }
build_type=$(sed -n 's/^CMAKE_BUILD_TYPE:STRING=//p' "$build/CMakeCache.txt")

echo "webperf: building giftfall_framebench (desktop, then web)"
desktop_targets=(giftfall_framebench)
[ "${IDLECPU:-0}" != 1 ] || desktop_targets+=(giftfall)
cmake --build "$build" --target "${desktop_targets[@]}" >/dev/null
NODE_PATH=/usr/share/nodejs cmake --build "$web/game" --target giftfall_framebench >/dev/null
[ -d tests/web/node_modules/puppeteer-core ] || npm ci --prefix tests/web --no-audit --no-fund >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

load_before=$(uptime)
echo "webperf: browser (loads, rest, frame rounds with the desktop's frame between them)"
GIFTFALL_DATA="$content" LOADS=${LOADS:-3} FRAMES=$frames ROUNDS=${ROUNDS:-3} REST_S=${REST_S:-10} \
  SETTLE_S=${SETTLE_S:-5} node tests/web/perf.mjs "$site" "$web/game" "$work/web.json" "$build/giftfall_framebench"

idle_table=""
if [ "${IDLECPU:-0}" = 1 ]; then
  echo "webperf: desktop game at rest (scripts/idlecpu.sh, one run)"
  RUNS=1 SECONDS_PER_PHASE=${REST_S:-10} CONTENT="$content" TABLE="$work/idle.txt" \
    bash scripts/idlecpu.sh "$build" >"$work/idle.log" 2>&1 || true
  [ -s "$work/idle.txt" ] && idle_table="$work/idle.txt" || { echo "webperf: idlecpu gave no figures:"; tail -5 "$work/idle.log"; }
fi

load_after=$(uptime)
python3 - "$work/web.json" "$build_type" "$load_before" "$load_after" "$idle_table" <<'EOF'
import json, statistics, sys
web = json.load(open(sys.argv[1]))
build_type, load_before, load_after, idle_file = sys.argv[2:6]

def fields(line):
    return dict(part.split('=', 1) for part in line.split())

# Like for like: the monotonic clock on both sides (a browser has no CPU clock); the median
# of the rounds' means.
browser = [fields(line) for line in web['framebench']]
desktop = [fields(line) for line in web['desktop']]
def median(runs, key):
    return statistics.median(float(r[key]) for r in runs)
def listed(runs, key):
    return ' / '.join(r[key] for r in runs)
d_frame, d_copy = median(desktop, 'frame_wall_us'), median(desktop, 'memcpy_wall_us')
d_frame_cpu, d_copy_cpu = median(desktop, 'frame_us'), median(desktop, 'memcpy_us')
b_frame, b_copy = median(browser, 'frame_wall_us'), median(browser, 'memcpy_wall_us')
idle = {}
if idle_file:
    for line in open(idle_file):
        phase, share, _ = line.split()
        idle[phase] = float(share)

def desk(phase):
    return f"{idle[phase]:.1f} %" if phase in idle else "(IDLECPU=1)"

loads = ', '.join(f"{l['ms'] / 1000:.2f} s" for l in web['loads'])
rows = [
    ('transferred bytes (median of %d loads)' % len(web['loads']), f"{web['bytes'] / 1e6:.2f} MB ({web['bytes']} B)", ''),
    ('navigation to first start screen (median)', f"{web['startMs'] / 1000:.2f} s", f"loads: {loads}"),
    ('cascade frame, 500 sparks: browser', f"{b_frame:.0f} us",
     f"memcpy {b_copy:.1f} us; runs: {listed(browser, 'frame_wall_us')}; cross-origin isolated "
     f"(5 us clock steps): {web.get('isolated')}"),
    ('cascade frame, 500 sparks: desktop', f"{d_frame:.0f} us",
     f"memcpy {d_copy:.1f} us; runs: {listed(desktop, 'frame_wall_us')}; {build_type} build; "
     f"thread CPU {d_frame_cpu:.0f} us, memcpy {d_copy_cpu:.1f} us"),
    ('  ratio browser / desktop: frame', f"{b_frame / d_frame:.2f}", ''),
    ('  ratio browser / desktop: memcpy', f"{b_copy / d_copy:.2f}", 'the yardstick, same runs'),
    ('main menu at rest (renderer main thread)', f"{web['mainMenuBusy'] * 100:.1f} %", f"desktop: {desk('mainmenu')}"),
    ('quest level between moves (ditto)', f"{web['levelBusy'] * 100:.1f} %",
     f"desktop: {desk('game-rest')}; screen {web['levelScreen']}"),
    ('  yardstick: an empty animation-frame loop', f"{web['frameLoopBusy'] * 100:.1f} %", 'the same Chromium, nothing drawn'),
]
width = max(len(r[0]) for r in rows)
print()
print(f"webperf: {web['chromium']}; frames: medians of {len(browser)} browser and {len(desktop)} desktop "
      f"runs of {browser[0]['frames']} frames each (means, wall clock)")
for name, value, note in rows:
    print(f"  {name:<{width}}  {value:>14}  {note}")
print(f"  machine load before: {load_before.strip()}")
print(f"  machine load after:  {load_after.strip()}")
EOF
