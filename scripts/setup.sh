#!/usr/bin/env bash
# Installs what the build and the tests need on a Debian 12 machine, only what is
# missing, then the npm packages. Safe to run again.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  build-essential cmake ninja-build pkg-config git python3 python3-yaml
  libgtk-3-dev libwebkit2gtk-4.1-dev libbrotli-dev brotli libcurl4-openssl-dev libssl-dev libpcre2-dev
  nlohmann-json3-dev libfmt-dev libgtest-dev libgmock-dev googletest libbenchmark-dev
  emscripten
  xvfb xauth x11-utils xdotool imagemagick chromium
  dbus-x11 at-spi2-core
  clang libclang-rt-14-dev ccache
)
command -v node >/dev/null 2>&1 || packages+=(nodejs)
command -v npm >/dev/null 2>&1 || packages+=(npm)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; else SUDO=; fi
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# npm packages, only when the lock file changed since the last install.
stamp=node_modules/.vel-installed
if [ ! -f "$stamp" ] || [ package-lock.json -nt "$stamp" ]; then
  npm ci --no-audit --no-fund
  touch "$stamp"
fi
