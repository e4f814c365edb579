#!/usr/bin/env bash
# How much of one core the game burns while nobody touches it: a real SDL window under Xvfb
# (no GPU), measured at the start screen and again at the main menu after a click on
# "Let's play!". Each phase is the process's utime + stime from /proc over the wall time of
# the phase; the figures are the median of several runs, each run a fresh game and display.
#
# usage: scripts/idlecpu.sh [BUILD_DIR]     (default: build)
#   RUNS=5 SECONDS_PER_PHASE=20 STARTUP_SECONDS=10 CONTENT=/work/content
#   SHOTS=DIR  also saves a screenshot of the display per phase (PNG, needs ImageMagick)
# Needs Xvfb and xdotool (scripts/setup.sh test installs them).
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$here/build}" && pwd)
runs=${RUNS:-5}
phase_s=${SECONDS_PER_PHASE:-20}
startup_s=${STARTUP_SECONDS:-10}
content=${CONTENT:-$build}
shots=${SHOTS:-}
game="$build/giftfall"

for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "idlecpu: $tool missing (run scripts/setup.sh test)" >&2; exit 2; }
done
[ -x "$game" ] || { echo "idlecpu: no $game (build the giftfall target)" >&2; exit 2; }
[ -d "$content/data" ] || { echo "idlecpu: no content in $content (set CONTENT)" >&2; exit 2; }
[ -z "$shots" ] || mkdir -p "$shots"

ticks_per_s=$(getconf CLK_TCK)
work=$(mktemp -d)
xvfb_pid=""
game_pid=""
cleanup() {
  [ -z "$game_pid" ] || kill "$game_pid" 2>/dev/null || true
  [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# utime + stime of a process in clock ticks (the fields after the command name's closing
# parenthesis, which may itself hold blanks).
cpu_ticks() {
  local stat
  stat=$(<"/proc/$1/stat")
  stat=${stat##*) }
  awk '{ print $12 + $13 }' <<<"$stat"
}

now_ns() { date +%s%N; }

# Percent of one core used by process $1 over the next $2 seconds.
core_share() {
  local t0 c0 t1 c1
  t0=$(now_ns)
  c0=$(cpu_ticks "$1")
  sleep "$2"
  c1=$(cpu_ticks "$1")
  t1=$(now_ns)
  awk -v c="$((c1 - c0))" -v hz="$ticks_per_s" -v ns="$((t1 - t0))" \
    'BEGIN { printf "%.1f", 100 * (c / hz) / (ns / 1e9) }'
}

screenshot() {
  [ -n "$shots" ] || return 0
  xwd -root -silent -display "$display" | convert xwd:- "$shots/$1.png"
}

median() { tr ' ' '\n' <<<"$*" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

start_list=()
menu_list=()
rss_list=()
for run in $(seq 1 "$runs"); do
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
  xvfb_pid=$!
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  display=":$(<"$work/display")"

  home="$work/home$run"
  mkdir -p "$home"
  DISPLAY=$display GIFTFALL_DATA=$content GIFTFALL_HOME=$home "$game" >"$work/game.log" 2>&1 &
  game_pid=$!

  # The splash, then the screens load behind the start screen. The window is looked for only
  # then: SDL may replace its first window while it picks a renderer.
  sleep "$startup_s"
  window=""
  for _ in $(seq 50); do
    window=$(DISPLAY=$display xdotool search --onlyvisible --pid "$game_pid" 2>/dev/null | head -1) || true
    [ -n "$window" ] && break
    sleep 0.2
  done
  [ -n "$window" ] || { echo "idlecpu: no game window" >&2; cat "$work/game.log" >&2; exit 1; }
  start=$(core_share "$game_pid" "$phase_s")
  screenshot "run$run-start"

  # "Let's play!" sits at (270, 480), 260 x 50, in the 800 x 600 picture; the window is
  # unscaled at 800 x 600. The pointer is left resting over the menu.
  DISPLAY=$display xdotool mousemove --window "$window" 400 505 click 1
  sleep 3
  menu=$(core_share "$game_pid" "$phase_s")
  screenshot "run$run-menu"

  rss_kb=$(awk '/^VmHWM:/ { print $2 }' "/proc/$game_pid/status")
  kill -TERM "$game_pid"
  wait "$game_pid" 2>/dev/null || true
  game_pid=""
  kill "$xvfb_pid"
  wait "$xvfb_pid" 2>/dev/null || true
  xvfb_pid=""
  rm -f "$work/display"

  rss=$((rss_kb / 1024))
  echo "run $run: start screen $start %, main menu $menu % of a core, peak RSS $rss MB"
  start_list+=("$start")
  menu_list+=("$menu")
  rss_list+=("$rss")
done

echo "median of $runs runs over $phase_s s each:"
echo "  start screen $(median "${start_list[@]}") % of a core (runs: ${start_list[*]})"
echo "  main menu    $(median "${menu_list[@]}") % of a core (runs: ${menu_list[*]})"
echo "  peak RSS     $(median "${rss_list[@]}") MB (runs: ${rss_list[*]})"
