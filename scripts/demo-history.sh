#!/usr/bin/env bash
# The history and fair-play demo: paylines numbered at both ends, the pay table's spin
# history with its CSV export, and the play-time reminder after 30 minutes of play, one
# screenshot each in $OUT (default build/demo-history/). Takes the same variables as
# demo.sh (BUILD, RESOURCES, DEMO_NO_BUILD).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build}
export OUT=${OUT:-$BUILD/demo-history}
export SCRIPT=scripts/demo/history.script
export DEMO_PLAYER_SETTINGS='{"colourFreeMarks": true, "reminderMinutes": 30}'
exec scripts/demo.sh
