#!/usr/bin/env bash
# rayvault_build.m compiles every command with Octave's own mex into one folder.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
cd "$tmp"
octave-cli --no-gui --norc --quiet --eval "
  addpath('$root');
  out = rayvault_build('$tmp/mex');
  addpath(out);
  srcs = [dir('$root/commands/*/RV*.cpp')];
  for k = 1:numel(srcs)
    [~, name] = fileparts(srcs(k).name);
    if exist(fullfile(out, [name '.mex']), 'file') == 0, error('%s was not built', name); end
  end
  F = RVBegin(1e-3, 500e-9, 8);
  assert(RVPhase(F), zeros(8));
  printf('build script: %d plug-ins\n', numel(srcs));
" > "$tmp/log" 2>&1 || { cat "$tmp/log"; exit 1; }
grep "build script:" "$tmp/log"
