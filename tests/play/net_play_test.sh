#!/usr/bin/env bash
# Plays the real game over the network under one X display: a host and a
# joining side (two processes, two windows), keys sent to each window with
# xdotool. Everything stays on 127.0.0.1, on ports found free.
#
# usage: net_play_test.sh <brimvolley> <udp_relay> <repository root> [case...]
# SHOTS=DIR keeps screenshots of both windows there.
#
# The hosts bind every address of the machine (as the game does), so where it
# can (as root) the script runs itself in a network namespace of its own
# (run_in_private_network).
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/windows_under_x.sh"
run_in_private_network "$0" "$@"

begin_games "$@"
[ ${#cases[@]} -eq 0 ] && cases=(second_player_drowns through_relay stray_datagrams host_lost no_host port_taken)
# The games keep what they keep (player 2's seat token) here, never in the real home folder.
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_STATE_HOME=$work/home/.local/state
mkdir -p "$HOME"

# start <name> <option...>: the game in a window from scripts/, output in $work/<name>.out and .err
start() {
  local name=$1; shift
  (cd "$root/scripts" && exec "$game" window "$@") >"$work/$name.out" 2>"$work/$name.err" &
  pids+=($!)
  eval "${name}_pid=$!"
}

# A host and player 2 (through `join_port`, the host's own port by default).
# Player 1 passes the first turn with Enter; player 2 holds W and drives its
# tank into the lake: both print "Winner is: 1" and exit 0.
play_to_the_lake() { # play_to_the_lake <host port> <join port> [during...]
  local port=$1 join_port=$2; shift 2
  start host --host="$port"
  wait_line host "Waiting for player 2 on port $port" 20 || { fail "no waiting line: $(cat "$work/host.out")"; return; }
  local hw; hw=$(window_of host) || { fail "no host window: $(cat "$work/host.out" "$work/host.err")"; return; }
  shot "$hw" host-waiting
  start joined --join="127.0.0.1:$join_port"
  wait_line joined "Joined 127.0.0.1:$join_port as player 2" 20 || { fail "no joined line: $(cat "$work/joined.out")"; return; }
  wait_line host "Player 2 joined from 127.0.0.1" 10 || fail "host's line: $(cat "$work/host.out")"
  local jw; jw=$(window_of joined) || { fail "no joining window: $(cat "$work/joined.err")"; return; }
  xdotool windowmove "$jw" 224 168
  sleep 2 # Enter passes only a turn older than a second
  hold_in "$hw" Return 0.8
  sleep 1
  "$@"
  xdotool windowfocus --sync "$jw"; xdotool keydown w
  sleep 1.5
  shot "$jw" joined-driving
  shot "$hw" host-driving
  wait_line host "Winner is: 1" 150 || fail "no result on the host: $(cat "$work/host.out")"
  xdotool keyup w
  wait_line joined "Winner is: 1" 20 || fail "no result on the joining side: $(cat "$work/joined.out")"
  wait_gone host 30 || fail "the host did not end"
  [ "$status" = 0 ] || fail "host's status $status"
  wait_gone joined 30 || fail "the joining side did not end"
  [ "$status" = 0 ] || fail "joining side's status $status"
  [ "$(tail -n1 "$work/host.out")" = "Winner is: 1" ] || fail "host's last line: $(tail -n1 "$work/host.out")"
  [ "$(tail -n1 "$work/joined.out")" = "Winner is: 1" ] || fail "joining side's last line: $(tail -n1 "$work/joined.out")"
  grep -q "OpenGL Error" "$work/host.err" "$work/joined.err" && fail "GL errors"
}

case_second_player_drowns() {
  local port; port=$("$tool" free-port)
  play_to_the_lake "$port" "$port" press_c_on_the_joining_side
  grep -q "Player 2: computer" "$work/joined.out" && fail "C acted on the joining side"
}
press_c_on_the_joining_side() { hold_in "$(window_of joined)" c 0.8; }

case_through_relay() {
  local port relay_port; port=$("$tool" free-port); relay_port=$("$tool" free-port)
  "$tool" relay "$relay_port" "$port" 100 0.05 400 23 >"$work/relay.out" 2>&1 &
  pids+=($!)
  wait_line relay ready 10 || { fail "no relay"; return; }
  play_to_the_lake "$port" "$relay_port"
}

spray_the_host() { "$tool" spray "$1" 3000 23; }
case_stray_datagrams() {
  local port; port=$("$tool" free-port)
  play_to_the_lake "$port" "$port" spray_the_host "$port"
}

case_host_lost() {
  local port; port=$("$tool" free-port)
  start host --host="$port"
  wait_line host "Waiting for player 2 on port $port" 20 || { fail "no waiting line"; return; }
  start joined --join="127.0.0.1:$port"
  wait_line joined "as player 2" 20 || { fail "not joined: $(cat "$work/joined.out")"; return; }
  window_of joined >/dev/null || { fail "no joining window"; return; }
  { kill -9 "$host_pid"; wait "$host_pid"; } 2>/dev/null
  wait_line joined "Connection to the host lost" 12 || fail "no lost line within 12 s: $(cat "$work/joined.out")"
  wait_gone joined 20 || fail "the joining side did not end"
  [ "$status" = 0 ] || fail "status $status"
  grep -q "Winner\|Draw" "$work/joined.out" && fail "a result line"
}

case_no_host() {
  local port; port=$("$tool" free-port)
  start joined --join="127.0.0.1:$port"
  wait_gone joined 20 || fail "still looking after 20 s"
  [ "$status" = 255 ] || fail "status $status"
  [ "$(cat "$work/joined.out")" = "Error on init: No game found at 127.0.0.1:$port" ] || fail "$(cat "$work/joined.out")"
}

case_port_taken() {
  local port; port=$("$tool" free-port)
  start host --host="$port"
  wait_line host "Waiting for player 2 on port $port" 20 || { fail "no waiting line"; return; }
  start second --host="$port"
  wait_gone second 30 || fail "the second host did not end"
  [ "$status" = 255 ] || fail "status $status"
  [ "$(cat "$work/second.out")" = "Error on init: Could not host on port $port" ] || fail "$(cat "$work/second.out")"
}

for current in "${cases[@]}"; do
  ok=1
  "case_$current"
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; wait "$p" 2>/dev/null; done
  pids=()
  [ $ok = 1 ] && { echo "ok [$current]"; passed=$((passed + 1)); }
done
echo "$passed passed, $failed failed"
[ "$failed" = 0 ]
