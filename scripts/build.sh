#!/usr/bin/env bash
# Configures and builds Tolvo into a build folder.
#   scripts/build.sh [release|sanitize] [build-folder]
set -euo pipefail
cd "$(dirname "$0")/.."

kind="${1:-release}"
case "$kind" in
  release)  dir="${2:-build}";      flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOLVO_SANITIZE=OFF -DTOLVO_TESTS=OFF -DTOLVO_BENCH=OFF) ;;
  sanitize) dir="${2:-build-test}"; flags=(-DCMAKE_BUILD_TYPE=Debug -DTOLVO_SANITIZE=ON -DTOLVO_TESTS=ON -DTOLVO_WERROR=ON) ;;
  *) echo "usage: $0 [release|sanitize] [build-folder]" >&2; exit 2 ;;
esac

cmake -S . -B "$dir" -G Ninja "${flags[@]}" >/dev/null
cmake --build "$dir"
