#!/usr/bin/env bash
# The shop demo: the first-purchase offer, the shop at the first-day and the default
# sale, the store sheet, the loading overlay and the purchase confirmation, against
# the emulated store, one screenshot each in $OUT (default build/demo-shop/). Takes
# the same variables as demo.sh (BUILD, RESOURCES, DEMO_NO_BUILD).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build}
export OUT=${OUT:-$BUILD/demo-shop}
export SCRIPT=scripts/demo/shop.script
export DEMO_SETTINGS='"store": "emulated"'
exec scripts/demo.sh
