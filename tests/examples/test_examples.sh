#!/usr/bin/env bash
# Runs every experiment of the gallery against a build's plug-ins, into a temporary folder;
# fails if any experiment fails its physics check or writes no picture.
#
#   tests/examples/test_examples.sh [build-dir]
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${1:-$root/build}"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT

bash "$root/scripts/run_examples.sh" "$build" "$out" || exit 1

missing=0
for script in "$root"/examples/*.m; do
    name="$(basename "$script" .m)"
    [ "$name" = quickstart ] && continue
    if [ ! -s "$out/$name.png" ]; then
        echo "missing picture: $name.png" >&2
        missing=1
    fi
done
exit $missing
