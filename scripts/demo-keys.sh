#!/usr/bin/env bash
# The keyboard demo: a new player gets through the start dialogs, into a machine, spins,
# changes lines and bet, and leaves again by keys alone; screenshots of the focus ring on
# the wheel, the lobby and the leave dialog in $OUT (default build/demo-keys/). Takes the
# same variables as demo.sh. The resized and full-screen window's pictures come from the
# test that runs it under Xvfb (build/window-shots/).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build}
export OUT=${OUT:-$BUILD/demo-keys}
export SCRIPT=scripts/demo/keys.script
exec scripts/demo.sh
