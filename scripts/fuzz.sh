#!/usr/bin/env bash
# Builds the fuzz targets with Clang's libFuzzer (AddressSanitizer and
# UndefinedBehaviorSanitizer on) and runs each for the given number of
# seconds, one target after another on one core, then prints the executions
# and findings per target.
#   scripts/fuzz.sh [seconds per target, default 60] [target ...]
# Inputs that crash, leak, hang or allocate too much are kept in
# build-fuzz/findings/; the corpus each run grows is kept in
# build-fuzz/corpus/<target>/ and reused by the next run.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
shift || true

bash scripts/setup.sh fuzz

dir=build-fuzz
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
CC=clang CXX=clang++ cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOLVO_SANITIZE=ON \
  -DTOLVO_FUZZ=ON -DTOLVO_TESTS=ON -DTOLVO_BENCH=OFF "${launcher[@]}" >/dev/null
cmake --build "$dir" -j2 --target tolvo_fuzzers

export TOLVO_ERROR_BOXES=0 LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy
# Mesa's software driver leaks at exit; leaks are looked for in the targets
# without GL only.
list="$dir/tests/fuzz/fuzz_targets.txt"
mkdir -p "$dir/findings"
summary=()
while read -r name gl corpus seeds; do
  if [ $# -gt 0 ] && [[ " $* " != *" $name "* ]]; then continue; fi
  work="$dir/corpus/$name"
  mkdir -p "$work"
  log="$dir/findings/$name.log"
  echo "== $name: $seconds s"
  leaks=1
  [ "$gl" = 1 ] && leaks=0
  status=0
  ASAN_OPTIONS="detect_leaks=$leaks" LSAN_OPTIONS="suppressions=$PWD/tests/support/lsan.supp" \
  xvfb-run -a -s "-screen 0 640x480x24" "$dir/tests/fuzz/fuzz_$name" \
    -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -malloc_limit_mb=512 -print_final_stats=1 -detect_leaks="$leaks" \
    -artifact_prefix="$dir/findings/$name-" "$work" "$corpus" "$seeds" >"$log" 2>&1 || status=$?
  runs=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$log" | grep -o '[0-9]*$' || echo "?")
  if [ "$status" -eq 0 ]; then
    result="nothing found"
  else
    result="FINDING (exit $status): $(grep -m1 -E 'ERROR|SUMMARY|deadly|Test unit written' "$log" || echo "see $log")"
  fi
  summary+=("$(printf '%-14s %12s executions  %s' "$name" "$runs" "$result")")
done <"$list"

echo
echo "Fuzzing $seconds s per target:"
printf '%s\n' "${summary[@]}"
