#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds Tolvo and starts the game.
# Arguments are passed to the game (for example: -action, rx 800 ry 600).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh play
bash scripts/build.sh release build
exec build/tolvo/tolvo "$@"
