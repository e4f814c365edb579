#!/usr/bin/env bash
# The game's memory over a whole quest in a real SDL window under Xvfb (no GPU): a scripted run
# plays all 40 levels (the computer player makes a move, then the "zimbrot" code completes the
# level), through every new episode on the quest map to the won quest and the high scores. The
# resident size is read when each level starts and the peak at the end: the peak must stay under
# LIMIT_MB and the level-to-level growth (level 40 against level 2, after the first level has
# loaded what every level uses) under GROWTH_MB.
#
# usage: scripts/questmemory.sh [BUILD_DIR]   CONTENT=DIR LIMIT_MB=64 GROWTH_MB=4 TABLE=FILE
# Needs Xvfb (scripts/setup.sh test installs it). Takes about ten minutes: the quest runs on the
# real clock.
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$here/build}" && pwd)
content=${CONTENT:-$build}
limit_mb=${LIMIT_MB:-64}
growth_mb=${GROWTH_MB:-4}
table=${TABLE:-}
game="$build/giftfall"

command -v Xvfb >/dev/null || { echo "questmemory: Xvfb missing (run scripts/setup.sh test)" >&2; exit 2; }
[ -x "$game" ] || { echo "questmemory: no $game (build the giftfall target)" >&2; exit 2; }
[ -d "$content/data" ] || { echo "questmemory: no content in $content (set CONTENT)" >&2; exit 2; }

work=$(mktemp -d)
. "$here/scripts/xvfb.sh"
trap clean_up_display_and_work EXIT

# The first levels of episodes 2 to 6: the quest map shows each new episode before it.
new_episode=" 6 12 18 25 33 "
marks="$work/marks"
mkdir -p "$marks" "$work/home"
{
  printf 'player anna\nwaitscreen logo 20000\npress start 20000\nwaitscreen mainmenu 5000\nwait 1500\n'
  printf 'press quest 5000\nwaitscreen questmap 10000\nwait 1000\npress episode1 5000\n'
  # The first level's tip, switched off for the rest of the quest.
  printf 'autoplay tiptile_dlg 30000\npress show 5000\npress ok 5000\n'
  for level in $(seq 1 40); do
    # Each level opens with its intro over the game (the first one behind the tip).
    [ "$level" -eq 1 ] || printf 'waitscreen readyintro 10000\n'
    printf 'waitscreen game|readyintro 10000\ndump %s/level%d.png\n' "$marks" "$level"
    # The code is taken once the move's cascade has settled and a tutorial note it brought up
    # has been clicked away (a click beside the board).
    printf 'autoplay 1 30000\nwait 2500\nclick 60 60\nwait 300\ntype zimbrot\nwaitscreen levelcomplete 20000\npress next 30000\n'
    next=$((level + 1))
    if [[ "$new_episode" == *" $next "* ]]; then
      printf 'waitscreen questmap 5000\nwait 2700\npress continue 20000\n'
    fi
  done
  printf 'waitscreen winquest 5000\nwait 1500\nkey SPACE\nwaitscreen highscores 5000\nwait 800\n'
  printf 'dump %s/end.png\nwait 1000\nquit\n' "$marks"
} >"$work/quest.txt"

start_display
DISPLAY=$display GIFTFALL_DATA=$content GIFTFALL_HOME="$work/home" \
  "$game" --window --script "$work/quest.txt" >"$work/game.log" 2>&1 &
game_pid=$!

rss_mb() { awk -v k="$2" '$1 == k":" { printf "%.1f", $2 / 1024 }' "/proc/$1/status"; }

declare -a rss
for point in $(seq 1 40) end; do
  for _ in $(seq 1800); do
    [ -e "$marks/level$point.png" ] || [ -e "$marks/$point.png" ] && break
    kill -0 "$game_pid" 2>/dev/null || break
    sleep 0.1
  done
  [ -e "$marks/level$point.png" ] || [ -e "$marks/$point.png" ] ||
    { echo "questmemory: the quest never reached $point" >&2; cat "$work/game.log" >&2; exit 1; }
  [ "$point" = end ] && break
  rss[$point]=$(rss_mb "$game_pid" VmRSS)
  printf 'level %2d: %s MB resident\n' "$point" "${rss[$point]}"
done
peak=$(rss_mb "$game_pid" VmHWM)
wait "$game_pid" || { echo "questmemory: the quest failed" >&2; cat "$work/game.log" >&2; exit 1; }
game_pid=""

growth=$(awk -v a="${rss[2]}" -v b="${rss[40]}" 'BEGIN { printf "%.1f", b - a }')
echo "peak resident $peak MB (limit $limit_mb), level 2 -> 40: $growth MB (limit $growth_mb)"
[ -z "$table" ] || printf 'peak %s %s\ngrowth %s %s\n' "$peak" "$limit_mb" "$growth" "$growth_mb" >"$table"
awk -v p="$peak" -v l="$limit_mb" -v g="$growth" -v m="$growth_mb" 'BEGIN { exit !(p < l && g <= m) }'
