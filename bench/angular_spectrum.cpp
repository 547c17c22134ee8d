// RVAngularSpectrum against RVForvard: the same field, the same grid, the same distance, both
// called as a script calls them (frame, output array, transforms, transfer step). After the
// Google Benchmark table the two are timed alternately, best of several calls each, for a
// ratio that a busy machine disturbs less.
//   bench_angular_spectrum
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "commands/commands.hpp"
#include "host/local/local_host.hpp"

namespace {

// A Gaussian beam with a phase ramp on a 5 mm grid at 633 nm, propagated 0.3 m.
rv::host::ArrayPtr beam(int N) {
    rv::host::FieldSpec spec{N, 5e-3, 633e-9, 0, 0};
    const std::size_t NN = static_cast<std::size_t>(N) * N;
    std::vector<double> re(NN), im(NN);
    const double d = spec.size / N, w = 0.8e-3;
    for (int i = 0; i < N; ++i)
        for (int j = 0; j < N; ++j) {
            const double x = (i - N / 2) * d, y = (j - N / 2) * d;
            const double a = std::exp(-(x * x + y * y) / (w * w)), phi = 3e3 * x;
            re[static_cast<std::size_t>(i) * N + j] = a * std::cos(phi);
            im[static_cast<std::size_t>(i) * N + j] = a * std::sin(phi);
        }
    return rv::host::make_field(spec, re, im);
}

constexpr double kZ = 0.3;

void run_command(benchmark::State& state, rv::CommandFn fn) {
    const int N = static_cast<int>(state.range(0));
    auto F = beam(N);
    auto z = rv::host::scalar(kZ);
    for (auto _ : state) {
        auto r = rv::host::call(fn, 1, {z.get(), F.get()});
        if (r.raised) state.SkipWithError(r.error.c_str());
        benchmark::DoNotOptimize(r[0]);
    }
}

void BM_AngularSpectrum(benchmark::State& state) { run_command(state, rv::RVAngularSpectrum); }
void BM_Forvard(benchmark::State& state) { run_command(state, rv::RVForvard); }

BENCHMARK(BM_AngularSpectrum)->Arg(512)->Arg(1024)->Arg(2048)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Forvard)->Arg(512)->Arg(1024)->Arg(2048)->Unit(benchmark::kMillisecond);

double seconds_of(rv::CommandFn fn, const rv::host::ArrayPtr& F, const rv::host::ArrayPtr& z) {
    const auto t0 = std::chrono::steady_clock::now();
    auto r = rv::host::call(fn, 1, {z.get(), F.get()});
    const auto t1 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(r[0]);
    return std::chrono::duration<double>(t1 - t0).count();
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    std::printf("\nAlternating calls, best of each\n");
    std::printf("%6s %22s %14s %8s\n", "N", "RVAngularSpectrum (ms)", "RVForvard (ms)", "ratio");
    for (int N : {512, 1024, 2048}) {
        auto F = beam(N);
        auto z = rv::host::scalar(kZ);
        double as = 1e30, fv = 1e30;
        const int rounds = N <= 1024 ? 12 : 6;
        for (int k = 0; k < rounds; ++k) {
            as = std::min(as, seconds_of(rv::RVAngularSpectrum, F, z));
            fv = std::min(fv, seconds_of(rv::RVForvard, F, z));
        }
        std::printf("%6d %22.2f %14.2f %8.3f\n", N, as * 1e3, fv * 1e3, as / fv);
    }
    benchmark::Shutdown();
    return 0;
}
