#!/usr/bin/env bash
# Builds the game and starts it.
#   bash scripts/play.sh window    an 800 x 600 window
#   bash scripts/play.sh           full screen at 60 Hz
#   bash scripts/play.sh fauto     full screen at the monitor's own rate
# Options beginning with "--" pass through too, e.g.
#   bash scripts/play.sh --menu                      the title menu, full screen
#   bash scripts/play.sh --menu window               the title menu in a window
#   bash scripts/play.sh window --host               host a network match
#   bash scripts/play.sh window --join=ADDRESS       join it
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
bash "$root/scripts/build.sh" brimvolley
# The game finds its assets at "../shader/" and "../texture/": it runs from a
# folder one level below the repository root.
cd "$root/scripts"
exec "$build/brimvolley" "$@"
