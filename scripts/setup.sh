#!/usr/bin/env bash
# Installs the Debian packages Rayvault needs to build and test, if any is missing.
# Idempotent and quiet when everything is there. Needs root (or sudo) only when installing.
set -euo pipefail

packages=(g++ make cmake octave octave-dev libgtest-dev clang libclang-rt-14-dev valgrind)
# The gallery: sweeps on all cores (Octave's parallel package), and plots drawn headless by
# Octave's gnuplot toolkit, whose text needs a font that Octave only recommends.
packages+=(octave-parallel gnuplot-nox fonts-freefont-otf)
if [ "${RV_WITH_BENCH:-0}" = 1 ]; then packages+=(libbenchmark-dev libfftw3-dev); fi

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
