#!/usr/bin/env bash
# The scripted headless demo: a fresh player opens cupcakeCarnage and plays until a
# line win, a big win, a free-spin award, a bonus game and a level-up have each been
# seen, writing a screenshot of each to $OUT (default build/demo/).
#
#   scripts/demo.sh                 build, then run the demo
#   BUILD=build-x scripts/demo.sh   use another build directory
#   DEMO_NO_BUILD=1 scripts/demo.sh run what is built
#
# The run is headless in virtual time with a fixed seed and clock, against no server
# (the update notice fails at once), so every run writes the same pictures.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build}
RESOURCES=${RESOURCES:-$BUILD/resources}
OUT=${OUT:-$BUILD/demo}
SCRIPT=${SCRIPT:-scripts/demo/cupcakeCarnage.script}

if [ "${DEMO_NO_BUILD:-0}" != 1 ]; then
  cmake -S . -B "$BUILD" -G Ninja >/dev/null
  cmake --build "$BUILD" -j"$(nproc)" --target plumora-slots assets
fi

DATA=$(mktemp -d "${TMPDIR:-/tmp}/plumora-demo-XXXXXX")
trap 'rm -rf "$DATA"' EXIT
# DEMO_SETTINGS: more settings keys for the run, e.g. '"storePriceReloads": 1'.
printf '{"gameURL": "http://127.0.0.1:9/plumoraslots/"%s}\n' "${DEMO_SETTINGS:+, $DEMO_SETTINGS}" >"$DATA/settings.json"
# DEMO_PLAYER_SETTINGS: the player's settings record the run starts with, e.g. '{"reminderMinutes": 30}'.
if [ -n "${DEMO_PLAYER_SETTINGS:-}" ]; then
  mkdir -p "$DATA/documents"
  printf '%s\n' "$DEMO_PLAYER_SETTINGS" >"$DATA/documents/playerSettings.json"
fi
mkdir -p "$OUT"
rm -f "$OUT"/*.png

SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$BUILD/plumora-slots" --headless \
  --data-dir "$DATA/documents" --resources "$RESOURCES" --settings "$DATA/settings.json" \
  --seed 2015 --clock-start 1443870000 --screenshot-dir "$OUT" --script "$SCRIPT"

echo "demo screenshots in $OUT:"
ls -1 "$OUT"/*.png
