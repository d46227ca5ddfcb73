#!/usr/bin/env bash
# Builds everything and runs every test with ctest, under a private Xvfb when
# there is no display.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
bash "$root/scripts/build.sh"
bash "$root/scripts/with-display.sh" ctest --test-dir "$build" --output-on-failure "$@"
