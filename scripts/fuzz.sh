#!/usr/bin/env bash
# Fuzzes the game's own file parsers with libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer (Debian's clang).
#
#   bash scripts/fuzz.sh [seconds]     seconds per target, default 20
#
# Builds the five targets of fuzz/ (fuzz_bitmap: the bitmap reader;
# fuzz_heightgrid: the reader and the height-grid generator; fuzz_model: model
# import; fuzz_message: the network message decoder; fuzz_discovery: the
# discovery datagrams and the host's answering) into build-fuzz/ (or
# $FUZZ_BUILD_DIR) with clang++. Each target first
# replays its regression inputs, where there are any, then fuzzes from its
# seed corpus (fuzz/corpus/<target>/; new inputs go to build-fuzz/corpus/,
# never into the repository). A crash stops the run with a non-zero status and
# leaves the input in build-fuzz/artifacts/<target>/.
#
# Regression inputs: fuzz_bitmap's are tests/gfx/fixtures/bitmap/ (each also
# belongs in the regression table of tests/gfx/BitmapTest.cpp). No input has
# broken fuzz_heightgrid, fuzz_model, fuzz_message or fuzz_discovery yet, so
# their folders, tests/robust/fixtures/heightgrid/, tests/robust/fixtures/model/,
# tests/net/fixtures/message/ and tests/net/fixtures/discovery/, do not
# exist: the first such input creates its folder, and this script replays it
# from then on.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-20}
build=${FUZZ_BUILD_DIR:-$root/build-fuzz}

bash "$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DBRIMVOLLEY_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target fuzz_bitmap fuzz_heightgrid fuzz_model fuzz_message fuzz_discovery -j"$(nproc)"

run_target() {
  local target=$1 corpus=$2 regressions=$3
  local bin="$build/fuzz/$target" log="$build/$target.log"
  mkdir -p "$build/corpus/$target" "$build/artifacts/$target"
  if compgen -G "$regressions/*" >/dev/null; then
    echo "== $target: replaying $regressions"
    if ! "$bin" "$regressions"/* >"$log" 2>&1; then
      tail -n 60 "$log" >&2
      echo "fuzz: $target fails on a regression input" >&2
      return 1
    fi
    grep -E '^Executed' "$log" || true
  fi
  echo "== $target: fuzzing for $seconds s (log: $log)"
  if ! "$bin" -max_total_time="$seconds" -max_len=4096 -rss_limit_mb=2048 -malloc_limit_mb=512 \
      -print_final_stats=1 -artifact_prefix="$build/artifacts/$target/" \
      "$build/corpus/$target" "$corpus" >"$log" 2>&1; then
    tail -n 60 "$log" >&2
    echo "fuzz: $target crashed; the input is in $build/artifacts/$target/" >&2
    return 1
  fi
  grep -E '^(Done|stat::number_of_executed_units|stat::peak_rss_mb)' "$log" || true
}

run_target fuzz_bitmap "$root/fuzz/corpus/bitmap" "$root/tests/gfx/fixtures/bitmap"
run_target fuzz_heightgrid "$root/fuzz/corpus/heightgrid" "$root/tests/robust/fixtures/heightgrid"
# Debian's libassimp leaks a little inside itself and is not instrumented: no
# leak detection for the model target (our own parsers above keep it).
ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 \
  run_target fuzz_model "$root/fuzz/corpus/model" "$root/tests/robust/fixtures/model"
run_target fuzz_message "$root/fuzz/corpus/message" "$root/tests/net/fixtures/message"
run_target fuzz_discovery "$root/fuzz/corpus/discovery" "$root/tests/net/fixtures/discovery"
