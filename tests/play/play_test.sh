#!/usr/bin/env bash
# Plays the real game under X: start and quit in every window mode, the
# function keys, three whole matches (one won by the computer), the decided
# match held on screen (and cut short with Escape or Enter), broken assets.
# Keys are held with xdotool (keydown, wait, keyup) because the game polls key
# state once per frame.
#
# usage: play_test.sh <path to brimvolley> <repository root> [case...]
set -uo pipefail

game=$(realpath "$1")
root=$(realpath "$2")
shift 2
cases=("$@")
[ ${#cases[@]} -eq 0 ] && cases=(window fullscreen fauto function_keys drown_first drown_second computer_wins victory_hold
  victory_escape victory_enter broken_assets screenshot)

passed=0
failed=0
source "$(dirname "${BASH_SOURCE[0]}")/game_under_x.sh"

run_dir="$root/build-play-run"
mkdir -p "$run_dir"

start_and_escape() { # start_and_escape <args...>
  start_game "$run_dir" "$@"
  local wid
  if ! wid=$(wait_window); then no_window; return; fi
  local title; title=$(xdotool getwindowname "$wid")
  [ "$title" = "Brimvolley 27.06.2014" ] || fail "window title is '$title'"
  sleep 1.5
  escape_and_wait 60 || fail "did not exit after Escape"
  [ "$status" = 0 ] || fail "exit status $status after Escape"
  grep -q "Winner is" "$out" && fail "printed a winner after Escape"
  no_gl_errors
}

case_window() { start_and_escape window; }
case_fullscreen() { start_and_escape; }
case_fauto() { start_and_escape fauto; }

# Holds <key> until the game has printed one more line (or <seconds> pass),
# so that a slow frame cannot miss the key and a fast one cannot repeat it.
press_for_line() { # press_for_line <key> <seconds>
  local before; before=$(wc -l <"$out")
  xdotool keydown "$1"
  for _ in $(seq 1 $(($2 * 20))); do
    [ "$(wc -l <"$out")" -gt "$before" ] && break
    sleep 0.05
  done
  xdotool keyup "$1"
  sleep 0.6 # let the half-second cooldown run out
}

case_function_keys() {
  start_game "$run_dir" window
  local wid
  wid=$(wait_window) || { no_window; return; }
  sleep 1
  local key title
  for key in F1 F2 F3 F3 F4 F4 F5 F5 F5 F6 F7 F8 F9 F9; do
    case "$key" in
      F6|F7) hold "$key" 0.2; sleep 0.6 ;; # they print nothing
      *) press_for_line "$key" 10 ;;
    esac
    if [ "$key" = F2 ]; then
      sleep 0.3
      title=$(xdotool getwindowname "$wid")
      case "$title" in
        "Brimvolley 27.06.2014 Frametime: "*" ms") ;;
        *) fail "title with the readout is '$title'" ;;
      esac
      press_for_line F2 10
      title=$(xdotool getwindowname "$wid")
      [ "$title" = "Brimvolley 27.06.2014" ] || fail "title after the readout is '$title'"
    fi
  done
  escape_and_wait 60 || fail "did not exit"
  local expected="No help
Frame time turned on
Frame time turned off
Wire frame turned on
Wire frame turned off
Texture quality is set to nearest
Texture quality is set to linear
MipMap is off
MipMap quality is set to nearest
MipMap quality is set to linear
Frustum culling is not implemented
Transparency turned off
Transparency turned on"
  [ "$(cat "$out")" = "$expected" ] || fail "messages were:
$(cat "$out")"
  no_gl_errors
}

case_drown_first() {
  start_game "$run_dir" window
  wait_window >/dev/null || { no_window; return; }
  sleep 1
  xdotool keydown w
  wait_output "Winner is: 2" 90 || fail "no winner line; stdout: $(cat "$out")"
  xdotool keyup w
  wait_exit 60 || fail "did not exit after the match"
  [ "$status" = 0 ] || fail "exit status $status"
  [ "$(tail -n1 "$out")" = "Winner is: 2" ] || fail "last line: $(tail -n1 "$out")"
  no_gl_errors
}

