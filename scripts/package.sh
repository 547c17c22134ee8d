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

# The sources the plug-ins are made of, as sources.manifest lists them, with the headers of
# their folders.
. "$root/scripts/manifest.sh"
rv_manifest_read "$root"
obj() {
    case "$1" in
        *.cpp) echo "${1%.cpp}.o" ;;
        *) echo "package: $1: the package's Makefile builds .cpp sources only" >&2; return 1 ;;
    esac
}
entry="${RV_LIB[mex_entry]}"
srcs=(${RV_LIB[numerics]} ${RV_LIB[core]} "$entry")
for g in "${RV_GROUPS[@]}"; do srcs+=(${RV_GROUP[$g]}); done
for c in "${RV_COMMANDS[@]}"; do srcs+=(${RV_CMD_FILES[$c]}); done
for f in "${srcs[@]}"; do
    obj "$f" > /dev/null
    mkdir -p "$pkgdir/src/$(dirname "$f")"
    cp "$root/$f" "$pkgdir/src/$f"
done
# Also the headers that stand directly in a folder above them (commands/commands.hpp).
for d in $(printf '%s\n' "${srcs[@]}" | xargs -n 1 dirname | sort -u); do
    (cd "$root" && find "$d" \( -name '*.hpp' -o -name '*.h' \) -type f
     a="$(dirname "$d")"
     while [ "$a" != "." ]; do
         find "$a" -maxdepth 1 \( -name '*.hpp' -o -name '*.h' \) -type f
         a="$(dirname "$a")"
     done) | sort -u | while read -r h; do
        mkdir -p "$pkgdir/src/$(dirname "$h")"
        cp "$root/$h" "$pkgdir/src/$h"
    done
done

# The plug-ins are written into ../inst so that each lands beside its help text. Every object
# is built by the one pattern rule, the entry once per command with its name.
mk="$pkgdir/src/Makefile"
{
    echo "MKOCTFILE ?= mkoctfile"
    echo "# The compiler flags of every compile."
    echo "export CXXFLAGS := -O2 -std=c++17"
    printf 'COMMON :='
    for f in ${RV_LIB[numerics]} ${RV_LIB[core]}; do printf ' %s' "$(obj "$f")"; done
    echo
    printf 'PLUGINS :='
    for c in "${RV_COMMANDS[@]}"; do printf ' ../inst/%s.mex' "$c"; done
    echo
    echo "all: \$(PLUGINS)"
    echo "%.o: %.cpp"
    echo "	\$(MKOCTFILE) -c -I. \$< -o \$@"
    objs=""
    for c in "${RV_COMMANDS[@]}"; do
        e="$(dirname "$entry")/entry_$c.o"
        own=""
        for f in ${RV_CMD_FILES[$c]}; do own="$own $(obj "$f")"; done
        shared=""
        for f in ${RV_GROUP[${RV_CMD_GROUP[$c]}]}; do shared="$shared $(obj "$f")"; done
        objs="$objs$own $e$shared"
        echo "$e: $entry"
        echo "	\$(MKOCTFILE) -c -I. -DRV_COMMAND=$c \$< -o \$@"
        echo "../inst/$c.mex:$own $e$shared \$(COMMON)"
        echo "	\$(MKOCTFILE) --mex -Wl,-Bsymbolic -pthread -o \$@ \$^"
    done
    echo "clean:"
    echo "	rm -f \$(PLUGINS) \$(COMMON) $(printf '%s\n' $objs | sort -u | paste -sd' ')"
} > "$mk"
tar -C "$stage" -czf "$outdir/$name.tar.gz" "$name"
echo "$outdir/$name.tar.gz"
