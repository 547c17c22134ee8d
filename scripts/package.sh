#!/usr/bin/env bash
# Makes the Octave package rayvault-<version>.tar.gz (in the current folder, or in $1).
#   pkg install rayvault-<version>.tar.gz   compiles and installs all plug-ins and their help
#   pkg load rayvault                       puts them on the path
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
outdir="$(cd "${1:-.}" && pwd)"
version="$(sed -n 's/^project(Rayvault VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")"
name="rayvault-$version"
stage="$(mktemp -d)"
trap 'rm -rf "$stage"' EXIT
pkgdir="$stage/$name"
mkdir -p "$pkgdir/inst" "$pkgdir/src"

cat > "$pkgdir/DESCRIPTION" <<DESC
Name: rayvault
Version: $version
Date: $(date -u +%Y-%m-%d)
Author: The Rayvault developers
Maintainer: The Rayvault developers <rayvault@example.invalid>
Title: Rayvault optical toolbox
Description: Scalar diffraction and propagation of monochromatic light fields:
 lenses, apertures, aberrations, sources, four propagation methods, and analysis
 of intensity, phase, power and Strehl ratio, as 42 compiled commands.
Categories: Optics
License: MIT
DESC
cp "$root/LICENSE" "$pkgdir/COPYING"
cp "$root/NEWS" "$pkgdir/NEWS"
cp "$root"/help/*.m "$pkgdir/inst/"
cp -r "$root/core" "$root/numerics" "$root/commands" "$pkgdir/src/"
mkdir -p "$pkgdir/src/host"
cp -r "$root/host/mex" "$pkgdir/src/host/"

# The plug-ins are written into ../inst so that each lands beside its help text.
mk="$pkgdir/src/Makefile"
{
    echo "MKOCTFILE ?= mkoctfile"
    echo "export CXXFLAGS := -O2 -std=c++17"
    echo "COMMON := \$(patsubst %.cpp,%.o,\$(wildcard core/*.cpp numerics/*.cpp numerics/fft/*.cpp))"
    printf 'PLUGINS :='
    for f in "$root"/commands/*/RV*.cpp; do printf ' ../inst/%s.mex' "$(basename "$f" .cpp)"; done
    echo
    echo "all: \$(PLUGINS)"
    echo "%.o: %.cpp"
    echo "	\$(MKOCTFILE) -c -I. \$< -o \$@"
    for f in "$root"/commands/*/RV*.cpp; do
        sub="$(basename "$(dirname "$f")")"
        cmd="$(basename "$f" .cpp)"
        shared=""
        for s in "$root/commands/$sub"/*.cpp; do
            case "$(basename "$s")" in RV*) ;; *) shared="$shared commands/$sub/$(basename "$s" .cpp).o" ;; esac
        done
        echo "commands/$sub/$cmd.o: commands/$sub/$cmd.cpp"
        echo "	\$(MKOCTFILE) -c -I. \$< -o \$@"
        echo "host/mex/entry_$cmd.o: host/mex/mex_entry.cpp"
        echo "	\$(MKOCTFILE) -c -I. -DRV_COMMAND=$cmd \$< -o \$@"
        echo "../inst/$cmd.mex: commands/$sub/$cmd.o host/mex/entry_$cmd.o$shared \$(COMMON)"
        echo "	\$(MKOCTFILE) --mex -Wl,-Bsymbolic -pthread -o \$@ \$^"
    done
    echo "clean:"
    echo "	rm -f \$(PLUGINS) \$(COMMON) commands/*/*.o host/mex/*.o"
} > "$mk"
tar -C "$stage" -czf "$outdir/$name.tar.gz" "$name"
echo "$outdir/$name.tar.gz"
