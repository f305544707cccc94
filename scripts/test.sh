#!/usr/bin/env bash
# Sets up a fresh machine, builds everything and runs the whole test suite.
# With CI_TIMES set to a file, each step's time is added to it as one line.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build}
step() {
  local name=$1 start=$SECONDS
  shift
  "$@"
  echo "time: $name $((SECONDS - start)) s" | tee -a "${CI_TIMES:-/dev/null}"
}
step "deps" scripts/deps.sh
step "$BUILD configure+build" bash -c 'cmake -S . -B "$0" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${@}" &&
  cmake --build "$0" -j"$(nproc)"' "$BUILD" "$@"
step "$BUILD tests" ctest --test-dir "$BUILD" --output-on-failure -j"$(nproc)" --timeout 600
