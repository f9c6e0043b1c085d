#!/usr/bin/env bash
# Two real games on 127.0.0.1, each in an X display of its own, played from
# the keyboard through xdotool: the joining side's keys move the right paddle
# on the host's screen, a third game is refused, a match ends on the same
# score on both sides, either side may leave, a relay with 100 ms delay,
# jitter and 5% loss between them keeps the match consistent, and host and
# join are started from the menu's network page.
# Usage: e2e_network.sh program-dir udp-relay
set -euo pipefail
program_dir="$1"
relay="$2"

work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
export TOLVO_ERROR_BOXES=0 ASAN_OPTIONS=detect_leaks=0 ALSOFT_DRIVERS=null LIBGL_ALWAYS_SOFTWARE=1

fail() {
  echo "FAIL: $*"
  for log in "$work"/*/log.txt; do
    echo "--- $log"
    grep -a "Network\|ERROR" "$log" | tail -n 30 || true
  done
  exit 1
}

# An X display of its own for each game: its name goes into the variable named $1.
start_display() {
  Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp 3>"$work/$1.display" >/dev/null 2>&1 &
  pids+=($!)
  local tries=0
  until [ -s "$work/$1.display" ]; do
    tries=$((tries + 1))
    [ "$tries" -lt 100 ] || fail "no X display for $1"
    sleep 0.1
  done
  printf -v "$1" ':%s' "$(head -n 1 "$work/$1.display")"
}

# start_game name display arguments...: a copy of the program folder in a
# 640 x 480 window, whose human sides never time out during the test; the
# settings' network port is $menu_port when set.
start_game() {
  local name=$1 display=$2 earlier
  shift 2
  # An earlier game of that name goes first: keys must reach the new window.
  earlier="${name}_pid"
  if [ -n "${!earlier:-}" ]; then
    kill "${!earlier}" 2>/dev/null || true
    wait "${!earlier}" 2>/dev/null || true
  fi
  rm -rf "${work:?}/$name"
  cp -r "$program_dir" "$work/$name"
  rm -f "$work/$name/log.txt" "$work/$name/data/highscore.data"
  sed -i 's/^Width=.*/Width=640/; s/^Height=.*/Height=480/; s/^PlayerTimeOutDuration=.*/PlayerTimeOutDuration=600/' \
    "$work/$name/tolvo.ini"
  if [ -n "${menu_port:-}" ]; then sed -i "s/^Port=.*/Port=$menu_port/" "$work/$name/tolvo.ini"; fi
  (cd "$work/$name" && DISPLAY=$display exec ./tolvo "$@") &
  pids+=($!)
  printf -v "${name}_pid" '%s' "$!"
}

# The log's lines end in CR LF.
logged() { { tr -d '\r' <"$work/$1/log.txt"; } 2>/dev/null | grep -ac -- "$2" >/dev/null; }

# wait_log name pattern [seconds]: a line of the game's log matches the pattern.
wait_log() {
  local tries=0 limit=$((${3:-60} * 2))
  until logged "$1" "$2"; do
    tries=$((tries + 1))
    [ "$tries" -lt "$limit" ] || fail "$1 never logged: $2"
    sleep 0.5
  done
}

last_score() { tr -d '\r' <"$work/$1/log.txt" | grep -a "^Network: score " | tail -n 1; }

# hold display key seconds
hold() {
  local wid
  wid=$(DISPLAY=$1 timeout 30 xdotool search --sync --onlyvisible --name '^Tolvo$' | head -n 1) || fail "no window on $1"
  DISPLAY=$1 xdotool windowfocus --sync "$wid" 2>/dev/null || true
  DISPLAY=$1 xdotool keydown --window "$wid" "$2"
  sleep "$3"
  # A key that ends the game (F10) can close the window before it is let go.
  DISPLAY=$1 xdotool keyup --window "$wid" "$2" 2>/dev/null || true
}

# press_until display key name pattern: a short press, again while a slow
# frame missed it, until the game logs the pattern.
press_until() {
  local presses=0
  until logged "$3" "$4"; do
    presses=$((presses + 1))
    [ "$presses" -le 5 ] || fail "$3 never logged after $2: $4"
    hold "$1" "$2" 0.3
    sleep 3
  done
}

