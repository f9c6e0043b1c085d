#!/usr/bin/env bash
# Runs the real game against hostile settings and broken folders, one table row
# per case: each run must end (or run its frames and end) within a bounded
# time and memory, with the exit code and the log or stderr line the case
# names. Cases that need a private mount (read-only folder, full disk) run only
# as root and are skipped otherwise.
#
# hardening.sh PROGRAM_DIR SANITIZED(0|1) REPRO_DIR
set -uo pipefail
program_dir="$1"
sanitized="${2:-0}"
repro="${3:-}"

if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" "$@"
fi

export TOLVO_ERROR_BOXES=0 SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} LIBGL_ALWAYS_SOFTWARE=1
# Memory bound: an address-space limit for a plain build; a sanitized build
# reserves terabytes of shadow address space, so there the sanitizer's own
# resident-size limit stands in for it.
export memory_mb=1500
if [ "$sanitized" = 1 ]; then
  export ASAN_OPTIONS="detect_leaks=0:hard_rss_limit_mb=$memory_mb"
  limit_memory() { :; }
else
  limit_memory() { ulimit -v $((memory_mb * 1024)); }
fi

base=$(mktemp -d)
trap 'rm -rf "$base"' EXIT
# A game whose program folder cannot be written keeps its files in the user's
# folders: those stay inside the test's folder.
export HOME="$base/home"
unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_STATE_HOME
failures=0
passed=0

# A fresh program folder for one case.
new_folder() {
  rm -rf "$base/tolvo" "$base/home"
  cp -r "$program_dir" "$base/tolvo"
  rm -f "$base/tolvo/log.txt" "$base/tolvo/tolvo.ini"
}

# Writes tolvo.ini from the shipped file with KEY=VALUE pairs changed.
settings() {
  cp "$program_dir/tolvo.ini" "$base/tolvo/tolvo.ini" 2>/dev/null || : >"$base/tolvo/tolvo.ini"
  local pair key
  for pair in "$@"; do
    key="${pair%%=*}"
    if grep -q "^$key=" "$base/tolvo/tolvo.ini"; then
      sed -i "s|^$key=.*|$pair|" "$base/tolvo/tolvo.ini"
    else
      printf '%s\n' "[GAMEPLAY]" "$pair" >>"$base/tolvo/tolvo.ini"
    fi
  done
}

# Runs a command, and after some seconds asks it to close as the window's
# close box does; returns its exit code.
close_after() {
  local seconds="$1"
  shift
  "$@" &
  local pid=$!
  sleep "$seconds"
  kill -TERM "$pid" 2>/dev/null
  wait "$pid"
}

# run NAME SECONDS EXPECTED_EXIT(0|nonzero) WRAPPER -- ARGS...: runs the game
# in the case's folder; the output goes to $base/stderr.
run_game() {
  local seconds="$1" wrapper="$2"
  shift 2
  (
    cd "$base/tolvo" || exit 99
    limit_memory
    if [ -n "$wrapper" ]; then
      # shellcheck disable=SC2086
      $wrapper timeout -k 5 "$seconds" ./tolvo "$@"
    else
      timeout -k 5 "$seconds" ./tolvo "$@"
    fi
  ) >"$base/stdout" 2>"$base/stderr"
  echo $?
}

report() {
  local name="$1" ok="$2" why="$3"
  if [ "$ok" = 1 ]; then
    echo "ok   $name"
    passed=$((passed + 1))
  else
    echo "FAIL $name: $why"
    echo "--- stderr"; head -c 3000 "$base/stderr"
    # Only a regular log is read: a FIFO in its place would hold the script.
    echo "--- log.txt"; [ -f "$base/tolvo/log.txt" ] && grep -v '^Deleting ' "$base/tolvo/log.txt" | tail -n 40
    failures=$((failures + 1))
  fi
}

# check NAME STATUS EXPECT LOGLINE STDERRLINE [NOTLOGLINE]
# The log is searched with grep -c, never -q: grep -q stops at the first match,
# and under pipefail the writer's broken pipe would then read as "no line".
check() {
  local name="$1" status="$2" expect="$3" logline="$4" errline="$5" notline="${6:-}"
  if [ "$status" = 124 ] || [ "$status" = 137 ]; then report "$name" 0 "did not end in time"; return; fi
  if [ "$expect" = 0 ] && [ "$status" != 0 ]; then report "$name" 0 "exit code $status, expected 0"; return; fi
  if [ "$expect" = nonzero ] && { [ "$status" = 0 ] || [ "$status" -ge 128 ]; }; then
    report "$name" 0 "exit code $status, expected a failure code"; return
  fi
  if grep -q 'AddressSanitizer\|runtime error:' "$base/stderr"; then report "$name" 0 "sanitizer report"; return; fi
  if [ -n "$logline" ] && ! tr -d '\r' <"$base/tolvo/log.txt" 2>/dev/null | grep -cF -- "$logline" >/dev/null; then
    report "$name" 0 "no log line: $logline"; return
  fi
  if [ -n "$errline" ] && ! grep -qF -- "$errline" "$base/stderr"; then
    report "$name" 0 "no stderr line: $errline"; return
  fi
  if [ -n "$notline" ] && [ "$(tr -d '\r' <"$base/tolvo/log.txt" | grep -cF -- "$notline")" -gt 1 ]; then
    report "$name" 0 "repeated log line: $notline"; return
  fi
  report "$name" 1 ""
}

