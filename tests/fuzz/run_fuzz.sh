#!/usr/bin/env bash
# Builds the command fuzzer (CMake target fuzz_commands of a -DRAYVAULT_FUZZ=ON build: clang's
# libFuzzer with AddressSanitizer, UndefinedBehaviorSanitizer and LeakSanitizer) and runs it:
# first every input of the committed corpus once (seeds and the regression inputs of past
# findings), then a bounded exploration.
#   run_fuzz.sh [BUILD_DIR] [SECONDS]
# A BUILD_DIR configured with -DRAYVAULT_FUZZ=ON is used as it is; for any other (the usual g++
# build) the fuzzer gets a clang++ build tree of its own in BUILD_DIR/fuzz.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${1:-$root/build}"
seconds="${2:-60}"
cmake="${CMAKE:-cmake}"
jobs="${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc 2>/dev/null || echo 2)}"

if grep -qs '^RAYVAULT_FUZZ:BOOL=ON$' "$build/CMakeCache.txt"; then
    out="$build"
else
    out="$build/fuzz"
    if ! grep -qs '^RAYVAULT_FUZZ:BOOL=ON$' "$out/CMakeCache.txt"; then
        # Only the fuzzer: no plug-ins, no unit tests. Debug keeps assertions on; the fuzzer's
        # own -O1 -g override its -O0.
        mkdir -p "$out"
        "$cmake" -S "$root" -B "$out" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug \
            -DRAYVAULT_FUZZ=ON -DRV_BUILD_MEX=OFF -DRV_BUILD_TESTS=OFF > "$out/fuzz_configure.log" \
            2>&1 || { cat "$out/fuzz_configure.log"; exit 1; }
    fi
fi
"$cmake" --build "$out" --target fuzz_commands -j "$jobs" > "$out/fuzz_build.log" 2>&1 ||
    { tail -n 60 "$out/fuzz_build.log"; exit 1; }
mkdir -p "$out/fuzz_work"

export ASAN_OPTIONS="allocator_may_return_null=1:detect_leaks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
fuzzer="$out/fuzz_commands"
corpus="$root/tests/fuzz/corpus"
# Every committed input once.
"$fuzzer" -runs=0 "$corpus" 2>"$out/fuzz_replay.log" || { tail -n 40 "$out/fuzz_replay.log"; exit 1; }
# Bounded exploration from the corpus into a scratch folder (the committed corpus is not changed).
"$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 \
    -max_len=4096 -print_final_stats=1 -artifact_prefix="$out/" "$out/fuzz_work" "$corpus" \
    2>"$out/fuzz.log" || { grep -v '^Error: ' "$out/fuzz.log" | tail -n 60; exit 1; }
grep -E '^stat::number_of_executed_units|^stat::new_units_added' "$out/fuzz.log" || true
echo "corpus: $(ls "$corpus" | wc -l) inputs"
echo "1 passed, 0 failed"
