#!/usr/bin/env bash
# The real game records a match of two computers, and watching the recording
# from the command line plays it to the same score after the same steps.
#   e2e_replay.sh PROGRAM_DIR
set -euo pipefail
program_dir="$1"
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1024x768x24" bash "$0" "$@"
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$program_dir" "$work/tolvo"
cd "$work/tolvo"
rm -rf log.txt data/replays
export TOLVO_ERROR_BOXES=0 ASAN_OPTIONS=detect_leaks=0 ALSOFT_DRIVERS=null LIBGL_ALWAYS_SOFTWARE=1
fail() {
  echo "FAIL: $*"
  grep -E 'Replay|ERROR' log.txt || true
  exit 1
}

timeout -k 5 240 ./tolvo -action -frames 600 >/dev/null 2>&1 || fail "the recorded match ended with $?"
# The log's lines end with a carriage return and a line feed.
log() { tr -d '\r' <log.txt; }
saved=$(log | grep -E '^Replay: saved "') || fail "no recording saved"
path=$(sed -E 's/^Replay: saved "([^"]*)".*/\1/' <<<"$saved")
result=$(sed -E 's/.*\(([0-9]+:[0-9]+) after ([0-9]+) steps\)$/\1 \2/' <<<"$saved")
read -r score steps <<<"$result"
[ -f "$path" ] || fail "the recording $path is not there"
echo "recorded: $score after $steps steps"

# Watched from two seconds before its end, so that the run does not depend on
# how fast this machine draws.
seek=$(( steps / 256 > 2 ? steps / 256 - 2 : 0 ))
timeout -k 5 240 ./tolvo -replay "$path" -seek "$seek" -frames 5000 >/dev/null 2>&1 || fail "watching ended with $?"
log | grep -qx "Replay: finished ($score after $steps steps)" || fail "watching did not finish at $score after $steps steps"

# A file that is no recording is refused with one line naming it.
printf 'TOLVORPLgarbage' >"$work/broken.tolvoreplay"
timeout -k 5 240 ./tolvo -replay "$work/broken.tolvoreplay" -frames 30 >/dev/null 2>&1 || fail "a broken recording ended the game with $?"
[ "$(grep -c "broken.tolvoreplay" log.txt)" -ge 1 ] || fail "a broken recording was not reported by name"
grep -q 'ERROR: ZK_FILE: Replay' log.txt || fail "a broken recording was not reported"
echo "replay e2e passed"
