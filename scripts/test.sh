#!/usr/bin/env bash
# Builds everything and runs every test with ctest, under a private Xvfb when
# there is no display, then fuzzes the file parsers and the network message
# decoder briefly (FUZZ_SECONDS per
# target, default 20; 0 skips it). Arguments go to ctest (e.g. -L e2e).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
bash "$root/scripts/build.sh"
bash "$root/scripts/with-display.sh" ctest --test-dir "$build" --output-on-failure "$@"
fuzz_seconds=${FUZZ_SECONDS:-20}
if [ "$fuzz_seconds" -gt 0 ]; then
  bash "$root/scripts/fuzz.sh" "$fuzz_seconds"
fi