# Lit pixels (brighter than a quarter) in a rectangle of a 640 x 480 screen.
lit() {
  DISPLAY=$1 import -window root "$work/shot.png"
  convert "$work/shot.png" -crop "$(($4 - $2))x$(($5 - $3))+$2+$3" +repage -colorspace gray -threshold 25% \
    -format '%[fx:round(mean*w*h)]' info:
}

# The right paddle stands at x 560; near the top of its travel it lights
# rows 75 to 130, near the bottom rows 340 to 400 (the walls are outside both).
paddle_at() { # what display top|bottom
  local tries=0 top bottom
  while :; do
    top=$(lit "$2" 550 75 570 130)
    bottom=$(lit "$2" 550 340 570 400)
    if [ "$3" = bottom ] && [ "$bottom" -gt 40 ] && [ "$top" -lt 10 ]; then return 0; fi
    if [ "$3" = top ] && [ "$top" -gt 40 ] && [ "$bottom" -lt 10 ]; then return 0; fi
    tries=$((tries + 1))
    [ "$tries" -lt 40 ] || fail "$1: right paddle not at the $3 (top $top, bottom $bottom lit pixels)"
    sleep 0.5
  done
}

# Which menu page a game shows (main, network, join; none while it starts or
# plays), from where each page has text the others leave dark.
page() {
  if [ "$(lit "$1" 260 280 380 300)" -gt 50 ]; then echo network
  elif [ "$(lit "$1" 165 322 212 338)" -gt 10 ]; then echo join
  elif [ "$(lit "$1" 240 310 360 330)" -gt 100 ]; then echo main
  else echo none; fi
}

wait_page() { # display page
  local tries=0
  until [ "$(page "$1")" = "$2" ]; do
    tries=$((tries + 1))
    [ "$tries" -lt 60 ] || fail "$1 never showed the $2 page"
    sleep 0.5
  done
}

# The entry (0 ...) the menu marker stands at, -1 when none shows.
marker_at() {
  local at=-1 i
  for i in 0 1 2 3 4; do
    if [ "$(lit "$1" 212 $((312 + 25 * i)) 230 $((328 + 25 * i)))" -gt 10 ]; then at=$i; fi
  done
  echo "$at"
}

# choose display page entry: once the page shows, the marker goes to the
# entry one short press at a time, looking after each, and Return accepts it.
# A press a slow frame missed is made again, held a little longer each time
# (under the half second after which the menu repeats a held key).
choose() {
  local tries=0 at held
  wait_page "$1" "$2"
  while at=$(marker_at "$1"); [ "$at" -ne "$3" ]; do
    tries=$((tries + 1))
    [ "$tries" -lt 16 ] || fail "$1, $2 page: marker at $at, wanted $3"
    held=0.$((25 + 3 * (tries < 7 ? tries : 6)))
    if [ "$at" -gt "$3" ]; then hold "$1" Up "$held"; elif [ "$at" -ge 0 ]; then hold "$1" Down "$held"; fi
    sleep 1
  done
  hold "$1" Return 0.3
}

# type_text display text: characters as typed on the keyboard.
type_text() {
  local wid
  wid=$(DISPLAY=$1 timeout 30 xdotool search --sync --onlyvisible --name '^Tolvo$' | head -n 1) || fail "no window on $1"
  DISPLAY=$1 xdotool type --window "$wid" --delay 250 "$2"
  sleep 1
}

free_port() { echo $((20000 + (RANDOM * 7 + $$) % 30000)); }

# Connects host and joiner (through the given port) and waits for both.
connect() { # host-port join-port
  start_game host "$H" -host "$1"
  wait_log host "^Network: Waiting for a player at .*:$1\$"
  start_game join "$J" -join "127.0.0.1:$2"
  wait_log host "^Network: Player 2 joined from 127.0.0.1:"
  wait_log join "^Network: Joined the game at 127.0.0.1:$2 as player 2\$"
}

# The host ends the match from its keyboard; both sides end on the same score.
end_match_same_score() {
  wait_log host "^Network: score \([1-9]\|[0-9]:[1-9]\)" 120
  press_until "$H" Escape host "^Network: the match is over; the network game ends\$"
  wait_log join "^Network: The host ended the match\$"
  [ "$(last_score host)" = "$(last_score join)" ] ||
    fail "$1: the host ended on '$(last_score host)', the joiner on '$(last_score join)'"
  echo "$1: both sides ended on '$(last_score host)'"
}

