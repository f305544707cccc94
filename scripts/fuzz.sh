#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, ASan, UBSan) and runs each for
# FUZZ_SECONDS (default 5) from the kept corpus in fuzz/corpus/<target>.
#   FUZZ_SECONDS=3600 FUZZ_KEEP=1 scripts/fuzz.sh   a long run; new inputs that add
#                                                   coverage are merged into the kept corpus
#   FUZZ_RUNS=10000000 scripts/fuzz.sh               a fixed number of executions per target
# A crash stops the script with the failing input saved in $BUILD/fuzz-crashes.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build-fuzz}
SECONDS_EACH=${FUZZ_SECONDS:-5}
started=$SECONDS
# The game's libraries that some targets link are not instrumented and never ship from
# this build: -O1 with line tables only compiles them in a fraction of -O2 -g's time.
CC=clang CXX=clang++ cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPLUMORA_FUZZ=ON \
  -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only -DNDEBUG" \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only -DNDEBUG" \
  -DPLUMORA_BUILD_ASSETS=OFF -DPLUMORA_BUILD_TESTS=OFF -DPLUMORA_BUILD_BENCH=OFF "$@" >/dev/null
cmake --build "$BUILD" --target fuzz -j"$(nproc)"
echo "time: $BUILD configure+build $((SECONDS - started)) s" | tee -a "${CI_TIMES:-/dev/null}"
started=$SECONDS
crashes="$PWD/$BUILD/fuzz-crashes"
mkdir -p "$crashes"
for target in fuzz/corpus/*/; do
  name=$(basename "$target")
  work=$(mktemp -d)
  limit=(-max_total_time="$SECONDS_EACH")
  [ -n "${FUZZ_RUNS:-}" ] && limit=(-runs="$FUZZ_RUNS")
  # The kept corpus is read, not grown: new inputs go to a scratch folder.
  "$BUILD/fuzz/fuzz_$name" "${limit[@]}" -artifact_prefix="$crashes/$name-" -print_final_stats=1 \
    "$work" "$target" 2>"$work.log" || { tail -40 "$work.log"; exit 1; }
  echo "fuzz $name: $(grep -E '^stat::number_of_executed_units' "$work.log" | awk '{print $2}') executions," \
    "$(grep -E '^stat::peak_rss_mb' "$work.log" | awk '{print $2}') MB peak, no crash"
  if [ -n "${FUZZ_KEEP:-}" ]; then
    "$BUILD/fuzz/fuzz_$name" -merge=1 "$target" "$work" >/dev/null 2>&1
  fi
  rm -rf "$work" "$work.log"
done
echo "time: fuzz runs $((SECONDS - started)) s" | tee -a "${CI_TIMES:-/dev/null}"
