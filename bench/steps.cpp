// RVSteps' finite-difference propagator: a Gaussian beam through a weakly absorbing parabolic
// index medium, 100 steps, for N = 128, 256 and 512.
//   bench_steps    (per_step: time of one step; per_sample: time of one step per sample)
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "commands/direct/steps_solver.hpp"

namespace {

constexpr int kSteps = 100;
constexpr double kSize = 1.0, kLambda = 1e-3, kDz = 0.05;

struct Problem {
    int N;
    std::vector<double> re, im, n_re, n_im, out_re, out_im;
    explicit Problem(int n)
        : N(n),
          re(static_cast<std::size_t>(n) * n),
          im(re.size(), 0.0),
          n_re(re.size()),
          n_im(re.size(), -1e-3),
          out_re(static_cast<std::size_t>(n) * (n + 1)),
          out_im(out_re.size()) {
        const double dx = kSize / (n - 1.0);
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) {
                const double x = (i - n / 2) * dx, y = (j - n / 2) * dx;
                const std::size_t k = static_cast<std::size_t>(i) * n + j;
                re[k] = std::exp(-(x * x + y * y) / 0.01);
                n_re[k] = 1.0 - 0.1 * (x * x + y * y);
            }
    }
};

void BM_Steps(benchmark::State& state) {
    const int N = static_cast<int>(state.range(0));
    Problem p(N);
    rv::Field in;
    in.N = N;
    in.re = p.re.data();
    in.im = p.im.data();
    in.size = kSize;
    in.lambda = kLambda;
    rv::FieldOut out{N, p.out_re.data(), p.out_im.data()};
    for (auto _ : state) {
        if (rv::steps(kSteps, p.n_re.data(), p.n_im.data(), in, out, kDz) != rv::kStepsOk)
            state.SkipWithError("steps failed");
        benchmark::DoNotOptimize(p.out_re.data());
        benchmark::ClobberMemory();
    }
    const double per_run_steps = kSteps;
    const double per_run_samples = per_run_steps * N * N;
    using benchmark::Counter;
    state.counters["per_step"] =
        Counter(per_run_steps, Counter::kIsIterationInvariantRate | Counter::kInvert);
    state.counters["per_sample"] =
        Counter(per_run_samples, Counter::kIsIterationInvariantRate | Counter::kInvert);
}

BENCHMARK(BM_Steps)->Arg(128)->Arg(256)->Arg(512)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
