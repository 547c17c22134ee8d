#!/usr/bin/env bash
# Builds the command fuzzer with clang (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer,
# LeakSanitizer) and runs it: first every input of the committed corpus once (seeds and the
# regression inputs of past findings), then a bounded exploration.
#   run_fuzz.sh [BUILD_DIR] [SECONDS]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
out="${1:-$root/build}/fuzz"
seconds="${2:-60}"
# Objects are rebuilt when their source changed; a changed header (or a failed link) rebuilds
# them all.
if [ ! -f "$out/fuzz_commands" ] || [ -n "$(find "$root/core" "$root/numerics" "$root/commands" \
        "$root/host" "$root/tests/support" \( -name '*.hpp' -o -name '*.h' \) \
        -newer "$out/fuzz_commands" | head -n 1)" ]; then
    rm -rf "$out/obj"
fi
mkdir -p "$out/obj" "$out/work"
flags=(-std=c++17 -O1 -g -Wno-pass-failed -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
       -I"$root" -I"$root/host/local/include")
srcs=("$root"/core/*.cpp "$root"/numerics/*.cpp "$root"/numerics/fft/*.cpp "$root"/commands/*/*.cpp
      "$root/host/local/local_host.cpp" "$root/tests/support/command_table.cpp"
      "$root/tests/fuzz/fuzz_commands.cpp")
jobs="$(nproc 2>/dev/null || echo 2)"
objs=()
for s in "${srcs[@]}"; do
    rel="${s#$root/}"
    objs+=("$out/obj/${rel//\//_}.o")
done
printf '%s\n' "${srcs[@]}" | xargs -P "$jobs" -I{} sh -c '
    s="$1"; shift; out="$1"; root="$2"; shift 2
    rel="${s#$root/}"; o="$out/obj/$(echo "$rel" | tr / _).o"
    if [ ! -f "$o" ] || [ "$s" -nt "$o" ]; then clang++ "$@" -c "$s" -o "$o"; fi
' _ {} "$out" "$root" "${flags[@]}"
clang++ -fsanitize=fuzzer,address,undefined -pthread "${objs[@]}" -o "$out/fuzz_commands"

export ASAN_OPTIONS="allocator_may_return_null=1:detect_leaks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
corpus="$root/tests/fuzz/corpus"
# Every committed input once.
"$out/fuzz_commands" -runs=0 "$corpus" 2>"$out/replay.log" || { tail -n 40 "$out/replay.log"; exit 1; }
# Bounded exploration from the corpus into a scratch folder (the committed corpus is not changed).
"$out/fuzz_commands" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 \
    -max_len=4096 -print_final_stats=1 -artifact_prefix="$out/" "$out/work" "$corpus" \
    2>"$out/fuzz.log" || { grep -v '^Error: ' "$out/fuzz.log" | tail -n 60; exit 1; }
grep -E '^stat::number_of_executed_units|^stat::new_units_added' "$out/fuzz.log" || true
echo "corpus: $(ls "$corpus" | wc -l) inputs"
echo "1 passed, 0 failed"
