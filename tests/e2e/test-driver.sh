# shellcheck shell=bash
# The page's test driver (src/host/testDriver.ts, on with VEL_TEST_DRIVER=1), for the
# desktop checks and benches: one command typed into the field Ctrl+Shift+F12 opens; the
# page answers a "vel-test:" line in the host's output, which the caller names in
# $driver_log.
drive() {
  xdotool key ctrl+shift+F12
  sleep 0.3
  xdotool type --delay 10 "$1"
  xdotool key Return
  sleep 0.6
}
# How many times the page has answered that command with "ok".
answers_ok() {
  awk -v s="vel-test: ok $1" 'substr($0, length($0) - length(s) + 1) == s { n++ } END { print n + 0 }' "$driver_log"
}
# A command run until the page answers it (up to $2 tries, a second apart): a screen
# may still be reading when the command first arrives.
drive_ok() {
  local before tries=${2:-1}
  before=$(answers_ok "$1")
  for _ in $(seq 1 "$tries"); do
    drive "$1"
    for _ in 1 2 3 4 5; do
      [ "$(answers_ok "$1")" -gt "$before" ] && return 0
      sleep 0.2
    done
  done
  return 1
}
