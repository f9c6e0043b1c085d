#!/usr/bin/env bash
# A fatal error in full screen (a shader program the driver rejects) and a
# SIGINT/SIGTERM in full screen put the display back into the mode it had.
# Runs in a virtual display whose RANDR offers a second mode, 800x600.
#   fullscreen_restore_test.sh PROGRAM_DIR XRANDR_ADD_MODE
set -euo pipefail
program_dir="$1"
add_mode="$2"

if [ -z "${IN_XVFB:-}" ]; then
  IN_XVFB=1 exec xvfb-run -a -s "-screen 0 1024x768x24" bash "$0" "$@"
fi

work=$(mktemp -d)
helper=""
trap '[ -n "$helper" ] && kill "$helper"; rm -rf "$work"' EXIT
export TOLVO_ERROR_BOXES=0 ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=dummy

fail() { echo "FAIL: $*"; exit 1; }
current_mode() { xrandr | awk '/\*/ {print $1}'; }

"$add_mode" 800 600 >"$work/ready" &
helper=$!
for _ in $(seq 1 50); do grep -q ready "$work/ready" && break; sleep 0.1; done
xrandr | grep -q '^ *800x600 ' || fail "the display offers no 800x600 mode"
desktop=$(current_mode)
[ "$desktop" = 1024x768 ] || fail "display starts in $desktop"

cp -r "$program_dir" "$work/tolvo"
rm -f "$work/tolvo/log.txt" "$work/tolvo/tolvo.ini"

# Waits until the game has switched the display to 800x600.
wait_for_full_screen() {
  for _ in $(seq 1 600); do
    [ "$(current_mode)" = 800x600 ] && return 0
    kill -0 "$1" 2>/dev/null || fail "the game ended before it went full screen"
    sleep 0.1
  done
  fail "the game never switched to 800x600"
}

# 1. SIGTERM and SIGINT while a full-screen game runs. A job started in the
# background ignores SIGINT unless told otherwise.
for signal in TERM INT; do
  (cd "$work/tolvo" && exec env --default-signal=INT ./tolvo rx 800 ry 600) 2>/dev/null &
  pid=$!
  wait_for_full_screen "$pid"
  kill -"$signal" "$pid"
  status=0
  wait "$pid" || status=$?
  [ "$(current_mode)" = "$desktop" ] || fail "after SIG$signal the display is in $(current_mode)"
  [ "$status" = 0 ] || fail "SIG$signal: exit code $status"
done

# 2. A fatal error after the switch: the rejected shader program ends the game with code 2.
printf '!!ARBfp1.0\nNOT_AN_INSTRUCTION;\nEND\n' >"$work/tolvo/shaders/pixel.txt"
status=0
(cd "$work/tolvo" && ./tolvo rx 800 ry 600) 2>"$work/stderr" >/dev/null || status=$?
[ "$status" = 2 ] || fail "fatal error: exit code $status"
grep -q '^Tolvo: ZK_ERRORSHUTDOWN: Error Code: 2: Shader "pixel"' "$work/stderr" || fail "stderr: $(cat "$work/stderr")"
[ "$(current_mode)" = "$desktop" ] || fail "after the fatal error the display is in $(current_mode)"
grep -q 'ZK_ERRORSHUTDOWN' "$work/tolvo/log.txt" || fail "the fatal error is not in the log"
echo "full-screen restore test passed"
