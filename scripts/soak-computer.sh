#!/usr/bin/env bash
# Lets the computer play itself in the real game for a while (default 30
# minutes of wall-clock time) under X (a private Xvfb when there is no
# display), and watches the process: resident memory and the frame time (the
# F2 readout in the window title) every few seconds. Each match ends the game,
# so a new one is started until the time is up. Not part of the tests.
#
# usage: soak-computer.sh [minutes] [output folder]
# Prints a summary; the samples go to <output folder>/samples.tsv (default
# build-soak/), each game's console output to game-N.out and game-N.err.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
minutes=${1:-30}
out=$(realpath -m "${2:-$root/build-soak}")
bash "$root/scripts/build.sh" brimvolley >/dev/null
mkdir -p "$out" "$root/build-soak-run"

bash "$root/scripts/with-display.sh" bash -s "$root" "$minutes" "$out" <<'SOAK'
set -uo pipefail
root=$1 minutes=$2 out=$3
game="$root/build/brimvolley"
interval=5
end=$(( $(date +%s) + minutes * 60 ))
samples="$out/samples.tsv"
echo -e "game\tseconds\trss_kib\tframe_ms" >"$samples"
pid=""
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null' EXIT

# Holds <key> until the game has printed one more line (or 10 s pass).
press_for_line() { # press_for_line <key> <file>
  local before; before=$(wc -l <"$2")
  xdotool keydown "$1"
  for _ in $(seq 1 200); do
    [ "$(wc -l <"$2")" -gt "$before" ] && break
    sleep 0.05
  done
  xdotool keyup "$1"
  sleep 0.6 # the half-second repeat rule
}

games=0 matches=0 frames=0
while [ "$(date +%s)" -lt "$end" ]; do
  games=$((games + 1))
  gout="$out/game-$games.out" gerr="$out/game-$games.err"
  (cd "$root/build-soak-run" && exec "$game" window) >"$gout" 2>"$gerr" &
  pid=$!
  wid=""
  for _ in $(seq 1 300); do
    wid=$(xdotool search --onlyvisible --name '^Brimvolley' 2>/dev/null | head -n1) && [ -n "$wid" ] && break
    sleep 0.1
  done
  [ -n "$wid" ] || { echo "game $games: no window"; break; }
  sleep 2
  xdotool keydown F2; sleep 0.3; xdotool keyup F2; sleep 0.6 # the frame time in the title
  press_for_line x "$gout"
  press_for_line c "$gout"
  started=$(date +%s)
  while kill -0 "$pid" 2>/dev/null; do
    now=$(date +%s)
    if [ "$now" -ge "$end" ]; then
      xdotool keydown Escape; sleep 1; xdotool keyup Escape
      break
    fi
    rss=$(awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status" 2>/dev/null)
    title=$(xdotool getwindowname "$wid" 2>/dev/null)
    ms=$(sed -n 's/.*Frametime: \([0-9.e+-]*\) ms.*/\1/p' <<<"$title")
    if [ -n "$rss" ] && [ -n "$ms" ]; then
      echo -e "$games\t$((now - started))\t$rss\t$ms" >>"$samples"
      frames=$(awk -v f="$frames" -v i="$interval" -v ms="$ms" 'BEGIN { printf "%d", f + i * 1000 / ms }')
    fi
    sleep "$interval"
  done
  wait "$pid" 2>/dev/null
  pid=""
  grep -q "^Winner is: \|^Draw: " "$gout" && matches=$((matches + 1))
done

echo "games started: $games, matches played to the end: $matches"
echo "frames (estimated from the sampled frame times): $frames"
awk -F'\t' 'NR > 1 {
    if (!($1 in first)) { first[$1] = $3; order[++n] = $1 }
    last[$1] = $3; sum += $4; count++; if ($4 > worst) worst = $4
    if (min == "" || $3 < min) min = $3; if ($3 > max) max = $3
  }
  END {
    for (k = 1; k <= n; k++) g = g sprintf(" %d:%d->%d", order[k], first[order[k]] / 1024, last[order[k]] / 1024)
    printf "resident memory per game, MiB at its first and last sample:%s\n", g
    printf "resident memory over all samples: %.1f to %.1f MiB\n", min / 1024, max / 1024
    printf "frame time: mean %.1f ms, worst sample %.1f ms, %d samples\n", sum / count, worst, count
  }' "$out/samples.tsv"
echo "lines on standard error:"
cat "$out"/game-*.err | sort | uniq -c || true
echo "last lines on standard output:"
for f in "$out"/game-*.out; do tail -n1 "$f"; done | sort | uniq -c
SOAK
