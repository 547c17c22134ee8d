// RVPhaseUnwrap on N x N phase maps. Reported as time per sample.
//   bench_unwrap
// defocus: a wrapped defocus of many periods (ordinary data, a few steps per sample);
// worst:   differences of 1000 periods everywhere, close to the bound of single steps;
// huge:    differences beyond it, each removed in one step;
// flat:    small values, nothing to remove (the cost of the walk itself).
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "commands/analysis/analysis.hpp"
#include "commands/commands.hpp"
#include "host/local/local_host.hpp"

namespace {

enum Kind { kDefocus, kWorst, kHuge, kFlat };

std::vector<double> phase_map(int N, Kind kind) {
    std::vector<double> P(static_cast<std::size_t>(N) * N);
    const int n = N / 2;
    const double a = 1.25 / N;  // steepest slope 1.25 rad per sample
    for (int i = 0; i < N; ++i)
        for (int j = 0; j < N; ++j) {
            double v = 0;
            if (kind == kFlat) {
                v = std::sin(0.37 * i + 0.11 * j);
            } else if (kind == kDefocus) {
                const double phi = a * ((i - n) * (i - n) + (j - n) * (j - n));
                v = std::remainder(phi, rv::kUnwrapPeriod);
            } else {
                // every sample but the centre that far from the unwrapped surface (0.1)
                const double jump = (kind == kWorst) ? 1000.0 * rv::kUnwrapPeriod : 1e6;
                v = (i == n && j == n) ? 0.1 : ((i + j) % 2 ? jump : -jump) + 0.1;
            }
            P[static_cast<std::size_t>(i) * N + j] = v;
        }
    return P;
}

void per_sample(benchmark::State& state, int N) {
    state.counters["per_sample"] = benchmark::Counter(
        static_cast<double>(N) * N,
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_unwrap_kernel(benchmark::State& state) {
    const int N = static_cast<int>(state.range(0));
    const Kind kind = static_cast<Kind>(state.range(1));
    const std::vector<double> P = phase_map(N, kind);
    std::vector<double> U(P.size());
    for (auto _ : state) {
        rv::unwrap_phase(P.data(), U.data(), static_cast<std::size_t>(N), 1.0);
        benchmark::DoNotOptimize(U.data());
        benchmark::ClobberMemory();
    }
    per_sample(state, N);
}

void BM_RVPhaseUnwrap(benchmark::State& state) {
    const int N = static_cast<int>(state.range(0));
    auto P = rv::host::real_matrix(N, N, phase_map(N, kDefocus));
    auto K = rv::host::scalar(1.0);
    for (auto _ : state) {
        auto r = rv::host::call(rv::RVPhaseUnwrap, 1, {K.get(), P.get()});
        benchmark::DoNotOptimize(r.out.data());
    }
    per_sample(state, N);
}

BENCHMARK(BM_unwrap_kernel)
    ->ArgNames({"N", "kind"})
    ->Args({1024, kDefocus})
    ->Args({2048, kDefocus})
    ->Args({1024, kWorst})
    ->Args({1024, kHuge})
    ->Args({2048, kHuge})
    ->Args({1024, kFlat})
    ->Args({2048, kFlat})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RVPhaseUnwrap)->Arg(1024)->Arg(2048)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
