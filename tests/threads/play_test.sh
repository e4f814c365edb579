#!/usr/bin/env bash
# One headless run of the whole game while SDL's dummy audio driver runs the real playback
# thread, which mixes music and effects as it does on a machine with a sound card. `short`: the
# options' volume sliders moved while the menu music plays, then a new player's first quest level
# played to its end. `long` goes on through the puzzle and plays an action, a cube and
# a quest level to their ends. The run must end normally and, in a ThreadSanitizer build, without
# a report.
# Usage: play_test.sh GIFTFALL CONTENT [short|long] [SEED] [LOG]   (LOG: the run's standard error)
set -euo pipefail
game=$1
content=$2
length=${3:-short}
seed=${4:-1}

work=$(mktemp -d "${TMPDIR:-/tmp}/giftfall-threads.XXXXXX")
trap 'rm -rf "$work"' EXIT
log=${5:-$work/run.log}
script=$work/play.script
mkdir "$work/home"

leave="key ESCAPE
waitscreen resumemenu 2000
wait 700
press mainmenu
waitscreen confirm_dlg 1000
press ok
waitscreen mainmenu 3000
wait 600"
level="autoplay levelcomplete|timeup|gameover 1800000
press mainmenu|no 30000
waitscreen mainmenu 5000
wait 600"
options="press options
waitscreen options 2000
wait 700
drag 516 274 420 274
drag 564 224 470 224
drag 420 274 516 274
drag 470 224 564 224
press ok
waitscreen mainmenu 2000
wait 600"
# A new player's first level shows a tip: switched off there, so that none stops the computer
# player later. A level is played to its end, won or lost, and its pop-up left for the main menu
# ("mainmenu" on a level won, "no" on time up or game over); a puzzle only begun.
cat > "$script" <<PLAY
waitscreen logo 10000
player anna
press start 20000
waitscreen mainmenu 3000
wait 600
$options
start quest 1
autoplay tiptile_dlg 30000
press show
press ok
PLAY
case $length in
  short) printf '%s\n' "$level" >> "$script" ;;
  long)
    printf '%s\n%s\nstart puzzle\nautoplay 1 60000\n%s\n' "$level" "$options" "$leave" >> "$script"
    for mode in action cube quest; do
      printf '%s\nstart %s\n%s\n' "$options" "$mode" "$level" >> "$script"
    done
    ;;
  *) echo "usage: $0 GIFTFALL CONTENT [short|long] [SEED] [LOG]" >&2; exit 2 ;;
esac
echo quit >> "$script"

# Without a named driver a headless run stays silent and has no playback thread.
status=0
SDL_AUDIODRIVER=dummy TSAN_OPTIONS="halt_on_error=0 exitcode=66 ${TSAN_OPTIONS:-}" \
  GIFTFALL_HOME=$work/home GIFTFALL_DATA=$content \
  "$game" --headless --seed "$seed" --frame-ms 100 --script "$script" > /dev/null 2> "$log" || status=$?
reports=$(grep -c '^WARNING: ThreadSanitizer' "$log" || true)
if [ "$status" -ne 0 ] || [ "$reports" -ne 0 ]; then
  [ -n "${5:-}" ] || cat "$log"
  echo "FAIL: exit $status, $reports ThreadSanitizer reports"
  exit 1
fi
