#!/usr/bin/env bash
# Makes the README's screenshot: builds the game, starts it in a window under
# X (a private Xvfb when there is no display), drives the first tank a little,
# charges a shot and captures the window into docs/screenshot.png.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$root/docs/screenshot.png}
bash "$root/scripts/build.sh" >/dev/null

bash "$root/scripts/with-display.sh" bash -s "$root" "$out" <<'SHOT'
set -euo pipefail
root=$1 out=$2
cd "$root/build"
./brimvolley window >/dev/null &
pid=$!
trap 'kill $pid 2>/dev/null || true' EXIT
wid=""
for _ in $(seq 1 300); do
  wid=$(xdotool search --onlyvisible --name '^Brimvolley' 2>/dev/null | head -n1) && [ -n "$wid" ] && break
  sleep 0.1
done
[ -n "$wid" ] || { echo "the game's window did not appear" >&2; exit 1; }
sleep 2
xdotool keydown w; sleep 0.8; xdotool keyup w      # leave a few track marks
xdotool keydown i; sleep 0.3; xdotool keyup i      # raise the gun a little
xdotool keydown space; sleep 0.9                   # charge a shot
import -window "$wid" "$out"
xdotool keyup space
# Hold Escape until the game has gone: a short tap can fall between frames.
xdotool keydown Escape
for _ in $(seq 1 600); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
xdotool keyup Escape
kill $pid 2>/dev/null || true
wait $pid || true
SHOT
echo "wrote $out"
