// RVFresnel (convolution with cell-integrated kernels on a doubled grid) beside RVForvard (the
// spectral method on the plain grid), and the Fresnel-integral work that the shared cell edges
// save: 4 N^2 evaluations for per-cell edges against 2 (N/2) + 1.
//   bench_fresnel    (prints the Google Benchmark table, then a summary per size)
#include "numerics/fresnel.hpp"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "core/commands.hpp"
#include "host/local/local_host.hpp"

namespace {

using rv::host::ArrayPtr;

constexpr double kSize = 5e-3, kLambda = 633e-9, kZ = 0.2;

// A plane wave through a centred square aperture of a third of the grid.
ArrayPtr make_input(int N) {
    rv::host::FieldSpec spec;
    spec.N = N;
    spec.size = kSize;
    spec.lambda = kLambda;
    std::vector<double> re(static_cast<std::size_t>(N) * N, 0.0);
    for (int i = N / 3; i < 2 * N / 3; ++i)
        for (int j = N / 3; j < 2 * N / 3; ++j) re[static_cast<std::size_t>(i) * N + j] = 1.0;
    return rv::host::make_field(spec, re);
}

void run_command(benchmark::State& state, rv::CommandFn fn) {
    const int N = static_cast<int>(state.range(0));
    ArrayPtr F = make_input(N);
    ArrayPtr z = rv::host::scalar(kZ);
    for (auto _ : state) {
        auto r = rv::host::call(fn, 1, {z.get(), F.get()});
        if (r.raised) state.SkipWithError(r.error.c_str());
        benchmark::DoNotOptimize(r.out.data());
    }
}

void BM_RVFresnel(benchmark::State& state) { run_command(state, rv::RVFresnel); }
void BM_RVForvard(benchmark::State& state) { run_command(state, rv::RVForvard); }

// The 4 N^2 Fresnel-integral calls of a kernel whose cells evaluate their own edges.
void BM_PerCellEdges(benchmark::State& state) {
    const int N = static_cast<int>(state.range(0));
    const int h = N / 2;
    const double c = 0.37;
    for (auto _ : state) {
        double acc = 0;
        for (int D = -h; D < h; ++D)
            for (int G = -h; G < h; ++G) {
                double s0, c0, s1, c1, s2, c2, s3, c3;
                rv::fresnl(c * D, &s0, &c0);
                rv::fresnl(c * (D + 1), &s1, &c1);
                rv::fresnl(c * G, &s2, &c2);
                rv::fresnl(c * (G + 1), &s3, &c3);
                acc += (s1 - s0) * (c3 - c2) + (c1 - c0) * (s3 - s2);
            }
        benchmark::DoNotOptimize(acc);
    }
}

BENCHMARK(BM_RVFresnel)->Arg(256)->Arg(512)->Arg(1024)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RVForvard)->Arg(256)->Arg(512)->Arg(1024)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PerCellEdges)->Arg(256)->Arg(512)->Arg(1024)->Unit(benchmark::kMillisecond);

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
    std::printf(
        "\n   N   RVFresnel (ms)   RVForvard (ms)   ratio   per-cell edges would add (ms)\n");
    for (int N : {256, 512, 1024}) {
        const std::string n = "/" + std::to_string(N);
        auto get = [&](const std::string& name) {
            auto it = rep.seconds.find(name + n);
            return it == rep.seconds.end() ? -1.0 : it->second * 1e3;
        };
        const double fr = get("BM_RVFresnel"), fv = get("BM_RVForvard"),
                     pc = get("BM_PerCellEdges");
        if (fr < 0) continue;
        std::printf("%4d   %14.1f   %14.1f   %5.1f   %29.1f\n", N, fr, fv, fv > 0 ? fr / fv : 0.0,
                    pc);
    }
    benchmark::Shutdown();
    return 0;
}
