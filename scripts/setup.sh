#!/usr/bin/env bash
# Installs every Debian package that building, playing and testing Tolvo needs.
# Does nothing when all of them are present already.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libepoxy-dev libgl1-mesa-dev libglu1-mesa-dev libgl1-mesa-dri
  libpng-dev libjpeg62-turbo-dev
  libopenal-dev libsndfile1-dev
  libenet-dev
  qt6-base-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xdotool imagemagick
  librsvg2-bin libfreetype-dev fonts-dejavu-core
  scdoc
  # SDL's X11 message box draws with the X server's core fonts; without them
  # it fails and SDL falls back to zenity.
  xfonts-base
  # Install tree, .deb and desktop files checks; full-screen mode checks.
  file desktop-file-utils appstream lintian x11-xserver-utils libxrandr-dev
  debootstrap x11-utils
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
