#!/usr/bin/env bash
# Installs the Debian package with apt into a fresh Debian 12 root (debootstrap
# --variant=minbase), as a player who never ran the set-up would, and starts
# the installed programs there from their menu entries: the game for some
# frames on this test's Xvfb, and Config on X11, on Wayland (a headless Weston,
# installed only after the package's own checks) and, with Qt's Wayland plugin
# removed, on X11 again in the Wayland session. apt installs no Recommends:
# the package's Depends alone must be enough.
#
# Needs root, debootstrap and Debian's mirror, and says "skipped: ..." and
# passes without them. The fresh root is kept as a tarball in the build folder
# (made again after 30 days) and apt's downloads beside it; every mount lives
# in a mount namespace of this test's own and is undone on exit.
#   fresh_root_test.sh BUILD_DIR SANITIZED(0|1)
set -euo pipefail
build_dir=$(cd "$1" && pwd)
sanitized="${2:-0}"
mirror="${TOLVO_DEBIAN_MIRROR:-http://deb.debian.org/debian}"
security_mirror="${TOLVO_DEBIAN_SECURITY_MIRROR:-http://deb.debian.org/debian-security}"
skip() { echo "skipped: $*"; exit 0; }
fail() { echo "FAIL: $*"; exit 1; }

[ "$(id -u)" = 0 ] || skip "the fresh-root package test needs root (debootstrap, chroot, mounts)"
for tool in debootstrap unshare chroot xvfb-run xdotool xwininfo cpack dpkg-deb; do
  command -v "$tool" >/dev/null || skip "$tool is not installed"
done
read -r mirror_host mirror_port <<<"$(echo "$mirror" | sed -E 's|^[a-z]+://([^/:]+)(:([0-9]+))?.*|\1 \3|')"
[ -n "$mirror_port" ] || { [[ "$mirror" == https:* ]] && mirror_port=443 || mirror_port=80; }
timeout 20 bash -c "exec 3<>/dev/tcp/$mirror_host/$mirror_port" 2>/dev/null ||
  skip "Debian's mirror $mirror cannot be reached"

if [ -z "${IN_XVFB:-}" ]; then
  IN_XVFB=1 exec xvfb-run -a -s "-screen 0 1024x768x24" bash "$0" "$@"
fi
if [ -z "${IN_MOUNT_NAMESPACE:-}" ]; then
  IN_MOUNT_NAMESPACE=1 exec unshare --mount --propagation private bash "$0" "$@"
fi

cache="$build_dir/fresh-root"
tarball="$cache/bookworm-minbase.tar"
mkdir -p "$cache/archives/partial"
# A run that was killed leaves its folder; its mounts went with its namespace.
rm -rf "$cache"/run.*
work=$(mktemp -d "$cache/run.XXXXXX")
root="$work/root"
pids=()
cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  for point in var/cache/apt/archives dev/shm proc; do
    if mountpoint -q "$root/$point" 2>/dev/null; then umount -l "$root/$point" || true; fi
  done
  # Never delete through a mount that is still there (the download cache).
  if grep -qF " $root/" /proc/self/mounts; then
    echo "mounts left under $root: not removed"
  else
    rm -rf "$work"
  fi
}
trap cleanup EXIT
trap 'exit 143' TERM INT
started=$SECONDS
step() { echo "[$((SECONDS - started)) s] $*"; }

# 1. The fresh root.
if [ -f "$tarball" ] && [ -z "$(find "$tarball" -mtime +30)" ]; then
  step "unpacking the cached fresh root"
  mkdir "$root"
  timeout 300 tar -C "$root" --numeric-owner -xf "$tarball" || fail "cannot unpack $tarball"
else
  step "making a fresh root with debootstrap (kept for later runs)"
  timeout 600 debootstrap --variant=minbase bookworm "$root" "$mirror" >"$work/debootstrap.log" 2>&1 ||
    fail "debootstrap: $(tail -5 "$work/debootstrap.log")"
  timeout 300 tar -C "$root" --numeric-owner -cf "$tarball.part" . && mv "$tarball.part" "$tarball"
fi
cat >"$root/etc/apt/sources.list" <<EOF
deb $mirror bookworm main
deb $mirror bookworm-updates main
deb $security_mirror bookworm-security main
EOF
cp -L /etc/resolv.conf "$root/etc/resolv.conf"
mount -t proc proc "$root/proc"
mount -t tmpfs -o mode=1777 tmpfs "$root/dev/shm"
mount --bind "$cache/archives" "$root/var/cache/apt/archives"
in_root() {  # time limit in seconds, command...
  local limit="$1"
  shift
  timeout -k 10 "$limit" chroot "$root" \
    env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 DEBIAN_FRONTEND=noninteractive "$@"
}

