#!/usr/bin/env bash
# The Octave package: made by scripts/package.sh, installed with `pkg install -local` into a
# private prefix with a private package list, loaded with `pkg load`, then used by a short
# script. It must leave the user's Octave alone, also when run as root (where `pkg install`
# would otherwise install for everyone): afterwards the global package list and the user's own
# local one are byte for byte what they were, and a Rayvault the user installed before is
# still installed.
#
# The test runs with a home folder of its own, in which a stand-in "user's own Rayvault"
# (version 0.9.0, one marker function, no plug-ins) is installed first, the way a user
# installs a package; the real home folder's package list is watched too.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
octave=(octave-cli --no-gui --norc --quiet)

# The list files an Octave started like the user's would use.
list_of() { "${octave[@]}" --eval "printf('%s\n', pkg('$1'))" 2> /dev/null | tail -n 1; }

# Keeps a copy of a file (or a note that it does not exist) under a name.
snapshot() {
    if [ -e "$1" ]; then cp -p "$1" "$tmp/snap.$2"; else : > "$tmp/snap.$2.absent"; fi
}
# Fails unless the file is byte for byte what the snapshot holds (or is still absent).
unchanged() {
    if [ -e "$tmp/snap.$2.absent" ]; then
        if [ -e "$1" ]; then echo "package test created $1" >&2; return 1; fi
    elif ! cmp -s "$1" "$tmp/snap.$2"; then
        echo "package test changed $1" >&2
        return 1
    fi
}

real_global="$(list_of global_list)"
real_local="$(list_of local_list)"
[ -n "$real_global" ] && [ -n "$real_local" ] || { echo "cannot find Octave's package lists" >&2; exit 1; }
snapshot "$real_global" real_global
snapshot "$real_local" real_local

# A user's home with their own (stand-in) Rayvault, installed into the user's own prefix.
home="$tmp/home"
mkdir -p "$home" "$tmp/old/rayvault/inst"
cat > "$tmp/old/rayvault/DESCRIPTION" << 'DESC'
Name: rayvault
Version: 0.9.0
Date: 2020-01-01
Author: A user
Maintainer: A user <user@example.invalid>
Title: The user's own Rayvault
Description: Stands in for a Rayvault the user installed before the test.
Categories: Optics
License: MIT
DESC
cp "$root/LICENSE" "$tmp/old/rayvault/COPYING"
echo "function r = rayvault_marker (), r = 42; end" > "$tmp/old/rayvault/inst/rayvault_marker.m"
tar -C "$tmp/old" -czf "$tmp/old/rayvault-0.9.0.tar.gz" rayvault
user_prefix="$home/.local/share/octave/packages"
HOME="$home" "${octave[@]}" --eval "
  pkg prefix '$user_prefix' '$user_prefix';
  pkg install -local '$tmp/old/rayvault-0.9.0.tar.gz';
" > "$tmp/old.log" 2>&1 || { cat "$tmp/old.log"; exit 1; }
user_local="$(HOME="$home" list_of local_list)"
[ -s "$user_local" ] || { echo "the stand-in install wrote no list" >&2; exit 1; }
snapshot "$user_local" user_local
(cd "$user_prefix" && find . | sort) > "$tmp/user_prefix.before"

tarball="$(bash "$root/scripts/package.sh" "$tmp")"
cd "$tmp"
HOME="$home" "${octave[@]}" --eval "
  pkg prefix '$tmp/prefix' '$tmp/prefix';
  pkg local_list '$tmp/octave_packages';
  pkg install -local '$tarball';
  pkg load rayvault;
  names = {$(cd "$root/help" && ls RV*.m | sed "s/\.m$//; s/.*/'&'/" | paste -sd,)};
  for k = 1:numel(names)
    w = which(names{k});
    if isempty(strfind(w, '$tmp/prefix/')) || isempty(strfind(w, '.mex'))
      error('%s is not installed as a plug-in in the private prefix: %s', names{k}, w);
    end
    if isempty(strtrim(get_help_text(names{k}))), error('%s has no help', names{k}); end
  end
  plugins = dir(fullfile(fileparts(which(names{1})), '*.mex'));
  [~, got] = cellfun(@fileparts, {plugins.name}, 'UniformOutput', false);
  if ~isequal(sort(got), sort(names))
    error('installed plug-ins differ from the help texts: %s', strjoin(setxor(got, names), ' '));
  end
  F = RVBegin(1e-3, 500e-9, 16);
  I = RVIntensity(0, F);
  assert(I, ones(16));
  d = pkg('list', 'rayvault'){1}.dir;
  if isempty(strfind(fileread(fullfile(d, 'packinfo', 'NEWS')), 'rayvault 1.1.0'))
    error('the installed package has no NEWS of this version');
  end
  printf('package: %d commands installed and loaded\n', numel(names));
"

status=0
unchanged "$real_global" real_global || status=1
unchanged "$real_local" real_local || status=1
unchanged "$user_local" user_local || status=1
(cd "$user_prefix" && find . | sort) > "$tmp/user_prefix.after"
if ! cmp -s "$tmp/user_prefix.before" "$tmp/user_prefix.after"; then
    echo "package test changed the user's own package folder:" >&2
    diff "$tmp/user_prefix.before" "$tmp/user_prefix.after" >&2 || true
    status=1
fi
# The user's Rayvault is still the one Octave finds, and still works.
HOME="$home" "${octave[@]}" --eval "
  info = pkg('list', 'rayvault');
  if numel(info) ~= 1 || ~strcmp(info{1}.version, '0.9.0')
    error('the user''s own Rayvault 0.9.0 is no longer installed');
  end
  pkg load rayvault;
  assert(rayvault_marker(), 42);
" || status=1
[ $status -eq 0 ] && echo "package: the global and the user's package lists are unchanged"
exit $status