from_repro() {
  if [ -n "$repro" ] && [ -f "$repro/$1" ]; then
    cp "$repro/$1" "$base/tolvo/tolvo.ini"
  else
    settings "${@:2}"
  fi
}

# --- Settings cases -------------------------------------------------------
# name | settings | arguments | seconds | exit | log line | stderr line | line that must not repeat

# A: a negative width (windowed) runs at the smallest width.
new_folder; from_repro settings_width_neg5.ini Fullscreen=0 Width=-5
check "A  Width=-5 windowed" "$(run_game 120 '' -frames 20)" 0 \
  "Settings: [DISPLAY] Width=-5 is out of range, using 64" ""

# E: a huge motion-blur ring is held to ten pictures.
new_folder; from_repro settings_motionblurframes_100000.ini Fullscreen=0 MotionBlurFrames=100000
check "E  MotionBlurFrames=100000" "$(run_game 120 '' -frames 20)" 0 \
  "Settings: [DISPLAY] MotionBlurFrames=100000 is out of range, using 10" ""

# G: a huge window is held to the range, then to the desktop.
new_folder; settings Fullscreen=0 Width=100000 Height=100000
check "G  Width=Height=100000" "$(run_game 120 '' -frames 20)" 0 \
  "Settings: [DISPLAY] Width=8192 is larger than the desktop, using 1280" ""
check "G  (range line)" 0 0 "Settings: [DISPLAY] Height=100000 is out of range, using 8192" ""

# H: a full screen of an impossible size, and a tolvo.ini that is a folder
# (the defaults then ask for full screen): the size is held to the range and
# the game runs and ends normally.
new_folder; from_repro settings_fullscreen_neg5.ini Fullscreen=1 Width=-5 Height=-5
check "H  Fullscreen=1 Width=-5" "$(run_game 120 '' -frames 20)" 0 \
  "Settings: [DISPLAY] Width=-5 is out of range, using 64" ""
new_folder; mkdir "$base/tolvo/tolvo.ini"
check "H  tolvo.ini is a folder" "$(run_game 120 '' -frames 20)" 0 \
  "tolvo.ini\" not found!" ""

# I: a huge angle deviation: a demo match (computer against computer) plays
# on through its first paddle hits (some seconds of play, however slow the
# frames), then a close request ends it. A frozen main loop never takes the
# close request and runs into the time limit.
new_folder; settings Fullscreen=0 Width=320 Height=240 MotionBlur=0 \
  HitZoneAngleDeviation=1e30 TopSpinIntensity=1e30 BallMaximumAngularSpeed=1e30
check "I  HitZoneAngleDeviation=1e30" "$(run_game 90 'close_after 20' -action)" 0 \
  "Settings: [GAMEPLAY] HitZoneAngleDeviation=1e30 is out of range, using 360" ""

# J: a zero height gives the smallest height and no flood of GL errors.
new_folder; settings Fullscreen=0 Height=0
check "J  Height=0" "$(run_game 120 '' -frames 60)" 0 \
  "Settings: [DISPLAY] Height=0 is out of range, using 64" "" "GL Error occurred"

# Key code out of every device: replaced by "no key" with the setting named.
new_folder; settings Fullscreen=0 KeyUp=99999
check "   KeyUp=99999" "$(run_game 120 '' -frames 20)" 0 \
  "Settings: [PLAYER1] KeyUp=99999 is out of range, using -1" ""

# A folder where log.txt belongs: the log is turned off with one line and the game runs on.
new_folder; settings Fullscreen=0; mkdir "$base/tolvo/log.txt"
check "   log.txt is a folder" "$(run_game 120 '' -frames 20)" 0 "" "Tolvo: the log file cannot be written"

