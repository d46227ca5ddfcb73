#!/usr/bin/env bash
# Makes the README's pictures of the title menu: builds the game, starts it
# with --menu in a window under X (a private Xvfb when there is no display;
# its settings in a folder of its own) and captures the title menu over the
# live field into docs/menu.png, then plays a hot-seat match (player 1 drives
# into the lake) and captures the result screen into docs/result.png.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
menu=${1:-$root/docs/menu.png}
result=${2:-$root/docs/result.png}
bash "$root/scripts/build.sh" brimvolley >/dev/null

bash "$root/scripts/with-display.sh" bash -s "$root" "$menu" "$result" <<'SHOT'
set -euo pipefail
root=$1 menu=$2 result=$3
home=$(mktemp -d)
cd "$root/build"
HOME=$home XDG_CONFIG_HOME=$home/config XDG_STATE_HOME=$home/state BRIMVOLLEY_DISCOVERY_TARGETS=127.255.255.255 \
  ./brimvolley --menu window >"$home/out" 2>&1 &
pid=$!
trap 'kill $pid 2>/dev/null || true; rm -rf "$home"' EXIT
source "$root/tests/play/windows_under_x.sh"
game_pid=$pid
wid=$(window_of game) || { echo "the game's window did not appear" >&2; exit 1; }
sleep 6                                  # the computer plays behind the menu
import -window "$wid" "$menu"
xdotool key Return                       # Two players
sleep 1
xdotool keydown w; sleep 4; xdotool keyup w   # player 1 drives into the lake
for _ in $(seq 1 300); do grep -q "Winner is" "$home/out" && break; sleep 0.1; done
sleep 1.5
import -window "$wid" "$result"
xdotool key Up Return                    # Quit
for _ in $(seq 1 300); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
SHOT
echo "wrote $menu and $result"
