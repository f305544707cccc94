#!/usr/bin/env bash
# The second scripted demo: the daily wheel, the piggy bank and the pay table, one
# screenshot of each step in $OUT (default build/demo-screens/). Takes the same
# variables as demo.sh (BUILD, RESOURCES, DEMO_NO_BUILD).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build}
export OUT=${OUT:-$BUILD/demo-screens}
export SCRIPT=scripts/demo/screens.script
export DEMO_SETTINGS='"storePriceReloads": 1'
exec scripts/demo.sh
