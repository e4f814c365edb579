#!/usr/bin/env bash
# Do two builds draw the same pixels? Both play one seeded headless walk (splash, start screen,
# menus, a quest level's cascades with their effects and captions, the in-game menu) and dump
# frames along the way; every frame must match byte for byte. For checking that a change meant
# to make drawing cheaper draws exactly what it drew before.
#
# usage: scripts/samepixels.sh BASELINE_GIFTFALL NEW_GIFTFALL     CONTENT=DIR KEEP=1
set -euo pipefail

[ $# -eq 2 ] || { echo "usage: $0 BASELINE_GIFTFALL NEW_GIFTFALL" >&2; exit 2; }
content=${CONTENT:-$(dirname "$2")}
[ -d "$content/data" ] || { echo "samepixels: no content in $content (set CONTENT)" >&2; exit 2; }
work=$(mktemp -d)
# KEEP=1 leaves the frames in the printed folder to look at.
if [ -n "${KEEP:-}" ]; then echo "frames in $work"; else trap 'rm -rf "$work"' EXIT; fi

# Dumps every 60 ms while effects run, so frames mid-cascade are compared too.
{
  echo "waitscreen logo 10000"
  echo "dump {out}/logo.png"
  echo "player anna"
  echo "press start 20000"
  echo "waitscreen mainmenu 2000"
  for i in 0 1 2 3 4 5; do echo "dump {out}/menu$i.png"; echo "wait 120"; done
  echo "start quest 8"
  echo "waitscreen readyintro 5000"
  for i in 0 1 2 3 4 5; do echo "dump {out}/intro$i.png"; echo "wait 200"; done
  echo "autoplay tipraduga_dlg 30000"
  echo "dump {out}/tip.png"
  echo "press ok"
  for move in 1 2 3 4 5 6; do
    echo "autoplay 1 30000"
    for i in 0 1 2 3 4 5 6 7 8 9; do echo "dump {out}/move$move-$i.png"; echo "wait 60"; done
  done
  echo "key ESCAPE"
  echo "waitscreen resumemenu 1000"
  echo "wait 700"
  echo "dump {out}/resumemenu.png"
  echo "quit"
} >"$work/walk.txt"

run() {
  local game=$1 out=$2
  mkdir -p "$out" "$out.home"
  sed "s#{out}#$out#g" "$work/walk.txt" >"$out.txt"
  GIFTFALL_HEADLESS=1 GIFTFALL_DATA=$content GIFTFALL_HOME=$out.home \
    "$game" --headless --seed 1 --script "$out.txt" >"$out.log" 2>&1 ||
    { echo "samepixels: $game failed" >&2; cat "$out.log" >&2; exit 1; }
}
run "$1" "$work/a"
run "$2" "$work/b"

frames=0
differ=0
for a in "$work"/a/*.png; do
  b="$work/b/$(basename "$a")"
  frames=$((frames + 1))
  cmp -s "$a" "$b" || { echo "differs: $(basename "$a")"; differ=$((differ + 1)); }
done
[ "$frames" -gt 0 ] || { echo "samepixels: no frames dumped" >&2; exit 1; }
echo "$frames frames compared, $differ differ"
[ "$differ" -eq 0 ]
