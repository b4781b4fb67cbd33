#!/usr/bin/env bash
# Runs inside the virtual display for host-smoke.sh: starts the host, watches its
# main window and takes screenshots. Prints one "ok …" or "FAIL …" line per check.
set -u
bin=$1
tmp=$2

now() { date +%s.%N; }
elapsed() { awk -v a="$1" -v b="$(now)" 'BEGIN { printf "%.2f", b - a }'; }

start=$(now)
"$bin" >"$tmp/host.log" 2>&1 &
host=$!
trap 'kill "$host" 2>/dev/null; wait "$host" 2>/dev/null' EXIT

# 1. The splash asks the host to show the window once painted; the fallback would
#    show it 5 s after set-up, which runs just after the (hidden) window is created.
#    `created` is a lower bound of that moment (the start of the last query that
#    did not find the window yet) and `visible` an upper bound of the showing, so
#    visible - created < 5 s proves the page's call showed it.
# Times in microseconds from bash itself: no process per reading, so the polling
# stays quick on a busy machine.
t0=${EPOCHREALTIME/./}
t0=$((10#$t0))
created=$t0
while :; do
  asked=${EPOCHREALTIME/./}
  asked=$((10#$asked))
  [ $((asked - t0)) -lt 20000000 ] || break
  kill -0 "$host" 2>/dev/null || break
  if xdotool search --name '^Vel$' >/dev/null 2>&1; then break; fi
  created=$asked
done
visible=
while :; do
  now=${EPOCHREALTIME/./}
  now=$((10#$now))
  [ $((now - created)) -lt 15000000 ] || break
  kill -0 "$host" 2>/dev/null || break
  if xdotool search --onlyvisible --name '^Vel$' >/dev/null 2>&1; then
    visible=${EPOCHREALTIME/./}
    visible=$((10#$visible))
    break
  fi
done
if [ -n "$visible" ] && [ $((visible - created)) -lt 4900000 ]; then
  echo "ok main window \"Vel\" shown by the page $(((visible - created) / 1000)) ms after it was created (the fallback waits 5 s)"
else
  echo "FAIL main window \"Vel\" not shown by the page before the 5 s fallback (created after $(((created - t0) / 1000)) ms; $([ -n "$visible" ] && echo "visible $(((visible - created) / 1000)) ms later" || echo "never visible"))"
fi

# 2. The page has rendered: the teal background and more than a handful of colours.
sleep 2
import -window root "$tmp/host-smoke.png" 2>/dev/null
if [ -s "$tmp/host-smoke.png" ]; then
  colours=$(convert "$tmp/host-smoke.png" -format %k info: 2>/dev/null || echo 0)
  teal=$(convert "$tmp/host-smoke.png" -fuzz 2% -fill white -opaque '#70c2b8' -fill black +opaque white \
    -format '%[fx:mean]' info: 2>/dev/null || echo 0)
  if [ "${colours:-0}" -gt 8 ] && awk -v t="$teal" 'BEGIN { exit !(t > 0.05) }'; then
    echo "ok screenshot shows the page ($colours colours, teal share $teal)"
  else
    echo "FAIL screenshot looks blank ($colours colours, teal share $teal)"
  fi
else
  echo "FAIL no screenshot could be taken"
fi

if kill -0 "$host" 2>/dev/null; then
  echo "ok host still running after start-up"
else
  wait "$host"
  echo "FAIL host exited during start-up with status $?"
fi

# 3. The main window remembers its placement: a resize after the first 800 ms is
#    written to window-geometry.json and restored at the next start.
geometry="$XDG_CONFIG_HOME/local.velmoor.desktop/window-geometry.json"
win=$(xdotool search --onlyvisible --name '^Vel$' 2>/dev/null | head -1)
if [ -n "$win" ]; then
  xdotool windowsize "$win" 640 480 2>/dev/null
  for _ in $(seq 1 50); do grep -q '"width":640.0' "$geometry" 2>/dev/null && break; sleep 0.1; done
  if grep -q '^{"x":-\?[0-9.]*,"y":-\?[0-9.]*,"width":640.0,"height":480.0}$' "$geometry" 2>/dev/null; then
    echo "ok resize saved: $(cat "$geometry")"
  else
    echo "FAIL resize not saved as expected: $(cat "$geometry" 2>/dev/null || echo 'no file')"
  fi
  kill "$host" 2>/dev/null
  wait "$host" 2>/dev/null
  "$bin" >>"$tmp/host.log" 2>&1 &
  host=$!
  size=
  for _ in $(seq 1 100); do
    win=$(xdotool search --onlyvisible --name '^Vel$' 2>/dev/null | head -1)
    [ -n "$win" ] && size=$(xdotool getwindowgeometry "$win" 2>/dev/null | sed -n 's/.*Geometry: //p') && break
    sleep 0.1
  done
  if [ "$size" = "640x480" ]; then
    echo "ok placement restored at the next start ($size)"
  else
    echo "FAIL placement not restored at the next start (window ${size:-not found})"
  fi
else
  echo "FAIL no visible main window to resize"
fi

# 4. The pop-out end to end (a second build of the host serving small test pages):
#    Notes opens, exchanges notes-command / notes-sync with main, is refused a file.
e2e=$(dirname "$bin")/vel_e2e
if [ -x "$e2e" ]; then
  kill "$host" 2>/dev/null
  wait "$host" 2>/dev/null
  "$e2e" >"$tmp/e2e.log" 2>&1 &
  host=$!
  for _ in $(seq 1 200); do
    grep -q 'E2E notes refused file read' "$tmp/e2e.log" && break
    grep -q 'E2E .* failed' "$tmp/e2e.log" && break
    sleep 0.1
  done
  expect() {
    if grep -qF "$2" "$tmp/e2e.log"; then echo "ok $1"; else echo "FAIL $1 (no line: $2)"; fi
  }
  expect "pop-out window opened" "E2E main opened notes"
  # Key order inside the payload is the web view's business, not ours.
  if grep -E 'E2E main got notes-command \{.*"kind":"ping".*\} from notes' "$tmp/e2e.log" | grep -q '"n":7'; then
    echo "ok notes-command reached main"
  else
    echo "FAIL notes-command reached main (no line: E2E main got notes-command {kind: ping, n: 7} from notes)"
  fi
  expect "notes-sync reached the pop-out" 'E2E notes got notes-sync {"answer":7}'
  expect "pop-out refused a file read" \
    "E2E notes refused file read: Command plugin:fs|read_text_file not allowed by ACL"
  expect "main refused a window resize" "E2E main refused set_size: Command plugin:window|set_size not allowed by ACL"
  if xdotool search --onlyvisible --name '^Vel Notes$' >/dev/null 2>&1; then
    echo "ok pop-out window \"Vel Notes\" visible"
  else
    echo "FAIL pop-out window \"Vel Notes\" not visible"
  fi
  import -window root "$tmp/host-e2e.png" 2>/dev/null
else
  echo "FAIL $e2e is missing (build the vel_e2e target)"
fi