# 2. The package, installed as a player installs it.
step "making the package"
timeout 300 cpack --config "$build_dir/CPackConfig.cmake" -G DEB -B "$work/deb" >"$work/cpack.log" 2>&1 ||
  fail "cpack: $(tail -5 "$work/cpack.log")"
deb=$(ls "$work"/deb/tolvo_*_*.deb)
cp "$deb" "$root/tmp/"
step "apt-get install ./$(basename "$deb")"
in_root 300 apt-get update -q >"$work/apt.log" 2>&1 || fail "apt-get update: $(tail -5 "$work/apt.log")"
in_root 600 apt-get install -y -q --no-install-recommends "/tmp/$(basename "$deb")" >>"$work/apt.log" 2>&1 ||
  fail "apt-get install: $(tail -20 "$work/apt.log")"

in_root 30 useradd --create-home --shell /bin/bash player
uid=$(in_root 10 id -u player)
runtime="/run/user/$uid"
mkdir -p "$root$runtime"
in_root 10 chown player:player "$runtime"
chmod 700 "$root$runtime"
cp "$XAUTHORITY" "$root/home/player/.Xauthority"
in_root 10 chown player:player /home/player/.Xauthority
extra_env=()
# A sanitized build's programs leak what Mesa and the session bus keep at exit.
[ "$sanitized" = 0 ] || extra_env=(ASAN_OPTIONS=detect_leaks=0)
# A command of the player's, with the environment of a desktop session. (An
# array, not a function, so that a command started with & is the process
# whose id $! gives, and ending that one ends the program.)
as_player=(chroot --userspec=player:player "$root" env -i HOME=/home/player USER=player LOGNAME=player LANG=C.UTF-8
           PATH=/usr/local/bin:/usr/bin:/bin:/usr/games XDG_RUNTIME_DIR="$runtime" "${extra_env[@]}")
x11=(DISPLAY="$DISPLAY" XAUTHORITY=/home/player/.Xauthority)
# The top-level windows on the X display with this title that are mapped. (The
# windows' names are read by xwininfo, as xdotool's search misses names that
# are set as UTF-8 text, as SDL sets its boxes'.)
windows_titled() {
  local id
  for id in $(timeout 5 xwininfo -root -children 2>/dev/null | sed -n "s/^ *\(0x[0-9a-f]*\) \"$1\":.*/\1/p"); do
    if timeout 5 xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable'; then echo "$id"; fi
  done
}
menu_command() {  # the Exec= line of a menu entry, without field codes
  sed -n 's/^Exec=//p' "$root/usr/share/applications/$1" | head -1 | sed 's/ *%[a-zA-Z]//g'
}
read -r -a game <<<"$(menu_command org.tolvo.Tolvo.desktop)"
read -r -a config <<<"$(menu_command org.tolvo.TolvoConfig.desktop)"

answer=$("${as_player[@]}" timeout -k 5 10 "${game[@]}" --version) || fail "tolvo --version: exit code $?"
[ "$answer" = "Tolvo $(dpkg-deb -f "$deb" Version)" ] || fail "tolvo --version says $answer"

# 3. The game as a player starts it: no test settings. The root has no sound
# device, so the game reports that in its error box and goes on once the box
# is answered; the test presses Return on every box as the player would click
# OK. OpenAL's log (warnings only) shows whether its sound-server back-ends load.
step "the game from its menu entry: ${game[*]} -frames 120"
"${as_player[@]}" "${x11[@]}" ALSOFT_LOGLEVEL=2 timeout -k 10 180 "${game[@]}" -frames 120 >"$work/game.out" 2>&1 &
game_pid=$!
pids+=("$game_pid")
declare -A answered=()  # box -> when Return was pressed on it (tenths of a second)
tenths=0
while kill -0 "$game_pid" 2>/dev/null; do
  for box in $(windows_titled Error); do
    # Pressed again if a box is still there two seconds later.
    if [ -z "${answered[$box]:-}" ] || [ $((tenths - answered[$box])) -ge 20 ]; then
      answered[$box]=$tenths
      timeout 5 xdotool windowfocus --sync "$box" key Return 2>/dev/null || true
    fi
  done
  if grep -q '^Tolvo: ' "$work/game.out"; then
    kill "$game_pid" 2>/dev/null || true
    fail "the game could not start: $(grep -v '^ALSA\|^AL lib' "$work/game.out")"
  fi
  sleep 0.2
  tenths=$((tenths + 2))
