#!/usr/bin/env bash
# The Octave package: made by scripts/package.sh, installed into a temporary prefix with
# `pkg install`, loaded with `pkg load`, then used by a short script.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
tarball="$(bash "$root/scripts/package.sh" "$tmp")"
cd "$tmp"
octave-cli --no-gui --norc --quiet --eval "
  pkg prefix '$tmp/prefix' '$tmp/prefix';
  pkg local_list '$tmp/octave_packages';
  pkg install '$tarball';
  pkg load rayvault;
  names = {$(cd "$root/help" && ls RV*.m | sed "s/\.m$//; s/.*/'&'/" | paste -sd,)};
  for k = 1:numel(names)
    w = which(names{k});
    if isempty(strfind(w, '.mex')), error('%s is not installed as a plug-in: %s', names{k}, w); end
    if isempty(strtrim(get_help_text(names{k}))), error('%s has no help', names{k}); end
  end
  F = RVBegin(1e-3, 500e-9, 16);
  I = RVIntensity(0, F);
  assert(I, ones(16));
  printf('package: %d commands installed and loaded\n', numel(names));
"
