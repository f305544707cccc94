#!/usr/bin/env bash
# Installs everything the build, the game and the tests need on a fresh Debian machine.
set -euo pipefail
cd "$(dirname "$0")/.."
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
PACKAGES=(
  build-essential cmake ninja-build pkg-config git clang-format clang libclang-rt-dev lld
  libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libsdl2-ttf-dev
  libbox2d-dev nlohmann-json3-dev libcurl4-openssl-dev libcpp-httplib-dev libboost-dev libssl-dev libsqlite3-dev libpq-dev postgresql nginx-light
  libgtest-dev libgmock-dev libbenchmark-dev
  librsvg2-bin sox libsox-fmt-all lame fonts-bebas-neue fonts-dejavu-core imagemagick python3 nodejs npm xvfb xauth
)
missing=()
for p in "${PACKAGES[@]}"; do
  # A Node.js installed from elsewhere brings its own npm, which Debian's npm conflicts with.
  if [ "$p" = npm ] && command -v npm >/dev/null 2>&1; then continue; fi
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y "${missing[@]}"
  # The tests start nginx and PostgreSQL of their own on loopback; the
  # system's copies the packages may have started are not needed.
  for service in nginx postgresql; do
    if [[ " ${missing[*]} " == *" ${service}"* ]]; then
      $SUDO service "$service" stop >/dev/null 2>&1 || true
    fi
  done
fi
# Fonts and symbol motifs for the asset build come from the npm registry.
if [ -f assets/package.json ] && [ ! -d assets/node_modules ]; then
  (cd assets && npm install --no-audit --no-fund --loglevel=error)
fi