done
status=0
wait "$game_pid" || status=$?
[ "$status" = 0 ] || fail "the game: exit code $status: $(grep -v '^ALSA' "$work/game.out" | tail -20)"
log="$root/home/player/.local/state/tolvo/log.txt"
[ -f "$log" ] || fail "no log in ~/.local/state/tolvo"
tr -d '\r' <"$log" >"$work/log.txt"
for line in '^ZOK GL: Renderer "llvmpipe' \
            '^Creating Shader: "particle"' \
            '^ZOK Main: Shut down\.\.\.'; do  # the shader loads right after the first frame
  grep -q "$line" "$work/log.txt" || fail "the log has no line $line: $(tail -20 "$work/log.txt")"
done
errors=$(grep 'ERROR' "$work/log.txt" || true)
[ "$errors" = "  ERROR: ZOK_Sound: Could not initialize BASS!" ] || fail "errors in the log: $errors"
[ "${#answered[@]}" = 1 ] || fail "${#answered[@]} error boxes instead of the one about the sound device"
if grep -E 'Failed to load lib(pulse|asound)' "$work/game.out"; then fail "OpenAL misses a sound-server library"; fi

# 4. Config from its menu entry. It runs until it is ended; each run passes
# when Config still runs once its window shows on the X display (x11) or after
# five seconds (wayland, where the X display is out of its reach).
run_config() {  # what, x11|wayland, environment...
  local what="$1" where="$2" pid status=0 tenths=0
  shift 2
  [ -z "$(windows_titled 'Tolvo Configuration Tool')" ] || fail "a window of an earlier Config is still open"
  "${as_player[@]}" "$@" timeout -k 10 60 "${config[@]}" >"$work/config.out" 2>&1 &
  pid=$!
  pids+=("$pid")
  while kill -0 "$pid" 2>/dev/null && [ "$tenths" -lt 150 ]; do
    if [ "$where" = x11 ] && [ -n "$(windows_titled 'Tolvo Configuration Tool')" ]; then
      break
    fi
    [ "$where" = wayland ] && [ "$tenths" -ge 50 ] && break
    sleep 0.1
    tenths=$((tenths + 1))
  done
  if ! kill -0 "$pid" 2>/dev/null; then
    wait "$pid" || status=$?
    fail "Config ($what) ended by itself with $status: $(cat "$work/config.out")"
  fi
  if [ "$where" = x11 ] && [ -z "$(windows_titled 'Tolvo Configuration Tool')" ]; then
    fail "Config ($what) showed no window on X11 in 15 s: $(cat "$work/config.out")"
  fi
  kill "$pid"
  wait "$pid" || true
}
step "Config from its menu entry on X11"
run_config "X11" x11 "${x11[@]}"

step "installing Weston (for the test only) and Config on Wayland"
in_root 300 apt-get install -y -q --no-install-recommends weston >>"$work/apt.log" 2>&1 ||
  fail "apt-get install weston: $(tail -5 "$work/apt.log")"
"${as_player[@]}" timeout -k 10 300 \
  weston --backend=headless-backend.so --socket=wayland-tolvo --width=1024 --height=768 \
  >"$work/weston.log" 2>&1 &
pids+=("$!")
for _ in $(seq 100); do [ -S "$root$runtime/wayland-tolvo" ] && break; sleep 0.1; done
[ -S "$root$runtime/wayland-tolvo" ] || fail "Weston did not start: $(cat "$work/weston.log")"
# Without an X display Config can only be on Wayland.
run_config "Wayland" wayland WAYLAND_DISPLAY=wayland-tolvo XDG_SESSION_TYPE=wayland
if grep -q 'Could not' "$work/config.out"; then fail "Config on Wayland: $(cat "$work/config.out")"; fi

step "Config in the Wayland session without Qt's Wayland plugin"
in_root 120 dpkg --remove --force-depends qt6-wayland >>"$work/apt.log" 2>&1 || fail "cannot remove qt6-wayland"
run_config "Wayland session, no Wayland plugin" x11 WAYLAND_DISPLAY=wayland-tolvo XDG_SESSION_TYPE=wayland "${x11[@]}"
grep -q 'Could not find the Qt platform plugin "wayland"' "$work/config.out" ||
  fail "Config did not try Wayland first: $(cat "$work/config.out")"

step "done"
echo "fresh-root package test passed"
