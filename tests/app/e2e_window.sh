#!/usr/bin/env bash
# Starts the real game from a copy of its program folder inside the test's X
# display and checks what a player and the log see: the window's size, a close
# request that ends the program cleanly, and the log's lines in order.
set -euo pipefail
program_dir="$1"

# Without tolvo.ini, and with "rx"/"ry", the game asks for a full-screen mode
# of its size; each part runs in a display of its own that offers that mode.
if [ "${2:-}" = "" ]; then
  xvfb-run -a -s "-screen 0 640x480x24" bash "$0" "$program_dir" frames
  xvfb-run -a -s "-screen 0 800x600x24" bash "$0" "$program_dir" close
  echo "1 passed, 0 failed"
  exit 0
fi
part="$2"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$program_dir" "$work/tolvo"
cd "$work/tolvo"
rm -f log.txt tolvo.ini
export TOLVO_ERROR_BOXES=0 ASAN_OPTIONS=detect_leaks=0

fail() { echo "FAIL: $*"; echo "--- log.txt"; cat -A log.txt 2>/dev/null | head -80; exit 1; }

# 1. A run of 30 frames ends by itself with exit code 0.
if [ "$part" = frames ]; then
./tolvo -frames 30 || fail "exit code $? after -frames 30"
[ "$(grep -c 'Command line argument: ' log.txt)" = 3 ] || fail "argument lines"
head -n 1 log.txt | grep -q '^Console created!' || fail "first line"
sed -n '21,22p' log.txt | tr -d '\r' | diff - <(printf '%s\n' '------------------------------------------' 'Application Layer: Initializing...') >/dev/null || fail "application banner after the 20 engine lines"
grep -q "^Command line argument: $PWD/tolvo" log.txt || fail "first argument is the program path"
dash='------------------------------------------'
# The game scene's resources log their deletion inside the application's block,
# and the game font loaded by the scene inside the GL device's.
grep -v '^Deleting ' log.txt | grep -A4 '^Application Layer: Shut down...' | tr -d '\r' | diff - <(printf '%s\n' 'Application Layer: Shut down...' "$dash" ' ' "$dash" 'ZOK Input: Shut down...') >/dev/null || fail "application shutdown lines"
grep -E '^(Application Layer|ZOK Input|ZOK Sound|ZOK GL|ZOK Main): Shut' log.txt | tr -d '\r' | diff - <(printf '%s\n' 'Application Layer: Shut down...' 'ZOK Input: Shut down...' 'ZOK Sound: Shut down...' 'ZOK Sound: Shutting down BASS' 'ZOK GL: Shut down...' 'ZOK Main: Shut down...') >/dev/null || fail "shutdown order"
grep -v '^Deleting ' log.txt | tail -n 8 | tr -d '\r' | diff - <(printf '%s\n' "$dash" 'ZOK GL: Shut down...' "$dash" ' ' "$dash" 'ZOK Main: Shut down...' "$dash" ' ') >/dev/null || fail "device and engine shutdown lines"
if grep -q 'instances of ZOK Objects left' log.txt; then fail "leftover objects"; fi
grep -q 'ZOK GL: Scene Engine initialized!' log.txt || fail "GL start-up"
exit 0
fi

# 2. "rx 800 ry 600" gives an 800 x 600 client area; a close request ends the program with 0.
./tolvo rx 800 ry 600 &
pid=$!
wid=$(timeout 60 xdotool search --sync --onlyvisible --name '^Tolvo$' | head -n 1) || fail "no window"
geometry=$(xdotool getwindowgeometry "$wid" | grep Geometry | awk '{print $2}')
kill -TERM "$pid"
status=0
wait "$pid" || status=$?
[ "$geometry" = "800x600" ] || fail "window geometry $geometry"
[ "$status" = 0 ] || fail "exit code $status after a close request"
grep -q 'ZOK Main: Shut down...' log.txt || fail "no shutdown after close request"
