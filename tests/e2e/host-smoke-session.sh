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

# 1. The splash asks the host to show the window once painted: this must happen
#    well before the 5-second fallback would show it anyway.
visible=
while awk -v e="$(elapsed "$start")" 'BEGIN { exit !(e < 4.5) }'; do
  kill -0 "$host" 2>/dev/null || break
  if xdotool search --onlyvisible --name '^Vel$' >/dev/null 2>&1; then
    visible=$(elapsed "$start")
    break
  fi
  sleep 0.1
done
if [ -n "$visible" ]; then
  echo "ok main window \"Vel\" visible after ${visible}s (before the 5 s fallback)"
else
  echo "FAIL main window \"Vel\" did not become visible within 4.5 s (host alive: $(kill -0 "$host" 2>/dev/null && echo yes || echo no))"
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
