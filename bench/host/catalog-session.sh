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

# The page's test driver, answering in each run's host log ($driver_log).
# shellcheck source=../../tests/e2e/test-driver.sh
. "$(cd "$(dirname "$0")" && pwd)/../../tests/e2e/test-driver.sh"

times=()
for i in $(seq 1 "$runs"); do
  tmp=$(mktemp -d /tmp/vel-catalog-run.XXXXXX)
  mkdir -p "$tmp/home" "$tmp/config" "$tmp/data" "$tmp/cache" "$tmp/run"
  chmod 700 "$tmp/run"
  cp -a "$folder" "$tmp/home/Vel_Clients"
  log="$tmp/host.log"
  driver_log=$log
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
      # The screen's own measures of the scan and of drawing its rows.
      drive "measures vel:catalog:scan"
      drive "measures vel:catalog:draw"
      sleep 0.5
      spans=$(grep -oE 'vel-test: ok measures vel:catalog:[a-z]+: [0-9. ]*' "$log" | sed 's/vel-test: ok measures vel:catalog://' | paste -sd';' -)
      result="catalog address to $clients rows drawn $ms ms (${spans:-no measures})"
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
