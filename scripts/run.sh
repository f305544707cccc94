#!/usr/bin/env bash
# Sets up a fresh machine, builds, starts the local server on loopback and the game
# pointed at it: in a window when a display is there, otherwise a headless run that
# writes screenshots to build/screenshots/. Stopping the game stops the server.
# Extra arguments go to the game (e.g. --device-model iPhone).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
BUILD=${BUILD:-build}
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$BUILD" -j"$(nproc)"

RUN="$BUILD/run"
mkdir -p "$RUN"
SERVER_PID=""
stop_server() {
  if [ -n "$SERVER_PID" ] && kill -0 "$SERVER_PID" 2>/dev/null; then
    kill -TERM "$SERVER_PID" 2>/dev/null || true
    wait "$SERVER_PID" 2>/dev/null || true
  fi
}
trap stop_server EXIT
trap 'exit 130' INT TERM

SETTINGS="$RUN/settings.json"
SERVER_BIN="$BUILD/server/plumora-server"
if [ -x "$SERVER_BIN" ]; then
  SERVER_LOG="$RUN/server.log"
  : >"$SERVER_LOG"
  "$SERVER_BIN" --content "$BUILD/server-content" --bind 127.0.0.1 --port 0 --db "$RUN/server.db" \
    >"$SERVER_LOG" 2>&1 &
  SERVER_PID=$!
  PORT=""
  for _ in $(seq 100); do
    PORT=$(sed -n 's/^listening on 127\.0\.0\.1:\([0-9][0-9]*\)$/\1/p' "$SERVER_LOG" | head -n1)
    [ -n "$PORT" ] && break
    kill -0 "$SERVER_PID" 2>/dev/null || break
    sleep 0.1
  done
  if [ -z "$PORT" ]; then
    echo "run.sh: plumora-server did not start:" >&2
    cat "$SERVER_LOG" >&2
    exit 1
  fi
  echo "plumora-server listening on 127.0.0.1:$PORT"
  printf '{"gameURL": "http://127.0.0.1:%s/plumoraslots/"}\n' "$PORT" >"$SETTINGS"
else
  echo "run.sh: no plumora-server built; the game runs offline" >&2
  printf '{}\n' >"$SETTINGS"
fi

GAME="$BUILD/plumora-slots"
if [ -n "${DISPLAY:-}" ]; then
  "$GAME" --settings "$SETTINGS" "$@"
else
  SHOTS="$BUILD/screenshots"
  mkdir -p "$SHOTS"
  "$GAME" --headless --settings "$SETTINGS" --data-dir "$RUN/documents" --run-ms 5000 \
    --screenshot-dir "$SHOTS" --screenshot-at 100,1000,2200,4000 "$@"
  echo "screenshots in $SHOTS:"
  ls "$SHOTS"
fi