case_drown_second() {
  start_game "$run_dir" window
  local wid
  wid=$(wait_window) || { no_window; return; }
  wait_drawn "$wid" || { fail "the window never showed a drawn frame"; return; }
  sleep 2 # Enter only passes a turn that is more than a second old
  # Long enough for a slow frame to see it, shorter than the second of the
  # next turn after which Enter would pass the turn back.
  hold Return 0.8
  sleep 0.5
  xdotool keydown w
  wait_output "Winner is: 1" 90 || fail "no winner line; stdout: $(cat "$out")"
  xdotool keyup w
  wait_exit 60 || fail "did not exit after the match"
  [ "$status" = 0 ] || fail "exit status $status"
  no_gl_errors
}

now() { date +%s.%N; }
elapsed() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", b - a }'; } # elapsed <from> <to>

# Waits until window <wid> shows the winner's line in the middle of the
# picture (a band of the winner's yellow across the centre), up to <seconds>.
# The match was decided between `unseen_at` (when the last picture without
# the line was asked for) and `seen_at` (when the first one with it arrived).
wait_winner_shown() { # wait_winner_shown <wid> <seconds>
  local count started end
  end=$(awk -v t="$(now)" -v s="$2" 'BEGIN { printf "%.3f", t + s }')
  unseen_at=$(now)
  while awk -v t="$(now)" -v e="$end" 'BEGIN { exit !(t < e) }'; do
    started=$(now)
    count=$(timeout 10 import -window "$1" miff:- 2>/dev/null |
      convert - -crop 400x30+200+285 +repage -depth 8 txt:- 2>/dev/null |
      awk -F'[(),]' 'NR > 1 && $3 > 204 && $4 > 166 && $5 < 102 { n++ } END { print n + 0 }')
    if [ "${count:-0}" -gt 500 ]; then seen_at=$(now); return 0; fi
    unseen_at=$started
    kill -0 "$pid" 2>/dev/null || return 1
  done
  return 1
}

# Drives the first tank into the lake until the match is decided and shown.
drown_first_and_watch() {
  local wid
  wid=$(wait_window) || { no_window; return 1; }
  wait_drawn "$wid" || { fail "the window never showed a drawn frame"; return 1; }
  xdotool keydown w
  if ! wait_winner_shown "$wid" 90; then
    xdotool keyup w
    fail "the winner's line never showed; stdout: $(cat "$out")"
    return 1
  fi
  xdotool keyup w
  grep -q "Winner is" "$out" && { fail "the winner line was printed while the match was still on screen"; return 1; }
  return 0
}

# The decided match stays 3 s, then the line and status 0.
case_victory_hold() {
  start_game "$run_dir" window
  drown_first_and_watch || return
  wait_exit 30 || { fail "did not exit after the match"; return; }
  local gone_at; gone_at=$(now)
  local most least
  most=$(elapsed "$unseen_at" "$gone_at")
  least=$(elapsed "$seen_at" "$gone_at")
  # At least 3 s after the decision (a frame's rounding aside), and not much
  # more than that plus the tear-down.
  awk -v m="$most" -v l="$least" 'BEGIN { exit !(m >= 2.9 && l <= 4.5) }' ||
    fail "the window went between ${least} s and ${most} s after the decision"
  [ "$status" = 0 ] || fail "exit status $status"
  [ "$(cat "$out")" = "Winner is: 2" ] || fail "stdout: $(cat "$out")"
  no_gl_errors
}

# Escape or Enter during the hold ends it at once, the line still printed.
victory_cut_short() { # victory_cut_short <key>
  start_game "$run_dir" window
  drown_first_and_watch || return
  xdotool keydown "$1"
  wait_exit 10; local exited=$?
  xdotool keyup "$1"
  [ $exited = 0 ] || { fail "did not exit after $1"; return; }
  local most; most=$(elapsed "$unseen_at" "$(now)")
  awk -v m="$most" 'BEGIN { exit !(m < 2.8) }' || fail "$1 did not cut the hold short: gone ${most} s after the decision at most"
  [ "$status" = 0 ] || fail "exit status $status"
  [ "$(cat "$out")" = "Winner is: 2" ] || fail "stdout: $(cat "$out")"
  no_gl_errors
}

