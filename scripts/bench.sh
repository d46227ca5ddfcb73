#!/usr/bin/env bash
# Builds the benchmark in Release into build-bench/ (or $BUILD_DIR) and runs it
# under a display (a private Xvfb when there is none). The report, Markdown
# tables with the machine it came from, goes to standard output and to
# bench/results.md (or $RESULTS), followed by the network's table
# (brimvolley_net_bench). Arguments go to the bench, e.g.
#   bash scripts/bench.sh --runs 3 --frames 300 --situations idle,marks+shell
# Takes about five minutes with the defaults; run it on a quiet machine: every
# figure is wall-clock time.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build-bench}
results=${RESULTS:-$root/bench/results.md}
bash "$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j"$(nproc)" --target brimvolley_bench brimvolley_net_bench
bash "$root/scripts/with-display.sh" "$build/bench/brimvolley_bench" --markdown "$results" "$@"
# The network's share (no display needed), appended to the same report.
"$build/bench/brimvolley_net_bench" --markdown "$results"
