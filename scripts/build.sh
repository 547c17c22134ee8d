#!/usr/bin/env bash
# Configures and builds everything into build/ (plug-ins in build/mex, tests in build/).
# Further arguments go to CMake (for instance -DRAYVAULT_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++);
# CMAKE_BUILD_PARALLEL_LEVEL sets the number of build jobs (default: all cores). Every compiler
# warning is an error.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${RV_BUILD_DIR:-$root/build}"
jobs="${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc 2>/dev/null || echo 2)}"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DRV_WERROR=ON "$@" >/dev/null
cmake --build "$build" -j "$jobs"