# --- Files that are no regular file, or too large -------------------------
# A FIFO where one of the game's files belongs never holds the game (opening
# one waits for its other end); a huge text file is refused by its bound.
# name | set-up in the program folder | log line | stderr line
corpus="$(cd "$(dirname "$0")/../fuzz/corpus" && pwd)"
special_case() {
  local name="$1" setup="$2" logline="$3" errline="$4"
  new_folder; settings Fullscreen=0 Width=320 Height=240
  (cd "$base/tolvo" && eval "$setup")
  check "$name" "$(run_game 120 '' -frames 20)" 0 "$logline" "$errline"
}
special_case "   highscore.data.tmp is a FIFO" "mkfifo data/highscore.data.tmp" "ZOK Main: Shut down..." ""
report "   (the FIFO made way for the save)" "$([ -e "$base/tolvo/data/highscore.data.tmp" ] || echo 1)" \
  "data/highscore.data.tmp is still there"
special_case "   no table, highscore.data.tmp is a FIFO" "rm -f data/highscore.data; mkfifo data/highscore.data.tmp" \
  "ZOK Main: Shut down..." ""
special_case "   log.txt is a FIFO" "mkfifo log.txt" "" "Tolvo: the log file cannot be written"
special_case "   log.txt links to /dev/full" "ln -s /dev/full log.txt" "" "Tolvo: the log file cannot be written"
special_case "   gamecontrollerdb.txt is a FIFO" "mkfifo gamecontrollerdb.txt" "ZOK Input: Joystick Devices found:" ""
special_case "   tolvo.ini is a FIFO" "rm -f tolvo.ini; mkfifo tolvo.ini" "tolvo.ini\" not found!" ""
special_case "   tolvo.ini of 1 GB" "truncate -s 1G tolvo.ini" "tolvo.ini\" is larger than 65536 bytes!" ""
special_case "   shader program of 2 GB" "truncate -s 2G shaders/pixel.txt" "pixel.txt\" is larger than 65536 bytes!" ""
special_case "   font description of 2 GB" "truncate -s 2G textures/fonts/emulator.txt" \
  "emulator.txt\" is larger than 16384 bytes!" ""
special_case "   sound list of 1 GB" "truncate -s 1G sounds/sounds.txt" "sounds.txt\" is larger than 16384 bytes!" ""
special_case "   a 1,130-byte RLE8 BMP claiming 16133 x 769" \
  "rm textures/objects/ball.png; cp '$corpus/picture_bmp/rle8_16133x769.bmp' textures/objects/ball.bmp" \
  "too short for a picture of 16133 x 769" ""

# --- Folder cases (root only: private mounts) ------------------------------
if [ "$(id -u)" = 0 ] && unshare -m true 2>/dev/null; then
  # B: read-only program folder with a log.txt already there.
  new_folder; settings Fullscreen=0
  echo "old" >"$base/tolvo/log.txt"
  status=$(unshare -m bash -c '
    mount --bind "$1/tolvo" "$1/tolvo" && mount -o remount,bind,ro "$1/tolvo" || exit 98
    cd "$1/tolvo"; '"$(declare -f limit_memory)"'; limit_memory
    timeout -k 5 120 ./tolvo -frames 20 >"$1/stdout" 2>"$1/stderr"; echo $?' _ "$base")
  # The game keeps its settings, log and scores in the user's folders then.
  cp "$base/home/.local/state/tolvo/log.txt" "$base/tolvo/log.txt" 2>/dev/null || true
  check "B  read-only folder, log.txt there" "$status" 0 "ZOK Main: Shut down..." ""

  # C: a full disk, with no byte free and with 8 KB free until the log fills.
  # The program folder is copied onto a small memory disk that is then filled.
  for free_kb in 0 8; do
    rm -rf "$base/tolvo"
    size_kb=$(( $(du -sk "$program_dir" | cut -f1) + 2048 ))
    status=$(unshare -m bash -c '
      base="$1"; mkdir -p "$base/tolvo"
      mount -t tmpfs -o size='"$size_kb"'k tmpfs "$base/tolvo" || exit 98
      cp -r "$2/." "$base/tolvo/" && rm -f "$base/tolvo/log.txt"
      cp "$2/tolvo.ini" "$base/tolvo/tolvo.ini" 2>/dev/null
      sed -i "s/^Fullscreen=.*/Fullscreen=0/" "$base/tolvo/tolvo.ini" 2>/dev/null
      dd if=/dev/zero of="$base/tolvo/fill" bs=4k 2>/dev/null
      if [ '"$free_kb"' -gt 0 ]; then truncate -s -'"$free_kb"'K "$base/tolvo/fill"; fi
      cd "$base/tolvo"; '"$(declare -f limit_memory)"'; limit_memory
      timeout -k 5 120 ./tolvo -frames 20 >"$base/stdout" 2>"$base/stderr"; echo $?' _ "$base" "$program_dir")
    mkdir -p "$base/tolvo"
    check "C  full disk, ${free_kb} KB free" "$status" 0 "" "Tolvo: the log file cannot be written"
  done
else
  echo "skip B, C: need root and private mounts"
fi

echo "$passed passed, $failures failed"
[ "$failures" = 0 ]