# The joiner's own paddle answers a key on the frame the key goes down
# (its prediction), whatever the delay to the host. The joiner logs this for
# presses made once the paddle is its own: pressed again if the first press
# only made the joining player the human of side 2. Every answer counts.
answers_at_once() {
  press_until "$J" Up join "^Network: own paddle answered a key after"
  local answers
  answers=$(tr -d '\r' <"$work/join/log.txt" | grep -a "^Network: own paddle answered" | sort | uniq -c)
  [ "$(wc -l <<<"$answers")" = 1 ] && grep -q "answered a key after 0 frames$" <<<"$answers" ||
    fail "$1: $answers"
  echo "$1: $answers"
}

stop_games() {
  kill "$host_pid" "$join_pid" 2>/dev/null || true
  wait "$host_pid" "$join_pid" 2>/dev/null || true
}

start_display H
start_display J
start_display T

# 1. Direct: keys, a refused third game, the match's end.
port=$(free_port)
connect "$port" "$port"
hold "$J" Down 3
paddle_at "joiner's Down on the host's screen" "$H" bottom
paddle_at "joiner's own screen after Down" "$J" bottom
hold "$J" Up 3
paddle_at "joiner's Up on the host's screen" "$H" top
start_game third "$T" -join "127.0.0.1:$port"
wait_log third "^Network: The host refused to let you join: the game already has two players\$"
wait_log host "^Network: Refused a third player from 127.0.0.1:.*: the game already has two players\$"
kill "$third_pid" 2>/dev/null || true
end_match_same_score "direct"
stop_games

# 2. The joiner leaves: its side goes back to the computer, the host plays on.
port=$(free_port)
connect "$port" "$port"
press_until "$J" Escape join "^Network: You left the network game\$"
wait_log host "^Network: Player 2 left the game; the computer plays the side\$"
sleep 2
kill -0 "$host_pid" 2>/dev/null || fail "the host ended when the joiner left"
# The joiner that left stays up in its menu: it makes room on its display, so
# that later keys go to the next joining game's window.
kill "$join_pid" 2>/dev/null || true
wait "$join_pid" 2>/dev/null || true
# 3. The host goes away: the joiner returns to its menu with a message.
start_game join "$J" -join "127.0.0.1:$port"
wait_log join "^Network: Joined the game at 127.0.0.1:$port as player 2\$"
press_until "$H" F10 join "^Network: The host \(left the game\|was silent for 5 seconds; the game ended\)\$"
sleep 2
kill -0 "$join_pid" 2>/dev/null || fail "the joiner ended when the host left"
stop_games

# 4. Through a relay with 100 ms delay, 20 ms jitter and 5% loss each way.
port=$(free_port)
relay_port=$((port + 1))
"$relay" "$relay_port" "$port" 100 20 5 240 > "$work/relay.txt" &
pids+=($!)
connect "$port" "$relay_port"
hold "$J" Down 3
paddle_at "through the relay, joiner's Down on the host's screen" "$H" bottom
paddle_at "through the relay, joiner's own screen" "$J" bottom
answers_at_once "through the relay"
end_match_same_score "relay"
stop_games

# 5. From the menus: "Network Game", then "Host a Game" on one side; on the
# other "Join a Game" with an address where nobody listens (back to the menu
# with the reason), then with the host's address typed; a join that got
# through keeps its address in the joiner's settings.
menu_port=$(free_port)
start_game host "$H"
start_game join "$J"
choose "$H" main 1
choose "$H" network 0
wait_log host "^Network: Waiting for a player at .*:$menu_port\$"
choose "$J" main 1
choose "$J" network 1
wait_page "$J" join
type_text "$J" "127.0.0.1:$((menu_port + 2))"
hold "$J" Return 0.3
wait_log join "^Network: No game answered at 127.0.0.1:$((menu_port + 2))\$"
# Back on the menu, the marker on "Network Game"; the page starts empty again.
choose "$J" main 1
choose "$J" network 1
wait_page "$J" join
type_text "$J" "127.0.0.1"
hold "$J" Return 0.3
wait_log host "^Network: Player 2 joined from 127.0.0.1:"
wait_log join "^Network: Joined the game at 127.0.0.1:$menu_port as player 2\$"
tr -d '\r' <"$work/join/tolvo.ini" | grep -qx "LastAddress=127.0.0.1" || fail "the joiner's settings lack LastAddress"
hold "$J" Down 3
paddle_at "from the menu, joiner's Down on the host's screen" "$H" bottom
stop_games
menu_port=
echo "PASS"
