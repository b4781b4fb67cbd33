#!/usr/bin/env bash
# Runs inside the virtual display for catalog.sh.
set -u
bin=$1
runs=$2
folder=$3
clients=$4
# shellcheck source=../../tests/e2e/frame-drawn.sh
. "$(cd "$(dirname "$0")" && pwd)/../../tests/e2e/frame-drawn.sh"
export NO_AT_BRIDGE=1 VEL_TEST_DRIVER=1

# One command to the page's driver (src/host/testDriver.ts), typed into the field
# Ctrl+Shift+F12 opens; the page answers a "vel-test:" line in the host's output.
drive() {
  xdotool key ctrl+shift+F12
  sleep 0.3
  xdotool type --delay 10 "$1"
  xdotool key Return
  sleep 0.6
}
answers() { grep -cF "vel-test: ok $1" "$log"; }
# The command again, a second apart, until the page answers it (up to $2 tries).
drive_ok() {
  local before
  before=$(answers "$1")
  for _ in $(seq 1 "$2"); do
    drive "$1"
    for _ in 1 2 3 4 5; do
      [ "$(answers "$1")" -gt "$before" ] && return 0
      sleep 0.2
    done
  done
  return 1
}

times=()
for i in $(seq 1 "$runs"); do
  tmp=$(mktemp -d /tmp/vel-catalog-run.XXXXXX)
  mkdir -p "$tmp/home" "$tmp/config" "$tmp/data" "$tmp/cache" "$tmp/run"
  chmod 700 "$tmp/run"
  cp -a "$folder" "$tmp/home/Vel_Clients"
  log="$tmp/host.log"
  HOME="$tmp/home" XDG_CONFIG_HOME="$tmp/config" XDG_DATA_HOME="$tmp/data" XDG_CACHE_HOME="$tmp/cache" \
    XDG_RUNTIME_DIR="$tmp/run" "$bin" >"$log" 2>&1 &
  host=$!
  result=
  if [ -z "$(frame_line "$log" 300)" ]; then
    result="no frame within 30 s"
  elif ! drive_ok "click Create this folder" 20; then
    result="the first-start question did not take the folder"
  else
    # The demo practice is written once the folder is taken; then the question closes.
    for _ in $(seq 1 300); do [ -d "$tmp/home/Vel_Clients/_Vel/training" ] && break; sleep 0.1; done
    sleep 2
    # From another screen, so the catalog is drawn afresh with no scan kept from before.
    drive "go /"
    sleep 1
    drive "timed $clients tbody tr /agency-catalog"
    for _ in $(seq 1 1300); do grep -qE 'vel-test: (ok|failed) timed' "$log" && break; sleep 0.1; done
    line=$(grep -oE 'vel-test: (ok|failed) timed.*' "$log" | tail -1)
    ms=$(sed -n 's/.* drawn after \([0-9]*\) ms$/\1/p' <<<"$line")
    if [ -n "$ms" ]; then
      times+=("$ms")
      result="catalog address to $clients rows drawn $ms ms"
    else
      result="no time: ${line:-the page did not answer}"
    fi
  fi
  echo "start $i: $result"
  kill "$host" 2>/dev/null
  wait "$host" 2>/dev/null
  rm -rf "$tmp"
done
median() { printf '%s\n' "$@" | sort -n | sed -n "$((($# + 1) / 2))p"; }
if [ ${#times[@]} -gt 0 ]; then
  echo "client catalog, first scan of $clients clients (2 plans each) to rows drawn: median $(median "${times[@]}") ms," \
    "over ${#times[@]} starts (aim 5000 ms; load $(cut -d' ' -f1-3 /proc/loadavg))"
fi
