#!/usr/bin/env bash
# Plays the real game from a copy of its program folder inside a display of
# its own, from the keyboard through xdotool, and checks what the player sees
# (regions of screenshots) and what the game writes: menu, match, pause, help
# and hint, quit to the menu, the high-score table, and a match with a human
# side that ends in the name entry whose name reaches the table and its file.
set -euo pipefail
program_dir="$1"
if [ -z "${2:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1024x768x24" bash "$0" "$program_dir" play
fi

work=$(mktemp -d)
pid=""
cleanup() {
  if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
cp -r "$program_dir" "$work/tolvo"
cd "$work/tolvo"
rm -f log.txt data/highscore.data
# The shipped settings in a window of the display's size; no sound card here.
export TOLVO_ERROR_BOXES=0 ASAN_OPTIONS=detect_leaks=0 ALSOFT_DRIVERS=null

fail() {
  echo "FAIL: $*"
  if [ -n "${wid:-}" ] && import -window "$wid" "${TMPDIR:-/tmp}/tolvo-e2e-fail.png" 2>/dev/null; then
    echo "(the window at that moment: ${TMPDIR:-/tmp}/tolvo-e2e-fail.png)"
  fi
  echo "--- log.txt"
  head -c 6000 log.txt 2>/dev/null || true
  exit 1
}

./tolvo &
pid=$!
wid=$(timeout 60 xdotool search --sync --onlyvisible --name '^Tolvo$' | head -n 1) || fail "no window"
xdotool windowfocus --sync "$wid" || true

# A key is held long enough for a slow frame of the sanitized build to see
# it (0.8 seconds unless told). Keys the menu repeats, and Escape, whose key
# repeat would reach the name entry, are held shorter.
key() {
  xdotool keydown --window "$wid" "$1"
  sleep "${2:-0.8}"
  xdotool keyup --window "$wid" "$1"
  sleep 1
}

# Lit pixels (brighter than a quarter) in a rectangle of the 640 x 480 screen
# the game draws on; the window is 1024 x 768.
lit() {
  local x=$(($1 * 8 / 5)) y=$(($2 * 8 / 5)) w=$((($3 - $1) * 8 / 5)) h=$((($4 - $2) * 8 / 5))
  import -window "$wid" "$work/shot.png"
  convert "$work/shot.png" -crop "${w}x${h}+${x}+${y}" +repage -colorspace gray -threshold 25% \
    -format '%[fx:round(mean*w*h)]' info:
}
# Pictures change a frame or more after a key, and a loaded machine draws
# slowly: what must show is waited for, up to 20 seconds.
expect_lit() { # name min x0 y0 x1 y1
  local n tries=0
  while n=$(lit "$3" "$4" "$5" "$6"); [ "$n" -lt "$2" ]; do
    tries=$((tries + 1))
    [ "$tries" -lt 40 ] || fail "$1: $n lit pixels in ($3, $4)-($5, $6), want at least $2"
    sleep 0.5
  done
}
expect_dark() { # name x0 y0 x1 y1
  local n tries=0
  while n=$(lit "$2" "$3" "$4" "$5"); [ "$n" -ne 0 ]; do
    tries=$((tries + 1))
    [ "$tries" -lt 10 ] || fail "$1: $n lit pixels in ($2, $3)-($4, $5), want none"
    sleep 0.5
  done
}

# Moves the menu marker to entry n (0 "Start Game" ... 5 "Quit") one short
# press at a time, looking where it stands after each.
select_entry() {
  local target=$1 tries=0 at
  while :; do
    at=-1
    for i in 0 1 2 3 4 5; do
      if [ "$(lit 212 $((312 + 25 * i)) 230 $((328 + 25 * i)))" -gt 10 ]; then at=$i; fi
    done
    [ "$at" -eq "$target" ] && return 0
    tries=$((tries + 1))
    [ "$tries" -lt 12 ] || fail "menu marker at $at, wanted $target"
    if [ "$at" -ge 0 ] && [ "$at" -gt "$target" ]; then key Up 0.3; elif [ "$at" -ge 0 ]; then key Down 0.3; else sleep 0.5; fi
  done
}

sleep 4
# The menu: its entries beside the marker; no board rail.
expect_lit "menu" 200 240 310 360 330
expect_dark "menu has no board" 40 62 600 74

key Return
sleep 1
expect_lit "match: the board's top rail" 800 40 62 600 74
expect_lit "match: the score" 20 300 20 340 40

key p
expect_lit "paused" 400 170 225 470 255
key F1
expect_lit "help: the button layout" 300 100 40 240 60
expect_dark "help: no board" 40 62 600 74
key F1
expect_lit "back from help, still paused" 400 170 225 470 255
key F5
expect_lit "hint: the icons" 300 100 145 140 435
key F5
expect_lit "back from hint, still paused" 400 170 225 470 255
key p
sleep 1
expect_lit "unpaused: the match goes on" 800 40 62 600 74

# Quit with only the computer playing: back to the menu, where the marker
# stands on "Quit".
key Escape 0.5
sleep 1
expect_lit "menu after the match" 200 240 310 360 330

# The high-score table from the menu, and back.
select_entry 2
key Return
expect_lit "high-score title" 300 200 40 440 80
import -window "$wid" "$work/table_before.png"
key Escape 0.5
expect_lit "menu after the table" 200 240 310 360 330

# A match with a human on the left: quitting it asks for the name.
select_entry 0
key Return
key w
key w
key Escape 0.5
expect_lit "name entry title" 300 160 105 480 135
xdotool type --window "$wid" --delay 250 "ACE"
sleep 1.5
expect_lit "typed name" 30 270 255 370 285
key Return
# The entry opens the table. On a slow frame the same Return may also count
# as accepting the table, which then gives way to the menu (marker on
# "Quit"): the table is opened from there.
for _ in $(seq 40); do
  [ "$(lit 200 40 440 80)" -ge 300 ] && break
  if [ "$(lit 240 310 360 330)" -ge 200 ]; then
    select_entry 2
    key Return
    break
  fi
  sleep 0.5
done
expect_lit "high-score title after the entry" 300 200 40 440 80
grep -q "ACE" data/highscore.data || fail "the name is not in data/highscore.data"
import -window "$wid" "$work/table_after.png"
changed=$(compare -metric AE "$work/table_before.png" "$work/table_after.png" null: 2>&1 || true)
[ "${changed%% *}" != "0" ] || fail "the table did not change"

# Close: the game ends cleanly and its log reports no error.
kill -TERM "$pid"
status=0
wait "$pid" || status=$?
pid=""
[ "$status" -eq 0 ] || fail "exit status $status"
errors=$(grep -a '^  ERROR: ' log.txt || true)
[ -z "$errors" ] || fail "log errors: $errors"
echo "1 passed, 0 failed"
