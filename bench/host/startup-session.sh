#!/usr/bin/env bash
# Runs inside the virtual display for startup.sh.
set -u
bin=$1
runs=$2
# shellcheck source=../../tests/e2e/frame-drawn.sh
. "$(cd "$(dirname "$0")" && pwd)/../../tests/e2e/frame-drawn.sh"
export NO_AT_BRIDGE=1 VEL_TEST_DRIVER=1
totals=()
starts=()
for i in $(seq 1 "$runs"); do
  tmp=$(mktemp -d /tmp/vel-startup-bench.XXXXXX)
  mkdir -p "$tmp/home" "$tmp/config" "$tmp/data" "$tmp/cache" "$tmp/run"
  chmod 700 "$tmp/run"
  started=${EPOCHREALTIME/./}
  HOME="$tmp/home" XDG_CONFIG_HOME="$tmp/config" XDG_DATA_HOME="$tmp/data" XDG_CACHE_HOME="$tmp/cache" \
    XDG_RUNTIME_DIR="$tmp/run" "$bin" >"$tmp/host.log" 2>&1 &
  host=$!
  line=$(frame_line "$tmp/host.log" 300)
  kill "$host" 2>/dev/null
  wait "$host" 2>/dev/null
  if [ -z "$line" ]; then
    echo "start $i: no frame within 30 s"
  else
    drawn=$(frame_drawn_at "$line")
    painted=$(sed -n 's/.*frame painted \([0-9]*\).*/\1/p' <<<"$line")
    ms=$((drawn - started / 1000))
    # The page's clock starts at its navigation: what comes before is the host's
    # start and the web view's processes.
    page=$((ms - ${painted:-0}))
    totals+=("$ms")
    starts+=("$page")
    echo "start $i: host start to frame drawn $ms ms, to the page's start $page ms; ${line#*(}" | sed 's/)$//'
  fi
  rm -rf "$tmp"
done
median() { printf '%s\n' "$@" | sort -n | sed -n "$((($# + 1) / 2))p"; }
if [ ${#totals[@]} -gt 0 ]; then
  echo "desktop window start to frame drawn: median $(median "${totals[@]}") ms, to the page's start" \
    "median $(median "${starts[@]}") ms, over ${#totals[@]} starts (load $(cut -d' ' -f1-3 /proc/loadavg))"
fi
