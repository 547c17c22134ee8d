#!/usr/bin/env bash
# Runs every experiment of the gallery against a build's plug-ins, into a temporary folder;
# fails if any experiment fails its physics check or writes no picture. Then runs the quick
# start the way the demo does (as a command, in the caller's workspace) and checks that it
# writes its picture and leaves Octave's own functions usable.
#
#   tests/examples/test_examples.sh [build-dir]
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${1:-$root/build}"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT

bash "$root/scripts/run_examples.sh" "$build" "$out" || exit 1

bad=0
for script in "$root"/examples/*.m; do
    name="$(basename "$script" .m)"
    [ "$name" = quickstart ] && continue
    if [ ! -s "$out/$name.png" ]; then
        echo "missing picture: $name.png" >&2
        bad=1
    fi
done
# The quick start, in a workspace that goes on being used afterwards.
quick="$out/quickstart"
mkdir -p "$quick"
build="$(cd "$build" && pwd)"
(cd "$quick" && octave-cli --no-gui --no-window-system --norc --quiet --eval "
  addpath('$build/mex');
  addpath('$root/examples');
  quickstart
  assert(exist('size', 'var'), 0);          % the script must not hide size()
  assert(size(ones(2, 3)), [2 3]);
  assert(isequal(size(imread('quickstart.png')), [256 256 3]));
  printf('quickstart: picture written, size() intact\n');
") > "$quick/log" 2>&1
status=$?
grep -v "ignoring const execution_exception& while preparing to exit" "$quick/log"
if [ $status -ne 0 ]; then
    echo "quickstart failed (exit status $status)" >&2
    bad=1
fi
exit $bad
