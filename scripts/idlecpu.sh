#!/usr/bin/env bash
# How much of one core the game burns on each screen: a real SDL window under Xvfb (no GPU),
# played by a scripted walk (`--window --script`) through the start screen, the main menu, the
# options, high scores, rules and player list, the quest map, the game between moves, the in-game
# menu and the game during cascades with their effects (the computer player moving all along).
# The script marks the start of each phase by writing a file; the phase's share is the process's
# utime + stime from /proc over the next SECONDS_PER_PHASE seconds of wall time, and the figures
# are the median of several runs, each run a fresh game and display. Also the peak resident size
# over the walk.
#
# usage: scripts/idlecpu.sh [BUILD_DIR]     (default: build)
#   RUNS=3 SECONDS_PER_PHASE=8 CONTENT=DIR (default: the build folder)
#   SHOTS=DIR  also keeps the frame the game showed at the start of each phase (PNG)
#   TABLE=FILE also writes "phase median" lines there (for scripts/perf.sh)
# Needs Xvfb (scripts/setup.sh test installs it).
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$here/build}" && pwd)
runs=${RUNS:-3}
phase_s=${SECONDS_PER_PHASE:-8}
content=${CONTENT:-$build}
shots=${SHOTS:-}
table=${TABLE:-}
game="$build/giftfall"

command -v Xvfb >/dev/null || { echo "idlecpu: Xvfb missing (run scripts/setup.sh test)" >&2; exit 2; }
[ -x "$game" ] || { echo "idlecpu: no $game (build the giftfall target)" >&2; exit 2; }
[ -d "$content/data" ] || { echo "idlecpu: no content in $content (set CONTENT)" >&2; exit 2; }
[ -z "$shots" ] || mkdir -p "$shots"

ticks_per_s=$(getconf CLK_TCK)
work=$(mktemp -d)
. "$here/scripts/xvfb.sh"
trap clean_up_display_and_work EXIT

# The phases in the order the walk reaches them, and the limit each is held to (% of a core).
phases=(start mainmenu options highscores rules players questmap game-rest ingamemenu game-cascade)
declare -A limit=([game-rest]=5 [game-cascade]=10)
for p in "${phases[@]}"; do [ -n "${limit[$p]:-}" ] || limit[$p]=2; done

# The walk. {m} is the folder of phase marks; a phase lasts its measured seconds plus a margin.
hold=$(((phase_s + 2) * 1000))
mark() { printf 'dump {m}/%s.png\nwait %d\n' "$1" "$hold"; }
menu_and_back() { # WAY-IN SCREEN PHASE WAY-BACK
  printf '%s\nwaitscreen %s 5000\nwait 1500\n' "$1" "$2"
  mark "$3"
  printf 'press %s 5000\nwaitscreen mainmenu 5000\nwait 1000\n' "$4"
}
{
  echo "player anna"
  echo "waitscreen logo 20000"
  echo "wait 2000"
  mark start
  printf 'press start 20000\nwaitscreen mainmenu 5000\nwait 1500\n'
  mark mainmenu
  menu_and_back "press options 5000" options options ok
  menu_and_back "press scores 5000" highscores highscores ok
  menu_and_back "press rules 5000" helpmenu rules ok
  # The player's name opens the player list.
  menu_and_back "click 500 124" profilemenu players ok
  printf 'press quest 5000\nwaitscreen questmap 5000\nwait 1500\n'
  mark questmap
  # A long level: the computer player's moves seldom end it before the walk's last phase.
  printf 'start quest 20\nwaitscreen readyintro 5000\nautoplay 2 30000\nwait 3000\n'
  mark game-rest
  echo "key ESCAPE"
  echo "waitscreen resumemenu 5000"
  echo "wait 1500"
  mark ingamemenu
  printf 'press ok 5000\nwaitscreen game 5000\n'
  # The computer player moves on as soon as the board lets it, about one swap a second:
  # cascades and effects throughout. This phase comes last because the moves may finish the
  # level (now and then within 25 moves); the game is closed once it has been measured.
  echo "dump {m}/game-cascade.png"
  echo "autoplay $((2 * phase_s)) $((10 * hold))"
} >"$work/walk.txt"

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

median() { tr ' ' '\n' <<<"$*" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

declare -A results
rss_list=()
for run in $(seq 1 "$runs"); do
  start_display

  home="$work/home$run"
  marks="$work/marks$run"
  mkdir -p "$home" "$marks"
  sed "s#{m}#$marks#g" "$work/walk.txt" >"$work/walk$run.txt"
  DISPLAY=$display GIFTFALL_DATA=$content GIFTFALL_HOME=$home \
    "$game" --window --script "$work/walk$run.txt" >"$work/game.log" 2>&1 &
  game_pid=$!

  line="run $run:"
  for phase in "${phases[@]}"; do
    for _ in $(seq 1200); do
      [ -e "$marks/$phase.png" ] && break
      kill -0 "$game_pid" 2>/dev/null || break
      sleep 0.05
    done
    [ -e "$marks/$phase.png" ] || { echo "idlecpu: the walk never reached $phase" >&2; cat "$work/game.log" >&2; exit 1; }
    share=$(core_share "$game_pid" "$phase_s")
    results[$phase]="${results[$phase]:-} $share"
    line="$line $phase $share"
    [ -z "$shots" ] || cp "$marks/$phase.png" "$shots/run$run-$phase.png"
  done

  rss_kb=$(awk '/^VmHWM:/ { print $2 }' "/proc/$game_pid/status")
  kill -TERM "$game_pid"
  wait "$game_pid" || { echo "idlecpu: the game did not close cleanly" >&2; cat "$work/game.log" >&2; exit 1; }
  game_pid=""
  stop_display
  rss_list+=("$((rss_kb / 1024))")
  echo "$line (% of a core), peak RSS $((rss_kb / 1024)) MB"
done

echo "median of $runs runs over $phase_s s each (% of one core; limit):"
[ -z "$table" ] || : >"$table"
failed=0
for phase in "${phases[@]}"; do
  m=$(median ${results[$phase]})
  verdict=$(awk -v m="$m" -v l="${limit[$phase]}" 'BEGIN { print (m <= l) ? "ok" : "OVER" }')
  [ "$verdict" = ok ] || failed=1
  printf '  %-13s %5s %%  (limit %s %%, runs:%s) %s\n' "$phase" "$m" "${limit[$phase]}" "${results[$phase]}" "$verdict"
  [ -z "$table" ] || echo "$phase $m ${limit[$phase]}" >>"$table"
done
echo "  peak RSS      $(median "${rss_list[@]}") MB (runs: ${rss_list[*]})"
exit "$failed"
