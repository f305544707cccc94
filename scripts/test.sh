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
build() {
  cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
  cmake --build "$BUILD" -j"$(nproc)"
}
step "$BUILD configure+build" build "$@"
step "$BUILD tests" ctest --test-dir "$BUILD" --output-on-failure -j"$(nproc)" --timeout 600
