#!/usr/bin/env bash
# Installs the Debian packages of one set, each set on top of the one before:
#   scripts/setup.sh [play|test|fuzz]      (default: play)
#   play  building and running the game and Config (scripts/play.sh)
#   test  the tools the tests and benchmarks use (scripts/test.sh)
#   fuzz  Clang's libFuzzer (scripts/fuzz.sh)
# Does nothing, and needs no root, when every package of the set is present.
# Installing needs root: the script runs apt-get through sudo when it is not
# root, and stops with the command to run as root when there is no sudo or
# sudo refuses.
# apt's and dpkg's own output goes to a log file; the terminal gets one line
# per phase. TOLVO_SETUP_PACKAGES="a b c" checks and installs these packages
# in place of the set (the set-up's own test uses it).
set -euo pipefail

PLAY_PACKAGES=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libepoxy-dev libgl-dev libglu1-mesa-dev libgl1-mesa-dri
  libpng-dev libjpeg62-turbo-dev
  libopenal-dev libsndfile1-dev
  libenet-dev
  qt6-base-dev
  # The data and the manual pages are made at build time: pictures rasterised
  # from SVG, the font rendered from DejaVu, the pages from scdoc sources.
  librsvg2-bin libfreetype-dev fonts-dejavu-core scdoc
)
TEST_PACKAGES=(
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xdotool imagemagick
  # SDL's X11 message box draws with the X server's core fonts; without them
  # it fails under Xvfb and SDL falls back to zenity.
  xfonts-base
  # Install tree, .deb and desktop files checks; full-screen mode checks.
  file desktop-file-utils appstream lintian x11-xserver-utils libxrandr-dev
  # The package installed and started on a fresh Debian root.
  debootstrap x11-utils
)
FUZZ_PACKAGES=(clang libclang-rt-14-dev)

set_name="${1:-play}"
case "$set_name" in
  play) packages=("${PLAY_PACKAGES[@]}") ;;
  test) packages=("${PLAY_PACKAGES[@]}" "${TEST_PACKAGES[@]}") ;;
  fuzz) packages=("${PLAY_PACKAGES[@]}" "${TEST_PACKAGES[@]}" "${FUZZ_PACKAGES[@]}") ;;
  *) echo "usage: $0 [play|test|fuzz]" >&2; exit 2 ;;
esac
if [ -n "${TOLVO_SETUP_PACKAGES:-}" ]; then
  read -r -a packages <<< "$TOLVO_SETUP_PACKAGES"
fi

say() { echo "Tolvo set-up: $*"; }

installed=" $({ dpkg-query -W -f='${db:Status-Abbrev} ${Package}\n' "${packages[@]}" 2>/dev/null || true; } |
              awk '$1 == "ii" { printf "%s ", $2 }')"
missing=()
for p in "${packages[@]}"; do
  [[ "$installed" == *" $p "* ]] || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

# Without root the set-up stops here, with the command to run as root.
needs_root() {
  say "${#missing[@]} packages of the $set_name set are missing, and installing them needs root ($1). As root, run:" >&2
  echo "  apt-get update && apt-get install --no-install-recommends ${missing[*]}" >&2
  exit 1
}
# sudo resets the environment, so the frontend setting goes on its command line.
if [ "$(id -u)" -eq 0 ]; then
  as_root=(env DEBIAN_FRONTEND=noninteractive)
elif ! command -v sudo >/dev/null; then
  needs_root "there is no sudo"
elif ! sudo -v -p "Tolvo set-up: installing the packages needs root; sudo password for %u: "; then
  needs_root "sudo refused"
else
  as_root=(sudo DEBIAN_FRONTEND=noninteractive)
fi

log=$(mktemp --tmpdir tolvo-setup.XXXXXX.log)
say "${#missing[@]} packages of the $set_name set are missing; apt's output goes to $log"

# Runs apt-get as root with its output in the log; on failure shows the log's end.
apt_as_root() {
  local rc=0
  "${as_root[@]}" apt-get "$@" >>"$log" 2>&1 || rc=$?
  [ $rc -eq 0 ] || failed $rc
}
failed() {
  say "apt-get failed (exit $1); the end of $log:" >&2
  tail -n 20 "$log" >&2
  exit "$1"
}

say "updating the package lists…"
apt_as_root update

# What the install brings: the packages it unpacks (the missing ones and their
# dependencies) and the archives it still has to fetch.
plan=$(apt-get install -s --no-install-recommends "${missing[@]}" 2>>"$log") || failed $?
count=$(grep -c '^Inst ' <<< "$plan" || true)
uris=$(apt-get install --print-uris -qq --no-install-recommends "${missing[@]}" 2>>"$log") || failed $?
megabytes=$(awk '{ bytes += $3 } END { printf(bytes < 1e7 ? "%.1f" : "%.0f", bytes / 1e6) }' <<< "$uris")
say "installing $count packages ($megabytes MB to download)…"

# apt's summary of the downloads, or dpkg's first line when nothing was to
# fetch, shows that the unpacking begins; every line goes to the log.
log_apt_output() {
  local line unpacking=0
  while IFS= read -r line; do
    printf '%s\n' "$line" >>"$log"
    if [ $unpacking -eq 0 ]; then
      case "$line" in
        Fetched\ *|Preparing\ to\ unpack\ *)
          unpacking=1
          say "unpacking and setting up…" ;;
      esac
    fi
  done
}
set +e
"${as_root[@]}" apt-get install -y --no-install-recommends "${missing[@]}" 2>&1 | log_apt_output
rc=${PIPESTATUS[0]}
set -e
[ "$rc" -eq 0 ] || failed "$rc"
say "done"
