#!/usr/bin/env bash
# Runs every experiment of the gallery against a build's plug-ins, into a temporary folder;
# fails if any experiment fails its physics check, writes no picture or raises a sampling
# warning (identifier rayvault:sampling, made an error for the run). Then runs the quick
# start the way the demo does (as a command, in the caller's workspace) and checks that it
# writes its picture and leaves Octave's own functions usable, and runs the README's first
# example; neither may raise a sampling warning either.
#
#   tests/examples/test_examples.sh [build-dir]
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${1:-$root/build}"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT

RV_SAMPLING_WARNINGS=error bash "$root/scripts/run_examples.sh" "$build" "$out" || exit 1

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
  warning('error', 'rayvault:sampling');
  quickstart
  assert(exist('size', 'var'), 0);          % the script must not hide size()
  assert(size(ones(2, 3)), [2 3]);
  assert(isequal(size(imread('quickstart.png')), [512 512 3]));
  printf('quickstart: picture written, size() intact\n');
") > "$quick/log" 2>&1
status=$?
grep -v "ignoring const execution_exception& while preparing to exit" "$quick/log"
if [ $status -ne 0 ]; then
    echo "quickstart failed (exit status $status)" >&2
    bad=1
fi
# The README's first example (its first matlab block) as a user pastes it, without a window.
readme="$out/readme"
mkdir -p "$readme"
awk '/^```matlab/ { n++; if (n == 1) { on = 1; next } } /^```/ { if (on) exit } on' \
    "$root/README.md" > "$readme/readme_example.m"
if [ ! -s "$readme/readme_example.m" ]; then
    echo "README: no matlab example block found" >&2
    bad=1
else
    (cd "$readme" && octave-cli --no-gui --no-window-system --norc --quiet --eval "
      addpath('$build/mex');
      warning('error', 'rayvault:sampling');
      set(0, 'defaultfigurevisible', 'off');
      readme_example
      assert(exist('I', 'var') == 1 && max(I(:)) == 1);
      printf('README example: ran without a sampling warning\n');
    ") > "$readme/log" 2>&1
    status=$?
    grep -v "ignoring const execution_exception& while preparing to exit" "$readme/log"
    if [ $status -ne 0 ]; then
        echo "README example failed (exit status $status)" >&2
        bad=1
    fi
fi
exit $bad
