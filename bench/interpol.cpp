// RVInterpol's resampling on N x N grids: the kernel alone and the whole command through the
// local host (output creation included). Reported as time per output sample.
//   bench_interpol
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "commands/commands.hpp"
#include "commands/resampling/resampling.hpp"
#include "host/local/local_host.hpp"

namespace {

// f does not own its samples: its pointers look into the re and im vectors beside it. Keep those
// vectors alive and unresized while f is in use. A copied OldField would still point into the
// source's buffers, whereas moving a vector hands over its buffer, so returning one by value keeps
// f valid.
struct OldField {
    std::vector<double> re, im;
    rv::Field f;
};

OldField smooth_field(int N) {
    OldField F;
    const std::size_t NN = static_cast<std::size_t>(N) * N;
    F.re.resize(NN);
    F.im.resize(NN);
    for (std::size_t k = 0; k < NN; ++k) {
        F.re[k] = std::cos(1e-3 * static_cast<double>(k));
        F.im[k] = std::sin(2e-3 * static_cast<double>(k));
    }
    // Pointers are taken only after both resizes, which may reallocate.
    F.f.N = N;
    F.f.re = F.re.data();
    F.f.im = F.im.data();
    F.f.size = 5e-3;
    F.f.lambda = 633e-9;
    return F;
}

void per_sample(benchmark::State& state, int N) {
    // The rate flag multiplies by the iteration count and divides by the elapsed time, and kInvert
    // then turns samples per second into seconds per sample. At N = 1024 an iteration of 10 ms
    // over 1,048,576 samples reports about 9.5 ns.
    state.counters["per_sample"] = benchmark::Counter(
        static_cast<double>(N) * N,
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Shift, rotation and a slight magnification: most new samples fall inside the old grid.
void BM_interpol_kernel(benchmark::State& state) {
    const int N = static_cast<int>(state.range(0));
    OldField F = smooth_field(N);
    const std::size_t count = static_cast<std::size_t>(N) * (N + 1);
    std::vector<double> ore(count), oim(count);
    rv::FieldOut out{N, ore.data(), oim.data()};
    for (auto _ : state) {
        rv::interpol(F.f, out, 5e-3, 1e-4, -2e-4, 30.0, 1.2);
        benchmark::DoNotOptimize(ore.data());
        benchmark::ClobberMemory();
    }
    per_sample(state, N);
}

void BM_RVInterpol(benchmark::State& state) {
    const int N = static_cast<int>(state.range(0));
    OldField F = smooth_field(N);
    auto in = rv::host::make_field({N, 5e-3, 633e-9, 0, 0}, F.re, F.im);
    // The same geometry as in BM_interpol_kernel, so the difference between the two timings is the
    // cost of going through the command.
    auto a = rv::host::scalar(5e-3), b = rv::host::scalar(N), x = rv::host::scalar(1e-4),
         y = rv::host::scalar(-2e-4), t = rv::host::scalar(30), m = rv::host::scalar(1.2);
    for (auto _ : state) {
        auto r = rv::host::call(rv::RVInterpol, 1,
                                {a.get(), b.get(), x.get(), y.get(), t.get(), m.get(), in.get()});
        benchmark::DoNotOptimize(r.out.data());
    }
    per_sample(state, N);
}

BENCHMARK(BM_interpol_kernel)->Arg(1024)->Arg(2048)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RVInterpol)->Arg(1024)->Arg(2048)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
