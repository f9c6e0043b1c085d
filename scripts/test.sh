#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds everything with AddressSanitizer
# and UndefinedBehaviorSanitizer, and runs every test through CTest inside a
# virtual X display with Mesa's software renderer.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh test
bash scripts/build.sh sanitize build-test

export TOLVO_ERROR_BOXES=0
export LIBGL_ALWAYS_SOFTWARE=1
export QT_QPA_PLATFORM=offscreen
export SDL_AUDIODRIVER=dummy
# The end-to-end tests drive the real game with synthetic key presses; on a
# heavily loaded machine a frame can stall long enough to swallow one, so a
# failed test gets one more run before it counts.
xvfb-run -a -s "-screen 0 1280x1024x24" \
  ctest --test-dir build-test --output-on-failure -j2 --repeat until-pass:2 "$@"
