#!/usr/bin/env bash
# The Client Catalog's first scan in the desktop app: a practice folder of 500 clients
# with two plans each (bench/practice/fixture.mjs) in a fresh user's home, the
# first-start question answered with "Create this folder" (which takes the Vel_Clients
# folder already there), then the catalog opened; the page's test driver times from
# the catalog's address to the frame that holds all 500 rows. Over several starts, each
# a fresh user with its own copy of the folder. Aim: under 5 s. Each start also prints
# the screen's own measures: the scan, and the drawing from the scan's end to the frame
# that holds its rows.
#   bench/host/catalog.sh [path to vel] [starts] [clients]
set -u
bin=$(realpath "${1:-build/native/host/vel}")
runs=${2:-3}
clients=${3:-500}
here=$(cd "$(dirname "$0")" && pwd)
template=$(mktemp -d /tmp/vel-catalog-bench.XXXXXX)
trap 'rm -rf "$template"' EXIT
node "$here/../practice/fixture.mjs" "$template/Vel_Clients" "$clients" 2 >/dev/null || {
  echo "catalog bench: the practice folder could not be written"
  exit 1
}
xvfb-run -a -s "-screen 0 1280x800x24" dbus-run-session -- \
  bash "$here/catalog-session.sh" "$bin" "$runs" "$template/Vel_Clients" "$clients"
