#!/usr/bin/env bash
# Builds the game and starts it. Pass "window" for an 800 x 600 window;
# no argument plays full screen, "fauto" full screen at the monitor's rate.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/build.sh"
# The game finds its assets at "../shader/" and "../texture/".
cd "$root/build"
exec ./brimvolley "$@"
