#!/usr/bin/env bash
# Builds the game and its tests with AddressSanitizer, LeakSanitizer and
# UndefinedBehaviorSanitizer into build-asan/ (or $ASAN_BUILD_DIR) and runs
# the whole ctest suite there, end-to-end tests included, under the same
# display handling as scripts/test.sh. Any sanitizer report from our code
# fails the run; leaks inside the GL driver and the X libraries are suppressed
# by tests/robust/lsan.supp (leak detection itself stays on).
#
#   bash scripts/test-sanitize.sh [ctest arguments...]   e.g. -L e2e
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ASAN_BUILD_DIR:-$root/build-asan}

bash "$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -DBRIMVOLLEY_SANITIZE=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)"

# abort_on_error: a report ends the process with SIGABRT, so ctest sees it
# fail even where the program would have caught an exit code.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:halt_on_error=1:check_initialization_order=1
export LSAN_OPTIONS=suppressions=$root/tests/robust/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
bash "$root/scripts/with-display.sh" ctest --test-dir "$build" --output-on-failure "$@"
