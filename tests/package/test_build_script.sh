#!/usr/bin/env bash
# rayvault_build.m compiles every command with Octave's own mex into one folder: exactly one
# plug-in per help text, and they run. Then, in a scratch tree whose manifest has a command made
# of two sources with the same file name in different folders, both objects reach the plug-in.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
cd "$tmp"
octave-cli --no-gui --norc --quiet --eval "
  addpath('$root');
  out = rayvault_build('$tmp/mex');
  addpath(out);
  helps = dir('$root/help/RV*.m');
  [~, want] = cellfun(@fileparts, {helps.name}, 'UniformOutput', false);
  built = dir(fullfile(out, '*.mex'));
  [~, got] = cellfun(@fileparts, {built.name}, 'UniformOutput', false);
  missing = setdiff(want, got);
  extra = setdiff(got, want);
  if ~isempty(missing), error('not built: %s', strjoin(missing, ' ')); end
  if ~isempty(extra), error('built without a help text: %s', strjoin(extra, ' ')); end
  F = RVBegin(1e-3, 500e-9, 8);
  assert(RVPhase(F), zeros(8));
  printf('build script: %d plug-ins\n', numel(got));
" > "$tmp/log" 2>&1 || { cat "$tmp/log"; exit 1; }
grep "build script:" "$tmp/log"

# The scratch tree: the real libraries, and one command RVProbe whose group holds
# probe/a/part.cpp and probe/b/part.cpp. RVProbe returns 10 * part_a() + part_b() = 10 * 3 + 4.
scratch="$tmp/scratch"
mkdir -p "$scratch/probe/a" "$scratch/probe/b" "$scratch/help"
for d in core numerics host; do ln -s "$root/$d" "$scratch/$d"; done
cp "$root/rayvault_build.m" "$scratch/"
{
    grep '^library' "$root/sources.manifest"
    echo "group probe probe/a/part.cpp probe/b/part.cpp"
    echo "command RVProbe probe probe/RVProbe.cpp"
} > "$scratch/sources.manifest"
echo 'namespace rv { double part_a() { return 3; } }' > "$scratch/probe/a/part.cpp"
echo 'namespace rv { double part_b() { return 4; } }' > "$scratch/probe/b/part.cpp"
cat > "$scratch/probe/RVProbe.cpp" << 'CPP'
#include "core/rayvault.hpp"
namespace rv {
double part_a();
double part_b();
Message RVProbe(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    plhs[0] = mxCreateDoubleScalar(10 * part_a() + part_b());
    return nullptr;
}
}  // namespace rv
CPP
octave-cli --no-gui --norc --quiet --eval "
  addpath('$scratch');
  out = rayvault_build('$tmp/probe_mex');
  addpath(out);
  assert(RVProbe(), 34);
  printf('build script: two sources named part.cpp, both linked\n');
" > "$tmp/probe.log" 2>&1 || { cat "$tmp/probe.log"; exit 1; }
grep "build script:" "$tmp/probe.log"
