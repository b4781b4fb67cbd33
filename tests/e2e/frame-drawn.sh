# Under the tests' driver (VEL_TEST_DRIVER=1) the page prints, once the main window's
# frame is on screen, "vel-test: frame drawn at <epoch ms> (<where its time went>)".
# Sourced by the host checks and the desktop start-up bench.

# frame_line LOG TRIES: that line from the host's log, looked for every 0.1 s; empty
# when it has not come after TRIES looks.
frame_line() {
  local line=
  for _ in $(seq 1 "$2"); do
    line=$(grep -m1 -o 'vel-test: frame drawn at .*' "$1" 2>/dev/null)
    [ -n "$line" ] && break
    sleep 0.1
  done
  printf '%s' "$line"
}

# frame_drawn_at LINE: the epoch milliseconds the line gives.
frame_drawn_at() { sed 's/vel-test: frame drawn at \([0-9]*\).*/\1/' <<<"$1"; }
