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
  xvfb xauth x11-utils xdotool imagemagick poppler-utils chromium fonts-noto-color-emoji
  dbus-x11 at-spi2-core
  clang libclang-rt-14-dev ccache clang-format-14 clang-tidy-14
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

# Node.js: the page's build tools need a newer one than Debian 12 ships (18). Vite 8
# asks for Node ^20.19.0 || >=22.12.0. An older node gets a supported one from the npm
# registry (the "node" package carries the official binary) in build/node, which the
# Makefile puts first on PATH.
node_supported() {
  local v major minor
  v=$(node --version 2>/dev/null) || return 1
  v=${v#v}
  major=${v%%.*}
  minor=${v#*.}
  minor=${minor%%.*}
  [[ $major =~ ^[0-9]+$ && $minor =~ ^[0-9]+$ ]] || return 1
  ((major > 22 || (major == 22 && minor >= 12) || (major == 20 && minor >= 19)))
}
local_node=build/node
if ! node_supported; then
  export PATH="$PWD/$local_node/node_modules/.bin:$PATH"
fi
if ! node_supported; then
  echo "Node.js $(node --version 2>/dev/null || echo '(none)') is too old for the interface build; installing Node 24 into $local_node"
  mkdir -p "$local_node"
  if ! npm install --prefix "$local_node" --no-save --no-audit --no-fund node@24 || ! node_supported; then
    echo "The interface build needs Node.js 20.19 or later (22.12 or later on the 22 line), and Node 24 could not be"
    echo "installed from the npm registry. Install a current Node.js (https://nodejs.org/en/download), make sure"
    echo "'node --version' shows it, and run make again."
    exit 1
  fi
fi

# npm packages, only when the lock file changed since the last install.
stamp=node_modules/.vel-installed
if [ ! -f "$stamp" ] || [ package-lock.json -nt "$stamp" ]; then
  npm ci --no-audit --no-fund
  touch "$stamp"
fi
