#!/usr/bin/env bash
# The social demo: a fresh player connects from the start dialog (the login sheet,
# the connection bonus in the lobby), then a second launch invites friends from the
# lobby's banner and opens a coin gift queued by the operator with
# `plumora-server push`. Screenshots go to $OUT (default build/demo-social/).
# Takes BUILD, RESOURCES and DEMO_NO_BUILD as demo.sh does, and CONTENT (the server's
# content). The game runs paced to the wall clock, since the server answers in it.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build}
RESOURCES=${RESOURCES:-$BUILD/resources}
CONTENT=${CONTENT:-$BUILD/server-content}
OUT=${OUT:-$BUILD/demo-social}
SERVER=$BUILD/server/plumora-server

if [ "${DEMO_NO_BUILD:-0}" != 1 ]; then
  cmake -S . -B "$BUILD" -G Ninja >/dev/null
  cmake --build "$BUILD" -j"$(nproc)" --target plumora-slots plumora-server assets
fi

DATA=$(mktemp -d "${TMPDIR:-/tmp}/plumora-demo-social-XXXXXX")
SERVER_PID=
cleanup() {
  [ -n "$SERVER_PID" ] && kill "$SERVER_PID" 2>/dev/null && wait "$SERVER_PID" 2>/dev/null
  rm -rf "$DATA"
}
trap cleanup EXIT

# The social API's accounts: the player and three friends. Tokens are issued at login.
digest() { printf '%s' "$1" | sha256sum | cut -d' ' -f1; }
cat >"$DATA/social.json" <<JSON
{"accounts": [
  {"tokenSha256": "$(digest demo-ada)", "id": "100001", "name": "Ada Quill", "first_name": "Ada",
   "last_name": "Quill", "email": "ada@example.invalid", "friends": ["100002", "100003", "100004"]},
  {"tokenSha256": "$(digest demo-bo)", "id": "100002", "name": "Bo Finch"},
  {"tokenSha256": "$(digest demo-cy)", "id": "100003", "name": "Cy Wren"},
  {"tokenSha256": "$(digest demo-di)", "id": "100004", "name": "Di Lark"}
]}
JSON

"$SERVER" --content "$CONTENT" --bind 127.0.0.1 --port 0 --db "$DATA/records.db" \
  --social "$DATA/social.json" >"$DATA/server.out" 2>"$DATA/server.log" &
SERVER_PID=$!
for _ in $(seq 100); do grep -q '^listening on' "$DATA/server.out" 2>/dev/null && break; sleep 0.1; done
PORT=$(sed -n 's/^listening on 127.0.0.1:\([0-9]*\)$/\1/p' "$DATA/server.out")
[ -n "$PORT" ] || { echo "the server did not start" >&2; cat "$DATA/server.log" >&2; exit 1; }

printf '{"gameURL": "http://127.0.0.1:%s/plumoraslots/", "socialAccount": "100001"}\n' "$PORT" >"$DATA/settings.json"
mkdir -p "$OUT"
rm -f "$OUT"/*.png

play() {
  SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$BUILD/plumora-slots" --headless --realtime \
    --data-dir "$DATA/documents" --resources "$RESOURCES" --settings "$DATA/settings.json" \
    --seed 2015 --clock-start "$1" --screenshot-dir "$OUT" --script "$2"
}

play 1443870000 scripts/demo/social-connect.script
# The operator's gift, taken by the game's push layer at its next launch.
"$SERVER" push --db "$DATA/records.db" --group A --message "A gift from Plumora Slots" \
  --coins 250000 --extra "250,000 free coins are waiting for you!"
play 1443880000 scripts/demo/social-invite.script

echo "report:"
"$SERVER" report --db "$DATA/records.db"
echo "demo screenshots in $OUT:"
ls -1 "$OUT"/*.png
