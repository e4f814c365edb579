# Sourced by the scripts that measure the game in a real window: a fresh Xvfb display (1024 x 768,
# 24 bits) and the clean-up of the display and the game. Needs `work` (a scratch folder) set
# first; sets `display` and `xvfb_pid`, and expects the game's process id in `game_pid`.
xvfb_pid=""
game_pid=""

start_display() {
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
  xvfb_pid=$!
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  display=":$(<"$work/display")"
}

stop_display() {
  [ -z "$xvfb_pid" ] || { kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; } || true
  xvfb_pid=""
  rm -f "$work/display"
}

# For the EXIT trap: the game first, then its display, then the scratch folder.
clean_up_display_and_work() {
  [ -z "$game_pid" ] || { kill "$game_pid" 2>/dev/null; wait "$game_pid" 2>/dev/null; } || true
  stop_display
  rm -rf "$work"
}
