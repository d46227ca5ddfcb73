#!/usr/bin/env bash
# Makes the README's screenshot: builds the game, starts it in a window under
# X (a private Xvfb when there is no display), lets the first tank fire a shell
# at the second and captures the window into docs/screenshot.png a moment
# after the strike: the blast's smoke, the scorch mark and the shell's trail.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$root/docs/screenshot.png}
bash "$root/scripts/build.sh" brimvolley >/dev/null

bash "$root/scripts/with-display.sh" bash -s "$root" "$out" <<'SHOT'
set -euo pipefail
root=$1 out=$2
cd "$root/build"
./brimvolley window >/dev/null 2>&1 &
pid=$!
trap 'kill $pid 2>/dev/null || true' EXIT
source "$root/tests/play/windows_under_x.sh"
game_pid=$pid
wid=$(window_of game) || { echo "the game's window did not appear" >&2; exit 1; }
sleep 2
xdotool keydown i; sleep 0.6; xdotool keyup i      # raise the gun
xdotool keydown space; sleep 0.6; xdotool keyup space   # a shot at the second tank
sleep 4.8                                          # it flies, strikes, burns and smokes
import -window "$wid" "$out"
# Hold Escape until the game has gone: a short tap can fall between frames.
xdotool keydown Escape
for _ in $(seq 1 600); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
xdotool keyup Escape
kill $pid 2>/dev/null || true
wait $pid || true
SHOT
echo "wrote $out"
