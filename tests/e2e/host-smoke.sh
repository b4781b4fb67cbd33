#!/usr/bin/env bash
# End-to-end check of the native host under a virtual display: the main window
# must become visible well before the 5-second show fallback (the splash asks for
# it once painted) and the screen must show the page, not a blank window.
#   tests/e2e/host-smoke.sh build/native/host/vel
# Prints "host-smoke: N passed, M failed" last; exits non-zero on any failure.
#
# The checks drive real windows and dialogs, whose timing a loaded machine stretches
# (CI runs the sanitizer build and lint beside them). A run with failures prints them
# and is run once more from a fresh home; the second run's result stands, and the
# first run's failures stay in the output so a check that fails now and then is seen.
set -u
if [ $# -lt 1 ] || [ ! -x "$1" ]; then
  echo "usage: $0 <path to the vel binary>" >&2
  exit 2
fi
bin=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
for tool in xvfb-run xdotool import convert dbus-run-session pdftoppm pdftotext pdfinfo; do
  command -v "$tool" >/dev/null || { echo "host-smoke: $tool is missing (run scripts/setup.sh)"; exit 2; }
done

keep=${VEL_SMOKE_KEEP:-}
dirs=()
trap '[ -z "$keep" ] && rm -rf "${dirs[@]}"' EXIT

# One run of every check in a fresh home; prints its lines and returns the failures.
run_checks() {
  local tmp
  tmp=$(mktemp -d /tmp/vel-host-smoke.XXXXXX)
  dirs+=("$tmp")
  mkdir -p "$tmp/home" "$tmp/config" "$tmp/data" "$tmp/cache" "$tmp/run"
  chmod 700 "$tmp/run"
  # A fresh user: no saved geometry, no local storage from earlier runs.
  export HOME="$tmp/home" XDG_CONFIG_HOME="$tmp/config" XDG_DATA_HOME="$tmp/data" XDG_CACHE_HOME="$tmp/cache"
  export XDG_RUNTIME_DIR="$tmp/run"
  # The accessibility bus is not wanted under a virtual display.
  export NO_AT_BRIDGE=1

  # Without a display the host cannot start: it must say so and end with status 101.
  env -u DISPLAY -u WAYLAND_DISPLAY "$bin" >"$tmp/nodisplay.log" 2>&1
  local nodisplay=$?

  xvfb-run -a -s "-screen 0 1280x800x24" dbus-run-session -- \
    bash "$here/host-smoke-session.sh" "$bin" "$tmp" >"$tmp/session.log" 2>&1
  local status=$?
  if [ "$nodisplay" -eq 101 ] && [ -s "$tmp/nodisplay.log" ]; then
    echo "ok without a display the host exits with status 101: $(head -1 "$tmp/nodisplay.log")" >>"$tmp/session.log"
  else
    echo "FAIL without a display the host exited with status $nodisplay" >>"$tmp/session.log"
  fi
  grep -E '^(ok|FAIL) ' "$tmp/session.log" || true
  passed=$(grep -c '^ok ' "$tmp/session.log" || true)
  failed=$(grep -c '^FAIL ' "$tmp/session.log" || true)
  if [ "$status" -ne 0 ] && [ "$failed" -eq 0 ]; then
    echo "FAIL the session under Xvfb ended with status $status:"
    tail -20 "$tmp/session.log"
    failed=1
  fi
  if [ "$failed" -ne 0 ]; then
    echo "--- host output (last lines) ---"
    tail -30 "$tmp/host.log" 2>/dev/null
    echo "--- end-to-end pages' output ---"
    grep -E 'E2E|rror' "$tmp/e2e.log" 2>/dev/null | tail -20
    cp "$tmp"/*.png /tmp/ 2>/dev/null && echo "screenshots copied to /tmp/"
  fi
  echo "host-smoke: $passed passed, $failed failed"
}

run_checks
if [ "$failed" -ne 0 ]; then
  first=$(grep -h '^FAIL ' "${dirs[0]}/session.log" 2>/dev/null)
  echo "host-smoke: running every check once more from a fresh home"
  run_checks
  if [ "$failed" -eq 0 ]; then
    echo "host-smoke: passed on the second run; the first run's failures were:"
    echo "${first:-FAIL (the session itself)}"
  fi
fi
[ "$failed" -eq 0 ]
