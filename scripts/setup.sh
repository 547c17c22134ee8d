#!/usr/bin/env bash
# Installs the Debian packages Rayvault needs to build and test, if any is missing.
# Idempotent and quiet when everything is there. Needs root (or sudo) only when installing.
set -euo pipefail

packages=(g++ make cmake octave octave-dev libgtest-dev clang valgrind)
# The gallery: sweeps on all cores (Octave's parallel package), and plots drawn headless by
# Octave's gnuplot toolkit, whose text needs a font that Octave only recommends.
packages+=(octave-parallel gnuplot-nox fonts-freefont-otf)
if [ "${RV_WITH_BENCH:-0}" = 1 ]; then packages+=(libbenchmark-dev libfftw3-dev); fi
# scripts/format.sh; any clang-format already on the PATH will do.
if ! command -v clang-format > /dev/null 2>&1; then packages+=(clang-format); fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
updated=0

# Installs those of the named packages that are not installed yet.
install_missing() {
    local missing=() p
    for p in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$p")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    if [ "$updated" = 0 ]; then
        $sudo apt-get update -qq
        updated=1
    fi
    $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

install_missing "${packages[@]}"
# The fuzzer's runtime (libFuzzer and the sanitizers) must be the one of the clang that is
# installed, whichever version the distribution ships.
clang_major="$(clang -dumpversion | cut -d. -f1)"
install_missing "libclang-rt-${clang_major}-dev"
