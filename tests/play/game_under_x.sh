# Drives the real game under X for the end-to-end scripts (sourced by them):
# starts it, waits for its window, its first drawn frame and its exit, holds
# keys, and runs the script's cases. The script sets `game` (the binary) and
# `passed=0 failed=0` before sourcing this, and defines one case_<name>
# function per case; each case may set ok=0 through `fail`. Keys are held
# with xdotool (keydown, wait, keyup) because the game polls key state once
# per frame.

work=$(mktemp -d)
pid=""
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

fail() { echo "FAIL [$current]: $*"; failed=$((failed + 1)); ok=0; }

# Starts the game from <dir> (one level below shader/, texture/ and sound/).
start_game() {
  local dir=$1; shift
  out="$work/$current.out"; err="$work/$current.err"
  (cd "$dir" && exec "$game" "$@") >"$out" 2>"$err" &
  pid=$!
}

# The game writes "Computer seed: N" on standard error at start when no
# --seed is given. seed_line_once fails the case unless that line is there
# exactly once; game_errors prints standard error without it.
SeedLine='^Computer seed: [0-9][0-9]*$'
seed_line_once() {
  [ "$(grep -c "$SeedLine" "$err")" = 1 ] || fail "no single 'Computer seed: N' line on standard error: $(head -c 2000 "$err")"
}
game_errors() { grep -v "$SeedLine" "$err"; }

# Waits for the game's window; prints its id.
wait_window() {
  local wid=""
  for _ in $(seq 1 300); do
    wid=$(xdotool search --onlyvisible --name '^Brimvolley' 2>/dev/null | head -n1)
    [ -n "$wid" ] && { echo "$wid"; return 0; }
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

# Says why no window appeared: the game's exit status and what it printed.
no_window() {
  local why
  if kill -0 "$pid" 2>/dev/null; then
    why="still running, stopped"; kill "$pid"; wait "$pid" 2>/dev/null
  else
    wait "$pid"; why="exited with status $?"
  fi
  pid=""
  fail "no window ($why); stdout: $(head -c 2000 "$out"); stderr: $(head -c 2000 "$err")"
}

# Waits up to <seconds> for the game to exit; sets `status`.
wait_exit() {
  local seconds=$1
  for _ in $(seq 1 $((seconds * 10))); do
    if ! kill -0 "$pid" 2>/dev/null; then
      wait "$pid"; status=$?; pid=""; return 0
    fi
    sleep 0.1
  done
  kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; pid=""; status=-999
  return 1
}

# Waits up to <seconds> for <text> in the game's standard output.
wait_output() {
  local text=$1 seconds=$2
  for _ in $(seq 1 $((seconds * 10))); do
    grep -qF -- "$text" "$out" && return 0
    kill -0 "$pid" 2>/dev/null || { grep -qF -- "$text" "$out"; return $?; }
    sleep 0.1
  done
  return 1
}

# Waits until window <wid> shows a drawn frame (not one flat colour): the
# window maps before the world is built (a few seconds in the sanitizer
# build), and a key released before the first frame is never seen.
wait_drawn() { # wait_drawn <wid>
  local spread
  for _ in $(seq 1 120); do
    spread=$(import -window "$1" -colorspace Gray -format "%[fx:standard_deviation]" info: 2>/dev/null)
    awk -v s="${spread:-0}" 'BEGIN { exit !(s > 0.02) }' && return 0
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.5
  done
  return 1
}

hold() { # hold <key> <seconds>
  xdotool keydown "$1"; sleep "$2"; xdotool keyup "$1"
}

# Holds Escape until the game has gone (or <seconds> pass), so that a slow
# frame (a loaded machine, a sanitizer build) cannot miss it; sets `status`.
escape_and_wait() { # escape_and_wait <seconds>
  xdotool keydown Escape
  wait_exit "$1"; local result=$?
  xdotool keyup Escape
  return $result
}

no_gl_errors() {
  if grep -q "OpenGL Error" "$err"; then fail "GL error reported: $(head -n3 "$err")"; fi
}

# Runs case_<name> for each name given, reports each and the totals, and
# fails when any case failed.
run_cases() { # run_cases <name...>
  for current in "$@"; do
    ok=1
    "case_$current"
    [ -n "$pid" ] && { kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; pid=""; }
    if [ $ok = 1 ]; then echo "ok [$current]"; passed=$((passed + 1)); fi
  done
  echo "$passed passed, $failed failed"
  [ "$failed" = 0 ]
}
