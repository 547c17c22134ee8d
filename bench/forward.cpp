// RVForward's direct integration: the separable evaluation (two matrix products of one-axis
// Fresnel factors) against the literal sum over all pairs of input and output samples.
//   bench_forward    (prints the Google Benchmark table, then the speed-up per size)
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "commands/direct/forward_integral.hpp"
#include "tests/unit/direct/forward_reference.hpp"

namespace {

// An apertured plane wave, 1 mm grid, 633 nm, propagated 5 cm onto a grid of the same size.
struct Problem {
    int N;
    std::vector<double> re, im, out_re, out_im;
    explicit Problem(int n) : N(n), re(n * n), im(n * n), out_re((n + 1) * n), out_im((n + 1) * n) {
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) {
                const double x = i - n / 2, y = j - n / 2;
                re[i * n + j] = (x * x + y * y <= n * n / 9.0) ? 1.0 : 0.0;
                im[i * n + j] = 0.1 * re[i * n + j];
            }
    }
};

constexpr double kSize = 1e-3, kLambda = 633e-9, kZ = 0.05;

void BM_Forward(benchmark::State& state) {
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
        std::fill(p.out_re.begin(), p.out_re.end(), 0.0);
        std::fill(p.out_im.begin(), p.out_im.end(), 0.0);
        if (!rv::forward_integrate(in, kZ, kSize, out)) state.SkipWithError("no memory");
        benchmark::DoNotOptimize(p.out_re.data());
    }
}

void BM_ForwardQuadrupleLoop(benchmark::State& state) {
    const int N = static_cast<int>(state.range(0));
    Problem p(N);
    for (auto _ : state) {
        rv::reference::forward_quadruple(p.re.data(), p.im.data(), N, kSize, kLambda, kZ, kSize, N,
                                         p.out_re.data(), p.out_im.data());
        benchmark::DoNotOptimize(p.out_re.data());
    }
}

BENCHMARK(BM_Forward)->Arg(64)->Arg(128)->Arg(256)->Arg(512)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ForwardQuadrupleLoop)->Arg(64)->Arg(128)->Iterations(1)->Unit(benchmark::kMillisecond);

// Keeps the console table and remembers every time for the ratio table.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    std::map<std::string, double> seconds;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (!r.error_occurred)
                seconds[r.benchmark_name()] =
                    r.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(r.time_unit);
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter rep;
    benchmark::RunSpecifiedBenchmarks(&rep);
    std::printf("\nRVForward, N = N'   separable (ms)   quadruple loop (ms)   speed-up\n");
    for (int N : {64, 128, 256, 512}) {
        const std::string n = std::to_string(N);
        const auto fast = rep.seconds.find("BM_Forward/" + n);
        const auto slow = rep.seconds.find("BM_ForwardQuadrupleLoop/" + n + "/iterations:1");
        if (fast == rep.seconds.end()) continue;
        if (slow == rep.seconds.end())
            std::printf("%18d   %14.3f   %19s   %8s\n", N, fast->second * 1e3, "-", "-");
        else
            std::printf("%18d   %14.3f   %19.1f   %7.0fx\n", N, fast->second * 1e3,
                        slow->second * 1e3, slow->second / fast->second);
    }
    benchmark::Shutdown();
    return 0;
}
