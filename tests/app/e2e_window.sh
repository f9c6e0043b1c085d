#!/usr/bin/env bash
# Starts the real game from a copy of its program folder inside the test's X
# display and checks what a player and the log see: the window's size, a close
# request that ends the program cleanly, the log's lines in order, and on a
# display without the requested mode: desktop full screen, the full-screen
# keys and window sizes, each time with the whole frame drawn and centred.
set -euo pipefail
program_dir="$1"

# Without tolvo.ini, and with "rx"/"ry", the game asks for a full-screen mode
# of its size; each part runs in a display of its own that offers that mode.
if [ "${2:-}" = "" ]; then
  xvfb-run -a -s "-screen 0 640x480x24" bash "$0" "$program_dir" frames
  xvfb-run -a -s "-screen 0 800x600x24" bash "$0" "$program_dir" close
  xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" "$program_dir" display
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

fail() {
  echo "FAIL: $*"
  # TOLVO_SHOTS names a folder that keeps the screenshots and the log.
  if [ -n "${TOLVO_SHOTS:-}" ]; then cp log.txt "$TOLVO_SHOTS/" 2>/dev/null || true; fi
  echo "--- log.txt"; cat -A log.txt 2>/dev/null | head -80; exit 1
}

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

# 3. On a display without an 800 x 600 mode (a virtual X server offers only
# its own size): desktop full screen, then the full-screen keys and window
# sizes; every picture holds the whole board and score line, centred.
if [ "$part" = display ]; then
shots="${TOLVO_SHOTS:-$work/shots}"
mkdir -p "$shots"
export ALSOFT_DRIVERS=null
# The shipped settings (a 1024 x 768 window); the toggles write into them.
cp "$program_dir/tolvo.ini" .
./tolvo rx 800 ry 600 -action &
pid=$!
wid=$(timeout 60 xdotool search --sync --onlyvisible --name '^Tolvo$' | head -n 1) || fail "no window"

# The viewport the frame must fill: the largest 4:3 rectangle in the window,
# centred (as the game fits its 800 x 600 frame).
fit() {
  local w=$1 h=$2
  if [ $((w * 600)) -ge $((h * 800)) ]; then fw=$((h * 800 / 600)); fh=$h; else fw=$w; fh=$(((w * 600 + 799) / 800)); fi
  fx=$(((w - fw) / 2)); fy=$(((h - fh) / 2))
}
# Waits (bounded) until a screenshot of the window shows the frame whole and
# centred: what is lit lies inside the viewport, its middle is the viewport's
# middle, it reaches up to the score line (top 40 of the 2D frame's 480) and
# down to the board's lower edge (below 440).
whole_frame() {
  local name=$1 want=$2 box="" gw gh bw bh bx by
  for _ in $(seq 60); do
    read -r gw gh < <(xdotool getwindowgeometry "$wid" | awk '/Geometry/ {split($2, a, "x"); print a[1], a[2]}')
    if [ "${gw}x${gh}" = "$want" ]; then
      import -window "$wid" "$shots/$name.png" 2>/dev/null || true
      box=$(convert "$shots/$name.png" -bordercolor black -border 1 -threshold 8% -format '%@' info: 2>/dev/null || true)
      if [[ "$box" =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]]; then
        bw=${BASH_REMATCH[1]}; bh=${BASH_REMATCH[2]}; bx=$((BASH_REMATCH[3] - 1)); by=$((BASH_REMATCH[4] - 1))
        fit "$gw" "$gh"
        if [ "$bx" -ge $((fx - 1)) ] && [ $((bx + bw)) -le $((fx + fw + 1)) ] &&
           [ "$by" -ge $((fy - 1)) ] && [ $((by + bh)) -le $((fy + fh + 1)) ] &&
           [ $(( (2 * bx + bw - 2 * fx - fw) * 20 )) -le "$fw" ] && [ $(( (2 * fx + fw - 2 * bx - bw) * 20 )) -le "$fw" ] &&
           [ $(( (by - fy) * 640 )) -le $((40 * fw)) ] && [ $(( (by + bh - fy) * 640 )) -ge $((440 * fw)) ]; then
          return 0
        fi
      fi
    fi
    sleep 1
  done
  fail "$name: window ${gw}x${gh} (want $want), lit ${box:-nothing}, viewport ${fw:-?}x${fh:-?}+${fx:-?}+${fy:-?}"
}

whole_frame start 1280x1024
grep -q '^ZOK GL: The display offers no 800x600 mode; desktop full screen, the 800x600 frame scaled to 1280x960' log.txt || fail "no desktop full screen line"
xdotool key --window "$wid" F11
whole_frame window 1024x768
# Moved to the screen's corner first, so that the larger sizes stay on screen.
xdotool windowmove "$wid" 0 0
xdotool windowsize "$wid" 800 600
whole_frame window-800x600 800x600
xdotool windowsize "$wid" 1200 900
whole_frame window-1200x900 1200x900
xdotool key --window "$wid" alt+Return
whole_frame full-screen-again 1280x1024
xdotool key --window "$wid" F11
whole_frame window-again 1200x900
# The keys' last state and the window's size are remembered; the other
# settings stay.
tr -d '\r' < tolvo.ini | grep -cx 'Fullscreen=0' >/dev/null || fail "tolvo.ini: $(cat tolvo.ini)"
tr -d '\r' < tolvo.ini | grep -cx 'WindowWidth=1200' >/dev/null || fail "tolvo.ini: $(cat tolvo.ini)"
tr -d '\r' < tolvo.ini | grep -cx 'WindowHeight=900' >/dev/null || fail "tolvo.ini: $(cat tolvo.ini)"
tr -d '\r' < tolvo.ini | grep -cx 'Width=1024' >/dev/null || fail "tolvo.ini: $(cat tolvo.ini)"
tr -d '\r' < tolvo.ini | grep -cx 'KeyUp=17' >/dev/null || fail "tolvo.ini: $(cat tolvo.ini)"
kill -TERM "$pid"
status=0
wait "$pid" || status=$?
[ "$status" = 0 ] || fail "exit code $status"
if grep -q 'instances of ZOK Objects left' log.txt; then fail "leftover objects"; fi
errors=$(grep -a '^  ERROR: ' log.txt || true)
[ -z "$errors" ] || fail "log errors: $errors"
exit 0
fi

# 2. "rx 800 ry 600" on a display that offers the mode: the mode itself, an
# 800 x 600 client area; a close request ends the program with 0.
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
