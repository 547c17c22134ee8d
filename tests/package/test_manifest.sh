#!/usr/bin/env bash
# sources.manifest against the tree and the builds that read it:
#   - every C++ source below core/, numerics/, commands/ and host/ is listed (a source no build
#     compiles is a mistake), and the commands are exactly those with a help text in help/;
#   - the CMake build made exactly the listed plug-ins (when its mex folder is given);
#   - each reader (CMake, rayvault_build.m, scripts/manifest.sh) stops at a malformed manifest
#     with a message naming the line.
#   test_manifest.sh [MEX_DIR]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
mexdir="${1:+$(cd "$1" && pwd)}"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
cd "$tmp"  # Octave runs a function of its current folder before one on the path
status=0
fail() { echo "FAIL: $*" >&2; status=1; }

. "$root/scripts/manifest.sh"
rv_manifest_read "$root"

# ---- the manifest against the tree
listed="$tmp/listed"
{
    for l in numerics core mex_entry local_host; do printf '%s\n' ${RV_LIB[$l]}; done
    for g in "${RV_GROUPS[@]}"; do printf '%s\n' ${RV_GROUP[$g]}; done
    for c in "${RV_COMMANDS[@]}"; do printf '%s\n' ${RV_CMD_FILES[$c]}; done
} | sed '/^$/d' | sort > "$listed"
(cd "$root" && find core numerics commands host -type f \( -name '*.cpp' -o -name '*.cc' \) |
    sort) > "$tmp/on_disk"
unlisted="$(comm -13 "$listed" "$tmp/on_disk")"
[ -z "$unlisted" ] || fail "sources that no entry of sources.manifest lists: $unlisted"

printf '%s\n' "${RV_COMMANDS[@]}" | sort > "$tmp/commands"
(cd "$root/help" && ls RV*.m | sed 's/\.m$//' | sort) > "$tmp/helps"
cmp -s "$tmp/commands" "$tmp/helps" ||
    fail "commands and help texts differ: $(diff "$tmp/commands" "$tmp/helps" | grep '^[<>]' | paste -sd' ')"
# A command's plug-in is named after its source, as the folder layout promises.
for c in "${RV_COMMANDS[@]}"; do
    first="${RV_CMD_FILES[$c]%% *}"
    [ "$(basename "$first" .cpp)" = "$c" ] || fail "command $c: its first source is $first"
done

if [ -n "$mexdir" ]; then
    (cd "$mexdir" && ls *.mex | sed 's/\.mex$//' | sort) > "$tmp/built"
    cmp -s "$tmp/commands" "$tmp/built" ||
        fail "plug-ins in $mexdir differ from the manifest: $(diff "$tmp/commands" "$tmp/built" | grep '^[<>]' | paste -sd' ')"
fi
echo "manifest: $(wc -l < "$listed") sources, ${#RV_COMMANDS[@]} commands in ${#RV_GROUPS[@]} groups"

# ---- malformed manifests
# A scratch root that sees the real sources through links, with a manifest of its own: the real
# one with one bad line appended (so the bad line is the last one).
scratch="$tmp/scratch"
mkdir -p "$scratch"
for d in core numerics commands host help tests bench; do ln -s "$root/$d" "$scratch/$d"; done
cp "$root/CMakeLists.txt" "$root/rayvault_build.m" "$scratch/"
bad_line=$(($(wc -l < "$root/sources.manifest") + 1))

# bad line | what every reader's message must contain. tests/support/command_table.cpp stands for a
# source that exists and is not listed yet.
cases=(
    "libary numerics tests/support/command_table.cpp|unknown kind"
    "library kernels tests/support/command_table.cpp|unknown library"
    "group spectral|expected KIND NAME FILE"
    "command RVNothing field|lists no source"
    "command RVNothing field commands/field/RVNothing.cpp|no source file"
    "group extra commands/field/RVBegin.cpp|listed twice"
    "command RVBegin field tests/support/command_table.cpp|defined twice"
    "command RV-Begin field tests/support/command_table.cpp|no command name"
    "command RVNew Field tests/support/command_table.cpp|no group name"
    "group extra ../outside.cpp|not a path inside the source tree"
)
readers=0
for c in "${cases[@]}"; do
    line="${c%%|*}"
    want="${c#*|}"
    { cat "$root/sources.manifest"; echo "$line"; } > "$scratch/sources.manifest"
    where="sources.manifest:$bad_line"

    if (rv_manifest_read "$scratch") 2> "$tmp/sh.err"; then
        fail "shell reader accepted '$line'"
    elif ! grep -q "$where: .*$want" "$tmp/sh.err"; then
        fail "shell reader on '$line': $(cat "$tmp/sh.err")"
    fi

    rm -rf "$scratch/build"
    if "${CMAKE:-cmake}" -S "$scratch" -B "$scratch/build" -DRV_BUILD_MEX=OFF -DRV_BUILD_TESTS=OFF \
        > "$tmp/cmake.log" 2>&1; then
        fail "CMake accepted '$line'"
    elif ! tr -s ' \n' ' ' < "$tmp/cmake.log" | grep -q "$where: .*$want"; then
        fail "CMake on '$line': $(grep -A3 'CMake Error' "$tmp/cmake.log")"
    fi

    # rayvault_build reads the manifest before it compiles anything.
    if octave-cli --no-gui --norc --quiet --eval "
        addpath('$scratch');
        try
          rayvault_build('$tmp/mex');
        catch err
          disp(err.message);
          exit(3);
        end" > "$tmp/m.log" 2>&1; then
        fail "rayvault_build.m accepted '$line'"
    elif ! grep -q "$where: .*$want" "$tmp/m.log"; then
        fail "rayvault_build.m on '$line': $(cat "$tmp/m.log")"
    fi
    readers=$((readers + 3))
done
[ -e "$tmp/mex" ] && [ -n "$(find "$tmp/mex" -name '*.o' -o -name '*.mex')" ] &&
    fail "rayvault_build.m compiled something from a malformed manifest"
echo "manifest: ${#cases[@]} malformed manifests, each refused by the three readers ($readers checks)"
exit $status
