# Drives real games under one X display (sourced by the network and
# title-menu tests and by the screenshot scripts): each game started by name
# (`start` in the script sets <name>_pid and writes $work/<name>.out and
# .err), its lines waited for, its window found once drawn, keys held in one
# window, screenshots kept. The functions that read $work need it set by the
# time they run.

# run_in_private_network "$0" "$@": where it can (as root), starts the script
# again in a network namespace of its own, which has nothing but its own
# loopback, and does not come back: nothing outside can reach the games'
# ports, and they reach nothing outside. The X display is reached through its
# socket file, which the namespace does not hide. Elsewhere, or already
# inside, it returns and the script goes on as it is.
run_in_private_network() {
  if [ -z "${BRIMVOLLEY_NET_NAMESPACE:-}" ] && unshare -n true 2>/dev/null; then
    export BRIMVOLLEY_NET_NAMESPACE=1
    exec unshare -n bash -c 'ip link set lo up && exec bash "$0" "$@"' "$@"
  fi
}

# begin_games <brimvolley> <udp_relay> <repository root> [case...]: sets
# game, tool and root (absolute paths), cases (those named; the script fills
# in its own list when none are), a new folder $work, the pids list of games
# started, which end_games stops at exit before it removes $work, and the
# passed and failed counts that fail() adds to.
begin_games() {
  game=$(realpath "$1")
  tool=$(realpath "$2")
  root=$(realpath "$3")
  shift 3
  cases=("$@")
  work=$(mktemp -d)
  pids=()
  trap end_games EXIT
  passed=0
  failed=0
}

end_games() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; wait "$p" 2>/dev/null; done
  rm -rf "$work"
}

fail() { echo "FAIL [$current]: $*"; failed=$((failed + 1)); ok=0; }

pid_of() { eval "echo \$${1}_pid"; }

# wait_line <name> <text> <seconds>: the text appears on the game's standard output
wait_line() {
  for _ in $(seq 1 $(($3 * 10))); do
    grep -qF -- "$2" "$work/$1.out" && return 0
    sleep 0.1
  done
  return 1
}

# wait_gone <name> <seconds>: sets `status` to the exit status
wait_gone() {
  local p; p=$(pid_of "$1")
  for _ in $(seq 1 $(($2 * 10))); do
    if ! kill -0 "$p" 2>/dev/null; then wait "$p"; status=$?; return 0; fi
    sleep 0.1
  done
  status=-999
  return 1
}

# window_of <name>: the id of the game's window, once it shows a drawn frame
window_of() {
  local p wid spread; p=$(pid_of "$1")
  for _ in $(seq 1 600); do
    wid=$(xdotool search --all --pid "$p" --name '^Brimvolley' 2>/dev/null | head -n1)
    if [ -n "$wid" ]; then
      spread=$(import -window "$wid" -colorspace Gray -format "%[fx:standard_deviation]" info: 2>/dev/null)
      awk -v s="${spread:-0}" 'BEGIN { exit !(s > 0.02) }' && { echo "$wid"; return 0; }
    fi
    kill -0 "$p" 2>/dev/null || return 1
    sleep 0.2
  done
  return 1
}

# hold_in <wid> <key> <seconds>
hold_in() {
  xdotool windowfocus --sync "$1"; xdotool keydown "$2"; sleep "$3"; xdotool keyup "$2"
}

shot() { # shot <wid> <name>
  [ -n "${SHOTS:-}" ] || return 0
  mkdir -p "$SHOTS"
  xdotool windowraise "$1" 2>/dev/null
  sleep 0.3
  import -window "$1" "$SHOTS/$current-$2.png" 2>/dev/null
}
