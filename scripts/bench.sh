#!/usr/bin/env bash
# Builds the benchmarks in a build directory (first argument, default build/), runs every
# bench_* binary and every bench/*.m Octave timing script (with the plug-ins of that build on
# the path), and prints their tables. Further arguments name the benchmarks to run, without
# prefix or suffix (fft, forvard_memory, forvard, ...); none runs them all.
#   scripts/bench.sh [build-dir [name ...]]
# bench_fft sets its own thread counts; the commands timed by the Octave scripts use
# RAYVAULT_THREADS threads, or every core the process may use.
#
# It ends with one table of the performance targets, assembled by scripts/bench_table.awk from
# the result lines the benchmarks print in this run (the whole output is kept in
# <build-dir>/bench.log). A benchmark adds a row by printing
#   RVBENCH <row> <Rayvault min s> <Rayvault median s> <other min s> <other median s>
# with a row name the table knows (bench/common/bench_report.m, bench/bench_report.hpp).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build}"
case "$build" in /*) ;; *) build="$PWD/$build" ;; esac
shift || true
wanted=" $* "
chosen() { [ "$wanted" = "  " ] || [[ "$wanted" == *" $1 "* ]]; }
cores="$(nproc 2>/dev/null || echo 2)"
jobs=$((cores < 4 ? cores : 4))  # the machine may be shared
start=$SECONDS
RV_WITH_BENCH=1 bash "$root/scripts/setup.sh"  # Google Benchmark, and FFTW for comparison

# bench/forward.m sets RVForward against Octave's own matrix products: with Debian's threaded
# OpenBLAS, which the BLAS alternatives hand to Octave, on all the cores as RVForward uses them.
if ! dpkg-query -W -f='${Status}' libopenblas0-pthread 2>/dev/null | grep -q "install ok installed"; then
  echo "Installing: libopenblas0-pthread"
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends libopenblas0-pthread >/dev/null
fi

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$build" -j "$jobs" --target benchmarks
have_octave=0
if command -v octave-cli >/dev/null 2>&1 && cmake --build "$build" -j "$jobs" --target mex >/dev/null; then
  have_octave=1
fi

built=$((SECONDS - start))
log="$build/bench.log"
: >"$log"
# Shows a benchmark's output without the result lines, and keeps all of it in the log.
show() { tee -a "$log" | sed -u '/^RV\(BENCH\|INFO\) /d'; }

status=0
shopt -s nullglob
for exe in "$build"/bench_*; do
  [ -x "$exe" ] && [ -f "$exe" ] || continue
  name="$(basename "$exe")"
  chosen "${name#bench_}" || continue
  echo
  echo "==== $(basename "$exe")"
  t0=$SECONDS
  "$exe" --benchmark_color=false 2>&1 | show || status=1
  echo "($(basename "$exe"): $((SECONDS - t0)) s)"
done

if [ "$have_octave" = 1 ]; then
  for script in "$root"/bench/*.m; do
    chosen "$(basename "$script" .m)" || continue
    echo
    echo "==== $(basename "$script")"
    t0=$SECONDS
    octave-cli --no-gui --norc --quiet \
      --eval "addpath('$build/mex'); run('$script')" 2>&1 | show || status=1
    echo "($(basename "$script"): $((SECONDS - t0)) s)"
  done
else
  echo "octave-cli or the plug-ins are missing: the Octave timing scripts were not run" >&2
fi

full=0
if [ "$wanted" = "  " ]; then full=1; fi
threads="$cores"  # what the commands use unless RAYVAULT_THREADS holds a whole number from 1 up
if [[ "${RAYVAULT_THREADS:-}" =~ ^[[:space:]]*0*[1-9][0-9]*[[:space:]]*$ ]]; then
  threads=$((10#$(echo $RAYVAULT_THREADS)))
fi
awk -v nproc="$cores" -v threads="$threads" -v full="$full" \
  -v elapsed="$((SECONDS - start))" -v built="$built" -f "$root/scripts/bench_table.awk" "$log"
echo "(the whole output: $log)"
exit "$status"
