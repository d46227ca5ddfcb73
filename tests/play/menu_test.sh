#!/usr/bin/env bash
# Plays the real game from its title menu under X (brimvolley --menu window):
# each way to play reaches its match, a decided match shows the result screen
# and Play again starts the next one (the other player starts), the pause
# menu's Give up, the computer beating a passive player, host and join in two
# processes with the address typed into the join field, a setting kept.
# Menu keys are tapped (the menu hears them through GLFW's callbacks); keys of
# play are held, because the game polls them once per frame.
#
# usage: menu_test.sh <brimvolley> <udp_relay> <repository root> [case...]
# SHOTS=DIR keeps screenshots there.
#
# Everything stays on 127.0.0.1. The hosts bind every address of the machine,
# so where it can (as root) the script runs itself in a network namespace of
# its own with nothing but its loopback; the join screen's search for games
# asks 127.255.255.255 only (BRIMVOLLEY_DISCOVERY_TARGETS).
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/windows_under_x.sh"
run_in_private_network "$0" "$@"

begin_games "$@"
[ ${#cases[@]} -eq 0 ] && cases=(two_players_play_again pause_give_up computer_beats_passive_player
  host_and_join_play_again join_from_the_list setting_kept)
export BRIMVOLLEY_DISCOVERY_TARGETS=127.255.255.255

# start <name> [home]: the game's title menu in a window, output in
# $work/<name>.out and .err; its settings in a folder of its own (or <home>).
start() {
  local name=$1 home=${2:-$work/home-$1}
  mkdir -p "$home"
  (cd "$root/scripts" && HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_STATE_HOME="$home/state" \
    exec "$game" --menu window) >"$work/$name.out" 2>"$work/$name.err" &
  pids+=($!)
  eval "${name}_pid=$!"
}

# tap <wid> <key...>: menu keys, one after the other
tap() {
  local wid=$1; shift
  xdotool windowfocus --sync "$wid"
  for key in "$@"; do xdotool key "$key"; sleep 0.15; done
}

type_in() { # type_in <wid> <text>
  xdotool windowfocus --sync "$1"; xdotool type --delay 60 "$2"
}

# quit_from_result <name> <wid>: Quit is the last item of the result screen
# (Up wraps round to it); the game ends with status 0.
quit_from_result() {
  tap "$2" Up Return
  wait_gone "$1" 20 || fail "$1 did not end after Quit"
  [ "$status" = 0 ] || fail "$1 ended with status $status"
}

# The hot-seat match: player 1 drives into the lake, player 2 wins; after the
# hold the result screen's Play again starts the next match with player 2,
# who drives into the lake in turn.
case_two_players_play_again() {
  start solo
  local wid; wid=$(window_of solo) || { fail "no window"; return; }
  sleep 0.5
  [ -s "$work/solo.out" ] && fail "the title menu printed: $(head -c 300 "$work/solo.out")"
  tap "$wid" Return # Two players
  hold_in "$wid" w 4
  wait_line solo "Winner is: 2" 30 || { fail "player 2 did not win: $(cat "$work/solo.out")"; return; }
  sleep 1
  shot "$wid" result
  tap "$wid" Return # Play again
  sleep 1
  hold_in "$wid" w 4 # player 2's turn first now
  wait_line solo "Winner is: 1" 30 || { fail "the second match did not start with player 2: $(cat "$work/solo.out")"; return; }
  sleep 1
  [ "$(cat "$work/solo.out")" = $'Winner is: 2\nWinner is: 1' ] || fail "printed: $(cat "$work/solo.out")"
  quit_from_result solo "$wid"
}

# Escape opens the pause menu; Give up goes back to the title menu without a
# result line; Quit (Escape selects it on the title menu) ends the game.
case_pause_give_up() {
  start pause
  local wid; wid=$(window_of pause) || { fail "no window"; return; }
  tap "$wid" Return
  hold_in "$wid" w 1
  tap "$wid" Escape Down Return # pause menu: Give up
  sleep 1
  shot "$wid" menu-again
  tap "$wid" Escape Return # Escape selects Quit on the title menu
  wait_gone pause 20 || fail "did not end after Quit"
  [ "$status" = 0 ] || fail "ended with status $status"
  [ -s "$work/pause.out" ] && fail "printed: $(head -c 300 "$work/pause.out")"
}

# Against the computer at the hard level, the person as player 1 passes every
# turn with Enter: the computer (player 2) wins by its shots.
case_computer_beats_passive_player() {
  start computer
  local wid; wid=$(window_of computer) || { fail "no window"; return; }
  tap "$wid" Down Return Right Down Down Return # level hard, Start (the person plays player 1)
  for _ in $(seq 1 120); do
    grep -qF "Winner is" "$work/computer.out" && break
    hold_in "$wid" Return 0.3
    sleep 1.5
  done
  wait_line computer "Winner is: 2" 10 || fail "the computer did not win: $(cat "$work/computer.out")"
  grep -qF "computer (" "$work/computer.out" && fail "seating the computer printed: $(cat "$work/computer.out")"
  kill "$(pid_of computer)" 2>/dev/null
}

# Host and join through the menus, the address typed into the join field;
# the host's Play again starts the next match for the same player 2, who
# starts it; both sides print both results.
case_host_and_join_play_again() {
  local port; port=$("$tool" free-port)
  local hw jw
  # One window after the other, the first moved aside: a window under
  # another shows nothing of its own to the drawn-frame check.
  start host
  hw=$(window_of host) || { fail "no host window"; return; }
  xdotool windowmove "$hw" 810 0
  start join
  jw=$(window_of join) || { fail "no join window"; return; }
  tap "$hw" Down Down Return BackSpace BackSpace BackSpace BackSpace BackSpace
  type_in "$hw" "$port"
  tap "$hw" Return
  wait_line host "Waiting for player 2 on port $port" 10 || { fail "not hosting: $(cat "$work/host.out" "$work/host.err")"; return; }
  shot "$hw" waiting
  tap "$jw" Down Down Down Return
  type_in "$jw" "127.0.0.1:$port"
  tap "$jw" Return
  wait_line join "Joined 127.0.0.1:$port as player 2" 15 || { fail "not joined: $(cat "$work/join.out" "$work/join.err")"; return; }
  wait_line host "Player 2 joined from 127.0.0.1" 5 || fail "the host did not seat player 2"
  sleep 1
  hold_in "$hw" w 4
  wait_line host "Winner is: 2" 30 || { fail "no result on the host: $(cat "$work/host.out")"; return; }
  wait_line join "Winner is: 2" 10 || fail "no result on the joining side: $(cat "$work/join.out")"
  sleep 1
  shot "$jw" waiting-for-host
  tap "$hw" Return # Play again
  sleep 2
  shot "$jw" second-match
  hold_in "$jw" w 4 # player 2 starts the second match
  wait_line host "Winner is: 1" 30 || { fail "the second match did not run: $(cat "$work/host.out")"; return; }
  wait_line join "Winner is: 1" 10 || fail "the joining side missed the second result: $(cat "$work/join.out")"
  [ "$(grep -cF Joined "$work/join.out")" = 1 ] || fail "the joining side connected again"
  quit_from_result host "$hw"
  wait_line join "Connection to the host lost" 15 || fail "the joining side did not see the host go"
}

# The join screen lists the game that a host on this machine answers with
# (the search asks 127.255.255.255 on the settings' port, the same port
# for both); choosing it joins as player 2.
case_join_from_the_list() {
  local port; port=$("$tool" free-port)
  local home
  for home in "$work/home-lhost" "$work/home-ljoin"; do
    mkdir -p "$home/config/brimvolley"
    printf 'port = %s\n\n[players]\nplayer1_name = "Hosting Anna"\n' "$port" >"$home/config/brimvolley/settings.toml"
  done
  local hw jw
  start lhost "$work/home-lhost"
  hw=$(window_of lhost) || { fail "no host window"; return; }
  xdotool windowmove "$hw" 810 0
  tap "$hw" Down Down Return Return # Host on the settings' port
  wait_line lhost "Waiting for player 2 on port $port" 10 || { fail "not hosting: $(cat "$work/lhost.out" "$work/lhost.err")"; return; }
  start ljoin "$work/home-ljoin"
  jw=$(window_of ljoin) || { fail "no join window"; return; }
  tap "$jw" Down Down Down Return
  sleep 3 # a query every half second; the list keeps the address field selected
  shot "$jw" games-found
  tap "$jw" Up Return
  wait_line ljoin "Joined 127.0.0.1:$port as player 2" 15 || fail "the listed game was not joined: $(cat "$work/ljoin.out" "$work/ljoin.err")"
  wait_line lhost "Player 2 joined from 127.0.0.1" 5 || fail "the host did not seat player 2"
}

# A name typed on the settings screen is in the settings file when the game
# has ended, and the next start reads it without complaint.
case_setting_kept() {
  local home=$work/home-kept
  start kept "$home"
  local wid; wid=$(window_of kept) || { fail "no window"; return; }
  tap "$wid" Down Down Down Down Down Return Down Down Down
  type_in "$wid" "Anna"
  tap "$wid" Escape Escape Return
  wait_gone kept 20 || fail "did not end"
  grep -q 'Anna' "$home/config/brimvolley/settings.toml" 2>/dev/null || fail "the name is not in the settings file"
  start again "$home"
  window_of again >/dev/null || fail "no window on the second start"
  [ -s "$work/again.err" ] && grep -q "settings" "$work/again.err" && fail "the kept file was refused: $(cat "$work/again.err")"
  kill "$(pid_of again)" 2>/dev/null
}

for current in "${cases[@]}"; do
  ok=1
  "case_$current"
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; wait "$p" 2>/dev/null; done
  pids=()
  if [ $ok = 1 ]; then echo "ok [$current]"; passed=$((passed + 1)); fi
done
echo "$passed passed, $failed failed"
[ "$failed" = 0 ]
