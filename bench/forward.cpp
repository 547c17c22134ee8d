// RVForward's direct integration: the separable evaluation (two matrix products of one-axis
// Fresnel factors) on one thread and on all of them, the complex product alone, and the literal
// sum over all pairs of input and output samples.
//   bench_forward    (prints the Google Benchmark table, then the times and speed-ups per size)
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "commands/direct/direct.hpp"
#include "numerics/cmatmul.hpp"
#include "numerics/parallel.hpp"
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
constexpr int kSizes[] = {64, 128, 256, 512, 1024};

// Second argument: threads, 0 for all that the process may use.
void BM_Forward(benchmark::State& state) {
    const int N = static_cast<int>(state.range(0));
    rv::set_thread_count(static_cast<int>(state.range(1)));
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
        if (rv::forward_integrate(in, kZ, kSize, out) != nullptr) state.SkipWithError("no memory");
        benchmark::DoNotOptimize(p.out_re.data());
    }
    rv::set_thread_count(0);
}

// One N x N x N complex product, C += A B, with its rate in complex multiply-adds per second.
void BM_ComplexProduct(benchmark::State& state) {
    const std::size_t n = static_cast<std::size_t>(state.range(0));
    rv::set_thread_count(static_cast<int>(state.range(1)));
    std::vector<double> ar(n * n, 0.5), ai(n * n, -0.25), br(n * n, 0.75), bi(n * n, 0.125);
    std::vector<double> cr(n * n), ci(n * n);
    for (auto _ : state) {
        rv::cmatmul_add(n, n, n, rv::CMatrixView{ar.data(), ai.data(), n, 1},
                        rv::CMatrixView{br.data(), bi.data(), n, 1},
                        rv::CMatrixSpan{cr.data(), ci.data(), n});
        benchmark::DoNotOptimize(cr.data());
    }
    state.counters["cmadd/s"] = benchmark::Counter(static_cast<double>(n * n * n),
                                                   benchmark::Counter::kIsIterationInvariantRate);
    rv::set_thread_count(0);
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

void sizes_and_threads(benchmark::internal::Benchmark* b) {
    for (int n : kSizes)
        for (int t : {1, 0}) b->Args({n, t});
}

BENCHMARK(BM_Forward)->Apply(sizes_and_threads)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ComplexProduct)
    ->Args({512, 1})
    ->Args({512, 0})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ForwardQuadrupleLoop)->Arg(64)->Iterations(1)->Unit(benchmark::kMillisecond);

// Keeps the console table and remembers every time for the ratio table.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    RatioReporter() : ConsoleReporter(OO_Tabular) {}  // no colours: the table goes to logs
    std::map<std::string, double> seconds;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (!r.error_occurred)
                seconds[r.benchmark_name()] =
                    r.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(r.time_unit);
        ConsoleReporter::ReportRuns(runs);
    }
    double find(const std::string& name) const {
        const auto it = seconds.find(name);
        return it == seconds.end() ? -1 : it->second;
    }
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter rep;
    benchmark::RunSpecifiedBenchmarks(&rep);
    std::printf("\nRVForward, N = N', %d threads\n", rv::thread_count());
    std::printf("%6s %12s %12s %9s %16s %11s\n", "N", "1 thread ms", "all ms", "threads",
                "quadruple ms", "vs quad");
    for (int N : kSizes) {
        const std::string n = std::to_string(N);
        const double one = rep.find("BM_Forward/" + n + "/1/real_time");
        const double all = rep.find("BM_Forward/" + n + "/0/real_time");
        const double slow = rep.find("BM_ForwardQuadrupleLoop/" + n + "/iterations:1");
        if (one < 0 || all < 0) continue;
        std::printf("%6d %12.3f %12.3f %8.1fx", N, one * 1e3, all * 1e3, one / all);
        if (slow < 0)
            std::printf(" %16s %11s\n", "-", "-");
        else
            std::printf(" %16.1f %10.0fx\n", slow * 1e3, slow / all);
    }
    benchmark::Shutdown();
    return 0;
}
