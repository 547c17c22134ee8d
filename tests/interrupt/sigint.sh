#!/usr/bin/env bash
# Sends a real SIGINT to an octave-cli session in the middle of a long command and checks what a
# user at the keyboard would see: within 2 s the session is back at its prompt (or, reading a
# script, ends through its normal error path), the command has left no result, and the session
# still works. The latency is printed.
#   sigint.sh MEXDIR CASE      CASE: steps | forward | zernike | unwrap
set -euo pipefail
mexdir="$1"
case="$2"
limit_ms=2000  # from the signal to the prompt

# Each case: set-up, then one command that would run for minutes at least.
case "$case" in
    steps)
        setup="F = RVBegin (1e-2, 1e-6, 64); n = ones (64);"
        long="G = RVSteps (0.01, 1e12, n, F);" ;;
    forward)
        setup="F = RVBegin (1e-2, 1e-6, 2048);"
        long="G = RVForward (1, 1e-2, 4096, F);" ;;
    zernike)
        setup="F = RVBegin (1e-2, 1e-6, 4096);"
        long="G = RVZernike (60, 0, 1e-3, 1, F);" ;;
    unwrap)
        # Neighbours 1000 periods apart: a thousand single steps for every sample.
        setup="P = 6283.185308 * mod ((1:4096)' + (1:4096), 2);"
        long="G = RVPhaseUnwrap (1, P);" ;;
    *)
        echo "unknown case $case" >&2
        exit 2 ;;
esac

work="$(mktemp -d)"
trap 'kill -9 "$pid" 2>/dev/null || true; rm -rf "$work"' EXIT
mkfifo "$work/in"
# The session reads its commands from the pipe, as it would from a terminal, one line at a time.
octave-cli --no-gui --norc --quiet --no-line-editing < "$work/in" > "$work/out" 2>&1 &
pid=$!
exec 3> "$work/in"

now_ms() { echo $(($(date +%s%N) / 1000000)); }
# Waits until the session's output holds a line equal to $1, at most $2 seconds.
wait_for() {
    local deadline=$(($(now_ms) + $2 * 1000))
    while ! grep -qx -- "$1" "$work/out"; do
        [ "$(now_ms)" -lt "$deadline" ] || return 1
        kill -0 "$pid" 2>/dev/null || return 1
        sleep 0.01
    done
}

echo "addpath ('$mexdir'); $setup disp ('ready'); fflush (stdout); $long disp ('finished');" >&3
if ! wait_for ready 300; then
    echo "the session never started the command:"; cat "$work/out"; exit 1
fi
sleep 1  # well inside the command now
t0="$(now_ms)"
kill -INT "$pid"
# The next line is read only once the session is back at its prompt.
echo "printf ('back %d\n', exist ('G'));" >&3
if ! wait_for "back 0" 60; then
    echo "no prompt after the interrupt:"; cat "$work/out"; exit 1
fi
latency=$(($(now_ms) - t0))
# The session still works after the interrupt.
echo "H = RVBegin (1, 1e-6, 8); printf ('alive %d\n', rows (H)); exit (0);" >&3
exec 3>&-
wait_status=0
wait "$pid" || wait_status=$?
if ! grep -qx "alive 8" "$work/out" || [ "$wait_status" -ne 0 ]; then
    echo "the session did not go on after the interrupt (status $wait_status):"; cat "$work/out"
    exit 1
fi
if grep -qx finished "$work/out"; then
    echo "the command ran to its end"; exit 1
fi
echo "interrupt latency of $case: $latency ms"
if [ "$latency" -gt "$limit_ms" ]; then
    echo "more than $limit_ms ms"; exit 1
fi
echo "1 passed, 0 failed"
