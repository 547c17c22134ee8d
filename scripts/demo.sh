#!/usr/bin/env bash
# Sets up, builds, and runs the quick-start example in Octave, then the gallery of experiments.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh" >/dev/null
cd "$root/examples"
octave-cli --no-gui --norc --quiet --eval "addpath('$root/build/mex'); quickstart"
if [ -f "$root/scripts/run_examples.sh" ]; then
    bash "$root/scripts/run_examples.sh" "$root/build" "$root/build/gallery"
fi
