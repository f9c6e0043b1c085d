#!/usr/bin/env bash
# The project's libraries are layers: the engine at the bottom, the game on
# the devices and the renderer, network play on the game, the application on
# top. A library that needs a symbol of a library above it makes a loop,
# which links only when the linker happens to repeat the pair often enough.
# Lists each library's needs by the symbols it leaves undefined and fails on
# any loop among them.
#   library_layers_test.sh BUILD_DIR
set -euo pipefail
build="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mapfile -t libs < <(find "$build" -name 'libtolvo_*.a' | sort)
[ "${#libs[@]}" -ge 8 ] || { echo "FAIL: only ${#libs[@]} libraries found in $build"; exit 1; }
for lib in "${libs[@]}"; do
  name=$(basename "$lib" .a)
  name=${name#lib}
  nm -g --defined-only "$lib" 2>/dev/null | awk 'NF == 3 && $2 != "U" { print $3 }' | sort -u >"$work/$name.defined"
  nm -u "$lib" 2>/dev/null | awk '$1 == "U" { print $2 }' | sort -u |
    comm -23 - "$work/$name.defined" >"$work/$name.needed"
done

: >"$work/edges"
for needed in "$work"/*.needed; do
  a=$(basename "$needed" .needed)
  for defined in "$work"/*.defined; do
    b=$(basename "$defined" .defined)
    [ "$a" != "$b" ] || continue
    first=$(comm -12 "$needed" "$defined" | head -n 1)
    if [ -n "$first" ]; then
      echo "$a $b" >>"$work/edges"
      echo "$a $b $first" >>"$work/examples"
    fi
  done
  echo "$a $a" >>"$work/edges"
done

if ! tsort "$work/edges" >/dev/null 2>"$work/loop"; then
  echo "FAIL: the libraries need each other in a loop:"
  grep -v '^tsort: .*input contains a loop' "$work/loop" | sed 's/^tsort: /  /'
  echo "needs (library, library it needs, first symbol):"
  sed 's/^/  /' "$work/examples"
  exit 1
fi
echo "library layers: ${#libs[@]} libraries, no loop"
