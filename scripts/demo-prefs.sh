#!/usr/bin/env bash
# The settings demo (scripts/demo/prefs.script): the settings screen, the how-to-play
# page, the left-handed play scene and a big win with reduced motion, written to $OUT
# (default build/demo-prefs/). Runs like scripts/demo.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build}
OUT=${OUT:-$BUILD/demo-prefs} SCRIPT=scripts/demo/prefs.script BUILD=$BUILD exec scripts/demo.sh