case_victory_escape() { victory_cut_short Escape; }
case_victory_enter() { victory_cut_short Return; }

# C hands player 2 to the computer, easy first, then normal, then hard; the
# person then holds Enter for good, which passes each of player 1's turns
# after its first second and does nothing to the computer's turns. The
# computer wins.
case_computer_wins() {
  start_game "$run_dir" window
  local wid
  wid=$(wait_window) || { no_window; return; }
  wait_drawn "$wid" || { fail "the window never showed a drawn frame"; return; }
  sleep 1 # the switch keys act from the first half second on
  press_for_line c 10
  [ "$(cat "$out")" = "Player 2: computer (easy)" ] || fail "after C: '$(cat "$out")'"
  press_for_line c 10
  press_for_line c 10
  local levels="Player 2: computer (easy)
Player 2: computer (normal)
Player 2: computer (hard)"
  [ "$(cat "$out")" = "$levels" ] || fail "after C three times: '$(cat "$out")'"
  xdotool keydown Return
  wait_output "Winner is: 2" 300 || fail "no winner line; stdout: $(cat "$out")"
  xdotool keyup Return
  wait_exit 60 || fail "did not exit after the match"
  [ "$status" = 0 ] || fail "exit status $status"
  [ "$(cat "$out")" = "$levels
Winner is: 2" ] || fail "stdout: $(cat "$out")"
  no_gl_errors
}

case_screenshot() {
  start_game "$run_dir" window
  local wid
  wid=$(wait_window) || { no_window; return; }
  sleep 3
  local shot="$work/shot.png"
  import -window "$wid" "$shot" 2>/dev/null || fail "no screenshot"
  local spread
  spread=$(convert "$shot" -colorspace Gray -format "%[fx:standard_deviation]" info: 2>/dev/null)
  awk -v s="${spread:-0}" 'BEGIN { exit !(s > 0.02) }' || fail "the first frames look uniform (deviation ${spread:-none})"
  [ -n "${SCREENSHOT_OUT:-}" ] && cp "$shot" "$SCREENSHOT_OUT"
  escape_and_wait 60
  no_gl_errors
}

# A copy of the assets with one file replaced; the game runs from layout/run.
broken_layout() { # broken_layout <relative path> <content file or "missing">
  local layout="$work/layout"
  rm -rf "$layout"; mkdir -p "$layout/run"
  cp -r "$root/shader" "$root/texture" "$root/sound" "$layout/"
  if [ "$2" = missing ]; then rm -f "$layout/$1"; else cp "$2" "$layout/$1"; fi
  echo "$layout/run"
}

case_broken_assets() {
  local garbage="$work/garbage"; head -c 4096 /dev/urandom >"$garbage"
  local empty="$work/empty"; : >"$empty"
  local grey="$work/grey8.bmp"
  # an 8-bit map where a 24-bit texture belongs
  cp "$root/texture/heightmap.bmp" "$grey"
  local table=(
    "shader/generic.frag|missing|Error on init: Could not open file"
    "shader/shadow.vert|$garbage|Error on init: Shader not compiled."
    "texture/Sun.bmp|missing|Error on init: File not found"
    "texture/water.bmp|$grey|Error on init: Currently only BGR images are supported for textures"
    "texture/water.bmp|$empty|Error on init: Bitmap header is truncated"
    "texture/heightmap.bmp|$root/texture/Sun.bmp|Error on init: Only 8bit images supported for terrain"
    "texture/watermap.bmp|$garbage|Error on init: "
    "texture/Tiger/body.obj|missing|Error on init: "
    "texture/Tiger/turret.obj|$empty|Error on init: "
  )
  local row file content message dir
  for row in "${table[@]}"; do
    IFS='|' read -r file content message <<<"$row"
    dir=$(broken_layout "$file" "$content")
    start_game "$dir" window
    wait_exit 30 || { fail "$file: still running"; continue; }
    [ "$status" = 255 ] || fail "$file: exit status $status"
    grep -qF -- "$message" "$out" || fail "$file: stdout was '$(cat "$out")', expected '$message'"
    [ "$(grep -c "Error on init: " "$out")" = 1 ] || fail "$file: not exactly one init error line"
    no_gl_errors
  done
}

run_cases "${cases[@]}"
