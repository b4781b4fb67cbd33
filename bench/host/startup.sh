#!/usr/bin/env bash
# The desktop window's start under a virtual display: from starting the host to the
# main window's frame drawn on screen (the page says when, under the tests' driver),
# over several starts with a fresh user each, with where the page's time went.
#   bench/host/startup.sh [path to vel] [starts]
set -u
bin=$(realpath "${1:-build/native/host/vel}")
runs=${2:-5}
here=$(cd "$(dirname "$0")" && pwd)
exec xvfb-run -a -s "-screen 0 1280x800x24" dbus-run-session -- bash "$here/startup-session.sh" "$bin" "$runs"
