#!/usr/bin/env bash
# The autoplay demo: the autoplay tab on the spin button, its chooser, the spin button
# counting the run's spins and the run stopped by a tap, one screenshot each in $OUT
# (default build/demo-autoplay/). Takes the same variables as demo.sh (BUILD,
# RESOURCES, DEMO_NO_BUILD).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build}
export OUT=${OUT:-$BUILD/demo-autoplay}
export SCRIPT=scripts/demo/autoplay.script
exec scripts/demo.sh
