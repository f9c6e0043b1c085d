#!/usr/bin/env bash
# Soak run: plays the demo match (computer against computer, "-action") for
# MINUTES minutes in a virtual X display, samples the game's resident memory,
# then closes the game as a player would and prints a summary: memory at the
# start and the end and its growth per minute, the ERROR lines of the log, and
# whether the leftover-object report appeared.
#
#   scripts/soak.sh MINUTES [PROGRAM_DIR]     (default PROGRAM_DIR: build-rel/tolvo)
#   SOAK_INTERVAL=seconds between samples (default 10)
set -euo pipefail
minutes="${1:?usage: soak.sh MINUTES [PROGRAM_DIR]}"
program_dir="$(realpath "${2:-$(dirname "$0")/../build-rel/tolvo}")"
interval="${SOAK_INTERVAL:-10}"
[ -x "$program_dir/tolvo" ] || { echo "no game at $program_dir (build it first: scripts/build.sh release build-rel)"; exit 2; }
# A game without its data runs on with a report per missing file: no soak.
[ -d "$program_dir/textures" ] || { echo "no game data in $program_dir (build the tolvo_assets target)"; exit 2; }

if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" "$minutes" "$program_dir"
fi

export TOLVO_ERROR_BOXES=0 SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}" LIBGL_ALWAYS_SOFTWARE="${LIBGL_ALWAYS_SOFTWARE:-1}"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$program_dir" "$work/tolvo"
rm -f "$work/tolvo/log.txt"
# A window, not the full screen: the virtual display offers one mode only.
[ -f "$work/tolvo/tolvo.ini" ] && sed -i 's/^Fullscreen=.*/Fullscreen=0/' "$work/tolvo/tolvo.ini"

cd "$work/tolvo"
./tolvo -action >"$work/stdout" 2>"$work/stderr" &
pid=$!
samples="$work/rss"
: >"$samples"
start=$(date +%s)
end=$((start + minutes * 60))
while kill -0 "$pid" 2>/dev/null && [ "$(date +%s)" -lt "$end" ]; do
  rss=$(awk '/^VmRSS:/ {print $2}' "/proc/$pid/status" 2>/dev/null || true)
  [ -n "$rss" ] && echo "$(($(date +%s) - start)) $rss" >>"$samples"
  sleep "$interval"
done

alive=1
kill -0 "$pid" 2>/dev/null || alive=0
status=0
if [ "$alive" = 1 ]; then
  kill -TERM "$pid"
  for _ in $(seq 1 60); do kill -0 "$pid" 2>/dev/null || break; sleep 1; done
  kill -0 "$pid" 2>/dev/null && { kill -KILL "$pid"; echo "the game did not end within 60 s of the close request"; }
fi
wait "$pid" || status=$?

log="$work/tolvo/log.txt"
errors=$(tr -d '\r' <"$log" 2>/dev/null | grep -c 'ERROR' || true)
leftover=no
grep -q 'instances of ZOK Objects left' "$work/stderr" "$log" 2>/dev/null && leftover=yes

echo "Soak summary"
echo "  minutes asked:      $minutes"
echo "  ran until the end:  $([ "$alive" = 1 ] && echo yes || echo "no (ended by itself)")"
echo "  exit code:          $status"
# Memory after the first tenth of the run (start-up and first match settled)
# against the end, and the least-squares slope over that part.
awk -v total="$((minutes * 60))" '
  { t[NR] = $1; r[NR] = $2; if ($2 > max) max = $2 }
  END {
    if (NR == 0) { print "  RSS samples:        none"; exit }
    first = 1; while (first < NR && t[first] < total / 10) first++
    n = 0; sx = sy = sxx = sxy = 0
    for (i = first; i <= NR; i++) { n++; x = t[i] / 60; sx += x; sy += r[i]; sxx += x * x; sxy += x * r[i] }
    slope = (n > 1 && n * sxx - sx * sx != 0) ? (n * sxy - sx * sy) / (n * sxx - sx * sx) : 0
    printf "  RSS samples:        %d (every %s s)\n", NR, (NR > 1 ? t[2] - t[1] : 0)
    printf "  RSS after warm-up:  %d KB (at %d s)\n", r[first], t[first]
    printf "  RSS at the end:     %d KB (at %d s)\n", r[NR], t[NR]
    printf "  RSS highest:        %d KB\n", max
    printf "  RSS growth:         %.1f KB per minute after warm-up\n", slope
  }' "$samples"
echo "  ERROR lines:        $errors"
if [ "$errors" -gt 0 ]; then
  tr -d '\r' <"$log" | grep 'ERROR' | sort | uniq -c | sort -rn | head -n 10 | sed 's/^/    /'
fi
echo "  leftover objects:   $leftover"
if [ -s "$work/stderr" ]; then
  echo "  stderr (first lines):"
  head -n 10 "$work/stderr" | sed 's/^/    /'
fi
