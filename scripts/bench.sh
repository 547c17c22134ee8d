#!/usr/bin/env bash
# Builds the benchmarks in a build directory (first argument, default build/), runs every
# bench_* binary and every bench/*.m Octave timing script (with the plug-ins of that build on
# the path), and prints their tables.
#   scripts/bench.sh [build-dir]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build}"
case "$build" in /*) ;; *) build="$PWD/$build" ;; esac
jobs="$(nproc 2>/dev/null || echo 2)"
RV_WITH_BENCH=1 bash "$root/scripts/setup.sh"  # Google Benchmark, and FFTW for comparison

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$build" -j "$jobs" --target benchmarks
have_octave=0
if command -v octave-cli >/dev/null 2>&1 && cmake --build "$build" -j "$jobs" --target mex >/dev/null; then
  have_octave=1
fi

status=0
shopt -s nullglob
for exe in "$build"/bench_*; do
  [ -x "$exe" ] && [ -f "$exe" ] || continue
  echo
  echo "==== $(basename "$exe")"
  "$exe" --benchmark_color=false || status=1
done

if [ "$have_octave" = 1 ]; then
  for script in "$root"/bench/*.m; do
    echo
    echo "==== $(basename "$script")"
    octave-cli --no-gui --norc --quiet \
      --eval "addpath('$build/mex'); run('$script')" || status=1
  done
else
  echo "octave-cli or the plug-ins are missing: the Octave timing scripts were not run" >&2
fi
exit "$status"
