#!/usr/bin/env bash
# Runs one Octave test file under valgrind memcheck and fails on any invalid access, use of
# uninitialised memory, bad free or definite leak whose stack passes through a Rayvault plug-in.
# (Octave itself leaves some blocks behind at exit; those are not ours and are not counted.)
#   run_valgrind.sh MEXDIR TESTFILE
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
mexdir="$1"
testfile="$2"
log="$(mktemp)"
trap 'rm -f "$log"' EXIT
status=0
valgrind --tool=memcheck --leak-check=full --num-callers=40 --log-file="$log" \
    octave-cli --no-gui --norc --quiet "$root/tests/octave/run_test.m" "$mexdir" "$testfile" \
    > "$log.out" 2>&1 || status=$?
tail -n 2 "$log.out" | head -n 1
rm -f "$log.out"
[ "$status" -eq 0 ] || { echo "the tests themselves failed under valgrind"; exit 1; }
# One error report is a paragraph of "==PID== " lines ending in an empty one.
ours="$(awk '
    /^==[0-9]+== *$/ { if (block ~ /(Invalid (read|write|free)|uninitialised|Mismatched free|definitely lost|Source and destination overlap)/ && block ~ /RV[A-Za-z]+\.mex|rv::/) { print block; n++ } block = ""; next }
    { block = block "\n" $0 }
    END { exit n > 0 }' "$log")" || { echo "memcheck findings in Rayvault code:"; echo "$ours"; exit 1; }
echo "memcheck: no finding in Rayvault code ($(grep -c 'RV[A-Za-z]*\.mex' "$log" || true) plug-in frames seen)"
