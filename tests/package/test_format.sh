#!/usr/bin/env bash
# scripts/format.sh on small fixtures (never on the tree itself): --check finds a file whose
# formatting differs under the repository's .clang-format and leaves it alone, the fix mode
# rewrites it to the expected text, and file discovery takes git's tracked C++ files, or every
# C++ file outside build folders when there is no git.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
status=0
fail() { echo "FAIL: $*" >&2; status=1; }

# Runs format.sh, keeping its output in $tmp/out and its exit code in $rc.
run() {
    rc=0
    bash "$@" > "$tmp/out" 2>&1 || rc=$?
}

# A scratch project: the script and the repository's style, a badly formatted source, a well
# formatted header, an untracked bad source and a bad source in a build folder.
proj="$tmp/proj"
mkdir -p "$proj/scripts" "$proj/sub" "$proj/build"
cp "$root/scripts/format.sh" "$proj/scripts/"
cp "$root/.clang-format" "$proj/"
bad='int  f( int x ){\n  if(x>0){return x*2;}\n  return  -x;\n}\n'
# The same function in the house style (Google, 4-space indent).
printf 'int f(int x) {\n    if (x > 0) {\n        return x * 2;\n    }\n    return -x;\n}\n' > "$tmp/want.cpp"
printf "$bad" > "$proj/a.cpp"
printf '#pragma once\n\nnamespace rv {\nint g(int x);\n}  // namespace rv\n' > "$proj/sub/b.hpp"
printf "$bad" > "$proj/c.cpp"
printf "$bad" > "$proj/build/x.cpp"
cp "$proj/a.cpp" "$tmp/a.orig"
fmt="$proj/scripts/format.sh"

# Discovery with git: tracked files only.
git -C "$proj" init -q
git -C "$proj" add a.cpp sub/b.hpp
run "$fmt" --check
[ "$rc" = 1 ] || fail "--check over a tree with a bad file exited $rc"
grep -q '^needs formatting: a.cpp$' "$tmp/out" || fail "--check did not name a.cpp: $(cat "$tmp/out")"
grep -q 'b.hpp\|c.cpp\|x.cpp' "$tmp/out" && fail "--check named a file it should not: $(cat "$tmp/out")"
grep -q '2 files checked, 1 need formatting' "$tmp/out" || fail "git discovery: $(tail -n 1 "$tmp/out")"
cmp -s "$proj/a.cpp" "$tmp/a.orig" || fail "--check changed a.cpp"

# Discovery without git: every C++ file outside build folders.
rm -rf "$proj/.git"
run "$fmt" --check
grep -q '3 files checked, 2 need formatting' "$tmp/out" || fail "find discovery: $(tail -n 1 "$tmp/out")"
grep -q 'x.cpp' "$tmp/out" && fail "--check looked into build/: $(cat "$tmp/out")"

# Named files; the fix mode; a formatted file passes.
run "$fmt" --check "$proj/sub/b.hpp"
[ "$rc" = 0 ] || fail "--check on a formatted header exited $rc: $(cat "$tmp/out")"
run "$fmt" "$proj/a.cpp"
[ "$rc" = 0 ] || fail "fix mode exited $rc: $(cat "$tmp/out")"
cmp -s "$proj/a.cpp" "$tmp/want.cpp" || fail "fix mode wrote: $(cat "$proj/a.cpp")"
run "$fmt" --check "$proj/a.cpp"
[ "$rc" = 0 ] || fail "--check after the fix exited $rc"
run "$fmt" --fix "$proj/c.cpp"
cmp -s "$proj/c.cpp" "$tmp/want.cpp" || fail "--fix wrote: $(cat "$proj/c.cpp")"

# Usage errors: exit 2, nothing touched.
cp "$tmp/a.orig" "$proj/a.cpp"
for args in "--bogus" "--check $proj/none.cpp" "$proj/a.cpp $proj/none.cpp"; do
    run "$fmt" $args
    [ "$rc" = 2 ] || fail "format.sh $args exited $rc"
done
cmp -s "$proj/a.cpp" "$tmp/a.orig" || fail "a usage error changed a.cpp"

[ $status -eq 0 ] && echo "format: check, fix and file discovery behave"
exit $status
