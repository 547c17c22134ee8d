#!/usr/bin/env bash
# Configures and builds everything into build/ (plug-ins in build/mex, tests in build/), every
# compiler warning an error.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${RV_BUILD_DIR:-$root/build}"
jobs="$(nproc 2>/dev/null || echo 2)"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DRV_WERROR=ON "$@" >/dev/null
cmake --build "$build" -j "$jobs"
