#!/usr/bin/env bash
# Listens to the real game under X. OpenAL Soft's wave-file output (chosen by
# a config file named in ALSOFT_CONF) writes what the game plays into a WAV
# file in real time, from the moment the game opens its audio device. While
# the game runs, the file's growing size tells where in the recording "now"
# is: each key press is marked that way, so a slow start or a slow frame
# moves the marks along with the sound. After the game has gone, sox measures
# the level between the marks:
# - recording: silence while the game is idle, the engine only while W is
#   held (and silence again once its fade is over), a loud burst right after
#   the shell is launched, louder than the charging tone before it;
# - fanfare: the first tank drowns; in the seconds the decided match stays on
#   screen the fanfare plays, after the bubbles have faded, and is over by the
#   end;
# - no_device: without any audio device the game starts, plays and ends as
#   usual and says so in exactly one line on standard error;
# - quiet_backend: a backend that fails to open (ALSA with a device that does
#   not exist) leaves that one line only, unless ALSOFT_LOGLEVEL asks for the
#   libraries' own log.
#
# usage: sound_test.sh <path to brimvolley> <repository root> [case...]
set -uo pipefail

game=$(realpath "$1")
root=$(realpath "$2")
shift 2
cases=("$@")
[ ${#cases[@]} -eq 0 ] && cases=(recording fanfare no_device quiet_backend)

passed=0
failed=0
source "$(dirname "${BASH_SOURCE[0]}")/game_under_x.sh"

# The driver list in the environment would override each case's own choice.
unset ALSOFT_DRIVERS ALSOFT_CONF ALSOFT_LOGLEVEL

run_dir="$root/build-play-run"
mkdir -p "$run_dir"

# Levels (full scale 1) and the time the engine takes to fall silent.
Silent=0.001        # RMS at most: nothing is heard
EngineHeard=0.005   # RMS at least while the tank drives
LoudBurst=0.1       # peak at least right after the launch
BurstOverCharge=2   # the launch's peak over the charging tone's, at least
EngineFadeOut=1.5   # seconds after W is released (the engine fades in 0.6 s,
                    # after a frame that may take 0.3 s on a loaded machine)
LaunchWindow=1.0    # seconds after Space is released, in which the burst comes
FanfareHeard=0.02   # RMS at least while the fanfare plays (about 0.11 at full)

recording="$work/recording.wav"

# Where the recording stands now, as the bytes written so far.
mark() { stat -c %s "$recording" 2>/dev/null || echo 0; }

# Seconds into the recording for a mark, once the game has closed the file.
at() { # at <mark> [offset seconds]
  awk -v m="$1" -v o="${2:-0}" -v h="$header" -v r="$byte_rate" 'BEGIN { printf "%.3f", (m - h) / r + o }'
}

# "RMS peak" of the recording between two times in seconds.
level() { # level <from> <to>
  local length; length=$(awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", b - a }')
  sox "$recording" -n trim "$1" "$length" stat 2>&1 |
    awk '/^RMS +amplitude/ { r = $3 } /^Maximum amplitude/ { m = $3 } END { print r + 0, m + 0 }'
}

check() { # check <what> <awk condition on r (RMS) and p (peak)> <from> <to>
  local r p
  read -r r p <<<"$(level "$3" "$4")"
  echo "  $1: RMS $r, peak $p (${3} s to ${4} s)"
  awk -v r="$r" -v p="$p" "BEGIN { exit !($2) }" || fail "$1: RMS $r, peak $p from ${3} s to ${4} s"
}

# Starts the game in a window with its sound going into "$recording".
start_recorded_game() {
  local conf="$work/wave.conf"
  printf '[general]\ndrivers=wave\n[wave]\nfile=%s\n' "$recording" >"$conf"
  rm -f "$recording"
  ALSOFT_CONF=$conf start_game "$run_dir" window
}

# Reads the finished recording's format into byte_rate and header and sets
# `size`; false when it cannot be read.
read_recording_format() {
  [ -s "$recording" ] || { fail "nothing was recorded"; return 1; }
  local rate channels bits samples
  rate=$(soxi -r "$recording" 2>/dev/null); channels=$(soxi -c "$recording" 2>/dev/null)
  bits=$(soxi -b "$recording" 2>/dev/null); samples=$(soxi -s "$recording" 2>/dev/null)
  size=$(stat -c %s "$recording")
  byte_rate=$((rate * channels * bits / 8))
  header=$((size - samples * channels * bits / 8))
  [ "$byte_rate" -gt 0 ] && [ "$header" -ge 0 ] || { fail "cannot read the recording's format"; return 1; }
  echo "  recorded $(at "$size") s at $rate Hz, $channels channels, $bits bits"
}

case_recording() {
  start_recorded_game
  local wid
  wid=$(wait_window) || { no_window; return; }
  wait_drawn "$wid" || { fail "the window never showed a drawn frame"; return; }

  local idle_from idle_to w_down w_up engine_over charge_from space_up
  idle_from=$(mark)
  sleep 2
  idle_to=$(mark)
  # W for 1.2 s: the first tank stops short of the lake 1.7 units ahead.
  w_down=$(mark)
  xdotool keydown w; sleep 1.2
  w_up=$(mark)
  xdotool keyup w; sleep 2.5
  engine_over=$(mark)
  charge_from=$(mark)
  xdotool keydown space; sleep 0.6
  space_up=$(mark)
  xdotool keyup space; sleep 2
  escape_and_wait 60 || { fail "did not exit after Escape"; return; }
  [ "$status" = 0 ] || fail "exit status $status after Escape"
  seed_line_once
  game_errors >"$work/errors"
  [ -s "$work/errors" ] && fail "standard error: $(head -c 2000 "$work/errors")"
  read_recording_format || return

  # Generous margins: a key reaches the game within a frame or two, and the
  # file may lag the game by a few tenths of a second when the machine is
  # busy (sound mixed later lands after a mark, never before it).
  check "idle" "r <= $Silent && p <= 10 * $Silent" "$(at "$idle_from" 0.2)" "$(at "$idle_to")"
  check "W held" "r >= $EngineHeard" "$(at "$w_down" 0.4)" "$(at "$w_up")"
  check "W released" "r <= $Silent && p <= 10 * $Silent" "$(at "$w_up" "$EngineFadeOut")" "$(at "$engine_over")"
  local charge charge_peak
  charge=$(level "$(at "$charge_from" 0.2)" "$(at "$space_up")")
  charge_peak=${charge#* }
  echo "  charging: RMS ${charge% *}, peak $charge_peak"
  check "launch" "p >= $LoudBurst && p >= $BurstOverCharge * $charge_peak" "$(at "$space_up")" \
    "$(at "$space_up" "$LaunchWindow")"
  no_gl_errors
}

# The decided match stays on screen for 3 s and the recording ends when the
# game closes its device, so the fanfare (2.6 s, started by the deciding
# frame) fills the recording's last seconds but one. The bubbles of the
# drowning tank fade within 0.5 s of the decision, so from 2.2 s before the
# end only the fanfare can be heard, and its last notes end before the file.
case_fanfare() {
  start_recorded_game
  local wid
  wid=$(wait_window) || { no_window; return; }
  wait_drawn "$wid" || { fail "the window never showed a drawn frame"; return; }
  # The decided match stands still, so the held key drives nothing more.
  xdotool keydown w
  wait_exit 90; local exited=$?
  xdotool keyup w
  [ $exited = 0 ] || { fail "the match did not end"; return; }
  [ "$status" = 0 ] || fail "exit status $status"
  [ "$(cat "$out")" = "Winner is: 2" ] || fail "stdout: $(cat "$out")"
  seed_line_once
  game_errors >"$work/errors"
  [ -s "$work/errors" ] && fail "standard error: $(head -c 2000 "$work/errors")"
  read_recording_format || return
  check "fanfare" "r >= $FanfareHeard" "$(at "$size" -2.2)" "$(at "$size" -1.0)"
  no_gl_errors
}

# Starts the game with the given environment, lets it draw and play (a tank
# drives, a shot is charged and fired), ends it with Escape and checks the
# status; stderr is then in "$err".
play_briefly() { # play_briefly <VAR=value...>
  local setting
  for setting in "$@"; do export "$setting"; done
  start_game "$run_dir" window
  for setting in "$@"; do unset "${setting%%=*}"; done
  local wid
  wid=$(wait_window) || { no_window; return 1; }
  wait_drawn "$wid" || { fail "the window never showed a drawn frame"; return 1; }
  hold w 0.5
  hold space 0.3
  sleep 1
  escape_and_wait 60 || { fail "did not exit after Escape"; return 1; }
  [ "$status" = 0 ] || fail "exit status $status after Escape"
  seed_line_once
  no_gl_errors
}

NoDeviceLine="Sound: no audio device, playing silently"

case_no_device() {
  play_briefly ALSOFT_DRIVERS=no-such-backend || return
  [ "$(game_errors)" = "$NoDeviceLine" ] || fail "standard error was: $(head -c 2000 "$err")"
  [ -s "$out" ] && fail "standard output: $(head -c 2000 "$out")"
}

case_quiet_backend() {
  local conf="$work/alsa.conf"
  printf '[general]\ndrivers=alsa\n[alsa]\ndevice=no-such-pcm\n' >"$conf"
  play_briefly ALSOFT_CONF="$conf" || return
  [ "$(game_errors)" = "$NoDeviceLine" ] || fail "standard error was: $(head -c 2000 "$err")"

  play_briefly ALSOFT_CONF="$conf" ALSOFT_LOGLEVEL=1 || return
  [ "$(game_errors | tail -n1)" = "$NoDeviceLine" ] || fail "last line on standard error: $(tail -n1 "$err")"
  grep -q "no-such-pcm" "$err" || fail "the libraries' own log is missing: $(head -c 2000 "$err")"
}

run_cases "${cases[@]}"
