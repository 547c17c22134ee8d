// RVSteps' finite-difference propagator: a Gaussian beam through a parabolic index medium, 20
// steps, with an absorption that is the same everywhere (one set of elimination coefficients
// serves every line), one that varies (a table of them per line, or computed per block and
// sweep), and without either table.
//   bench_steps    (args: N, threads; per_step: time of one step; per_sample: per step and sample)
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "commands/direct/direct.hpp"
#include "numerics/parallel.hpp"

namespace {

constexpr int kSteps = 20;
constexpr double kSize = 1.0, kLambda = 1e-3, kDz = 0.05;

// Members are initialised in declaration order, and the later vectors take their lengths from
// re.size() and out_re.size(), so re and out_re must stay declared ahead of them.
struct Problem {
    int N;
    std::vector<double> re, im, n_re, n_im, out_re, out_im;
    Problem(int n, bool varying)
        : N(n),
          re(static_cast<std::size_t>(n) * n),
          im(re.size(), 0.0),
          n_re(re.size()),
          n_im(re.size(), -1e-3),
          out_re(static_cast<std::size_t>(n) * (n + 1)),
          out_im(out_re.size()) {
        const double dx = kSize / n;  // the field's own grid
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) {
                // Puts the origin on sample n / 2: for n = 256, x runs from -0.5 at i = 0 through
                // 0 at i = 128 to just under 0.5.
                const double x = (i - n / 2) * dx, y = (j - n / 2) * dx;
                const std::size_t k = static_cast<std::size_t>(i) * n + j;
                re[k] = std::exp(-(x * x + y * y) / 0.01);
                n_re[k] = 1.0 - 0.1 * (x * x + y * y);
                // Varies along i only, from -0.5e-3 at x = -0.5 to nearly -1.5e-3 at the other
                // edge, so the sign never changes.
                if (varying) n_im[k] = -1e-3 * (1.0 + x);
            }
    }
};

// Thread count and table choice are set outside the benchmark state and would carry over to the
// next benchmark, so both are put back after the loop. A failed step has no early return and still
// reaches those resets.
void run(benchmark::State& state, bool varying, rv::StepsTables tables) {
    const int N = static_cast<int>(state.range(0));
    rv::set_thread_count(static_cast<int>(state.range(1)));
    rv::steps_allow_tables(tables);
    Problem p(N, varying);
    rv::Field in;
    in.N = N;
    in.re = p.re.data();
    in.im = p.im.data();
    in.size = kSize;
    in.lambda = kLambda;
    rv::FieldOut out{N, p.out_re.data(), p.out_im.data()};
    for (auto _ : state) {
        // A non-null result means failure; SkipWithError then ends the loop.
        if (rv::steps(kSteps, p.n_re.data(), p.n_im.data(), in, out, kDz) != nullptr)
            state.SkipWithError("steps failed");
        benchmark::DoNotOptimize(p.out_re.data());
        benchmark::ClobberMemory();
    }
    rv::set_thread_count(0);
    rv::steps_allow_tables(rv::StepsTables{true, true});
    const double per_run_steps = kSteps;
    // Starting from a double keeps the whole product in floating point: 20 steps at N = 512 make
    // 5,242,880 samples per iteration.
    const double per_run_samples = per_run_steps * N * N;
    using benchmark::Counter;
    // Inverted rate, hence seconds per step: an iteration of 200 ms reports 10 ms.
    state.counters["per_step"] =
        Counter(per_run_steps, Counter::kIsIterationInvariantRate | Counter::kInvert);
    state.counters["per_sample"] =
        Counter(per_run_samples, Counter::kIsIterationInvariantRate | Counter::kInvert);
}

void BM_Steps(benchmark::State& state) { run(state, false, rv::StepsTables{true, true}); }
void BM_StepsVaryingAbsorption(benchmark::State& state) {
    run(state, true, rv::StepsTables{true, true});
}
// Same medium as BM_StepsVaryingAbsorption with just the second flag off, so comparing the two
// isolates that table.
void BM_StepsVaryingNoEliminationTable(benchmark::State& state) {
    run(state, true, rv::StepsTables{true, false});
}
void BM_StepsNoTables(benchmark::State& state) { run(state, true, rv::StepsTables{false, false}); }

void sizes_and_threads(benchmark::internal::Benchmark* b) {
    for (int N : {256, 512, 1024}) b->Args({N, 1});
    for (int N : {256, 512, 1024})
        for (int threads : {2, 4, 8}) b->Args({N, threads});
    // Wall time is needed here because the main thread's CPU time would leave out work done on
    // other threads and flatter the speed-up.
    b->ArgNames({"N", "threads"})->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
}

BENCHMARK(BM_Steps)->Apply(sizes_and_threads);
BENCHMARK(BM_StepsVaryingAbsorption)->Apply(sizes_and_threads);
BENCHMARK(BM_StepsVaryingNoEliminationTable)->Apply(sizes_and_threads);
// Registered by hand for N = 512 on one and eight threads, instead of the twelve combinations of
// sizes_and_threads.
BENCHMARK(BM_StepsNoTables)
    ->Args({512, 1})
    ->Args({512, 8})
    ->ArgNames({"N", "threads"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
