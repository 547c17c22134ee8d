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
# One error report is a paragraph of "==PID== " lines ending in an empty one. A report is ours
# when the first frame below valgrind's own allocator lies in a plug-in: memory a plug-in
# allocated and lost, or an access a plug-in made. (Octave's MEX layer allocates some bookkeeping
# of its own on a plug-in's behalf and drops it when a command raises an error; the first frame
# of such a block is in Octave's library, and it is not counted.)
ours="$(awk '
    function report() {
        if (block ~ /(Invalid (read|write|free)|uninitialised|Mismatched free|definitely lost|Source and destination overlap)/ && first ~ /RV[A-Za-z]+\.mex|rv::|mexFunction/) { print block; n++ }
        block = ""; first = ""
    }
    /^==[0-9]+== *$/ { report(); next }
    { block = block "\n" $0 }
    first == "" && /(at|by) 0x/ && !/vgpreload|valgrind/ { first = $0 }
    END { report(); exit n > 0 }' "$log")" || { echo "memcheck findings in Rayvault code:"; echo "$ours"; exit 1; }
echo "memcheck: no finding in Rayvault code"
