// fftn on N x N grids against FFTW in the same run (FFTW_MEASURE plans, one thread), and the
// parts of RVForvard (two transforms, the transfer step, the copies) on the same grids; then
// fftn and FFTW timed alternately, for a ratio that a busy machine disturbs less.
//   bench_fft    (prints the Google Benchmark table, then the time ratios)
#include "numerics/fft.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "commands/spectral/spectral.hpp"
#include "commands/spectral/spectral_kernels.hpp"
#include "core/commands.hpp"
#include "host/local/local_host.hpp"

#if RV_HAVE_FFTW
#include <fftw3.h>
#endif

namespace {

struct Grid {
    std::vector<double> re, im;
};

Grid random_grid(int N) {
    std::mt19937 g(7);
    std::uniform_real_distribution<double> u(-1, 1);
    Grid G{std::vector<double>(static_cast<std::size_t>(N) * N),
           std::vector<double>(static_cast<std::size_t>(N) * N)};
    for (std::size_t k = 0; k < G.re.size(); ++k) {
        G.re[k] = u(g);
        G.im[k] = u(g);
    }
    return G;
}

// One transform, alternating forward and back so that the data stay bounded.
void BM_fftn(benchmark::State& state) {
    const int N = static_cast<int>(state.range(0));
    Grid G = random_grid(N);
    const int dims[2] = {N, N};
    int sign = 1;
    for (auto _ : state) {
        rv::fftn(2, dims, G.re.data(), G.im.data(), sign, N);
        sign = -sign;
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_fftn)->Arg(256)->Arg(512)->Arg(1024)->Arg(2048)->Unit(benchmark::kMillisecond);

#if RV_HAVE_FFTW
// FFTW on interleaved complex data, in place, unnormalised (its fastest layout).
void BM_fftw(benchmark::State& state) {
    const int N = static_cast<int>(state.range(0));
    fftw_complex* a = fftw_alloc_complex(static_cast<std::size_t>(N) * N);
    fftw_plan fwd = fftw_plan_dft_2d(N, N, a, a, FFTW_FORWARD, FFTW_MEASURE);
    fftw_plan bwd = fftw_plan_dft_2d(N, N, a, a, FFTW_BACKWARD, FFTW_MEASURE);
    Grid G = random_grid(N);
    for (std::size_t k = 0; k < G.re.size(); ++k) {
        a[k][0] = G.re[k];
        a[k][1] = G.im[k];
    }
    const double inv = 1.0 / N;
    bool forward = true;
    for (auto _ : state) {
        fftw_execute(forward ? fwd : bwd);
        // the same normalisation pass fftn makes (scaling N)
        for (std::size_t k = 0; k < G.re.size(); ++k) {
            a[k][0] *= inv;
            a[k][1] *= inv;
        }
        forward = !forward;
        benchmark::ClobberMemory();
    }
    fftw_destroy_plan(fwd);
    fftw_destroy_plan(bwd);
    fftw_free(a);
}
BENCHMARK(BM_fftw)->Arg(256)->Arg(512)->Arg(1024)->Arg(2048)->Unit(benchmark::kMillisecond);

// FFTW on split arrays, the layout fftn works on.
void BM_fftw_split(benchmark::State& state) {
    const int N = static_cast<int>(state.range(0));
    const std::size_t T = static_cast<std::size_t>(N) * N;
    double* re = fftw_alloc_real(T);
    double* im = fftw_alloc_real(T);
    fftw_iodim dims[2] = {{N, N, N}, {N, 1, 1}};
    // a backward transform on split data is the forward one with re and im exchanged
    fftw_plan p = fftw_plan_guru_split_dft(2, dims, 0, nullptr, re, im, re, im, FFTW_MEASURE);
    Grid G = random_grid(N);
    std::copy(G.re.begin(), G.re.end(), re);
    std::copy(G.im.begin(), G.im.end(), im);
    const double inv = 1.0 / N;
    for (auto _ : state) {
        fftw_execute_split_dft(p, re, im, re, im);
        for (std::size_t k = 0; k < T; ++k) {
            re[k] *= inv;
            im[k] *= inv;
        }
        benchmark::ClobberMemory();
    }
    fftw_destroy_plan(p);
    fftw_free(re);
    fftw_free(im);
}
BENCHMARK(BM_fftw_split)->Arg(256)->Arg(512)->Arg(1024)->Arg(2048)->Unit(benchmark::kMillisecond);
#endif

// The transfer step of RVForvard alone (one sine and cosine per mirrored quadruple).
void BM_transfer(benchmark::State& state) {
    const int N = static_cast<int>(state.range(0));
    Grid G = random_grid(N);
    for (auto _ : state) {
        rv::spectral_transfer(G.re.data(), G.im.data(), N, 5e-3, 633e-9, 0.3);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_transfer)->Arg(512)->Arg(1024)->Arg(2048)->Unit(benchmark::kMillisecond);

// RVForvard through the local host: frame, output, work arrays, everything.
void BM_RVForvard(benchmark::State& state) {
    const int N = static_cast<int>(state.range(0));
    Grid G = random_grid(N);
    rv::host::FieldSpec spec;
    spec.N = N;
    spec.size = 5e-3;
    spec.lambda = 633e-9;
    auto F = rv::host::make_field(spec, G.re, G.im);
    auto z = rv::host::scalar(0.3);
    for (auto _ : state) {
        auto r = rv::host::call(rv::RVForvard, 1, {z.get(), F.get()});
        benchmark::DoNotOptimize(r.out.data());
    }
}
BENCHMARK(BM_RVForvard)->Arg(512)->Arg(1024)->Arg(2048)->Unit(benchmark::kMillisecond);

#if RV_HAVE_FFTW
// fftn and FFTW timed alternately on the same grid, best of `rounds` each: both see the same
// state of a busy machine, so their ratio is steadier than that of two separate runs.
struct Paired {
    double fftn_ms, fftw_ms;
};
Paired paired(int N, int rounds) {
    const std::size_t T = static_cast<std::size_t>(N) * N;
    Grid G = random_grid(N);
    fftw_complex* a = fftw_alloc_complex(T);
    fftw_plan fwd = fftw_plan_dft_2d(N, N, a, a, FFTW_FORWARD, FFTW_MEASURE);
    for (std::size_t k = 0; k < T; ++k) {
        a[k][0] = G.re[k];
        a[k][1] = G.im[k];
    }
    const int dims[2] = {N, N};
    const double inv = 1.0 / N;
    Paired best{1e30, 1e30};
    auto ms = [](auto t0, auto t1) {
        return std::chrono::duration<double, std::milli>(t1 - t0).count();
    };
    for (int r = 0; r < rounds; ++r) {
        auto t0 = std::chrono::steady_clock::now();
        rv::fftn(2, dims, G.re.data(), G.im.data(), (r % 2) ? -1 : 1, N);
        auto t1 = std::chrono::steady_clock::now();
        fftw_execute(fwd);
        for (std::size_t k = 0; k < T; ++k) {
            a[k][0] *= inv;
            a[k][1] *= inv;
        }
        auto t2 = std::chrono::steady_clock::now();
        best.fftn_ms = std::min(best.fftn_ms, ms(t0, t1));
        best.fftw_ms = std::min(best.fftw_ms, ms(t1, t2));
    }
    fftw_destroy_plan(fwd);
    fftw_free(a);
    return best;
}
#endif

// Collects the mean time per run name for the ratio table.
class Collector : public benchmark::ConsoleReporter {
  public:
    Collector() : ConsoleReporter(OO_Tabular) {}  // no colours: the table goes to logs
    std::map<std::string, double> ms;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration) {
                // the best of the repetitions, in the run's unit (ms): the machine may be busy
                const double t = r.GetAdjustedRealTime();
                auto it = ms.find(r.run_name.function_name + "/" + r.run_name.args);
                if (it == ms.end() || t < it->second)
                    ms[r.run_name.function_name + "/" + r.run_name.args] = t;
            }
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

int main(int argc, char** argv) {
    // plain libfftw3 (without its threads library) runs every plan on the calling thread
    // three repetitions of each case unless the caller asks otherwise
    std::vector<char*> args(argv, argv + argc);
    char reps[] = "--benchmark_repetitions=3";
    bool has_reps = false;
    for (int k = 1; k < argc; ++k)
        if (std::string(argv[k]).rfind("--benchmark_repetitions", 0) == 0) has_reps = true;
    if (!has_reps) args.push_back(reps);
    int n = static_cast<int>(args.size());
    benchmark::Initialize(&n, args.data());
    Collector rep;
    benchmark::RunSpecifiedBenchmarks(&rep);
    std::printf("\nfftn on N x N (one transform, divided by N), time ratio to FFTW\n");
    std::printf("%6s %12s %12s %12s %10s %12s\n", "N", "fftn ms", "FFTW ms", "FFTW split", "ratio",
                "ratio split");
    for (int N : {256, 512, 1024, 2048}) {
        const std::string n = "/" + std::to_string(N);
        const auto it = rep.ms.find("BM_fftn" + n);
        if (it == rep.ms.end()) continue;
        const double a = it->second;
        const auto w = rep.ms.find("BM_fftw" + n);
        const auto s = rep.ms.find("BM_fftw_split" + n);
        if (w == rep.ms.end() || s == rep.ms.end()) {
            std::printf("%6d %12.3f %12s %12s %10s %12s\n", N, a, "-", "-", "-", "-");
            continue;
        }
        std::printf("%6d %12.3f %12.3f %12.3f %10.2f %12.2f\n", N, a, w->second, s->second,
                    a / w->second, a / s->second);
    }
#if RV_HAVE_FFTW
    std::printf("\nfftn and FFTW timed alternately on the same grid (best of 12 rounds each)\n");
    std::printf("%6s %12s %12s %10s\n", "N", "fftn ms", "FFTW ms", "ratio");
    for (int N : {256, 512, 1024, 2048}) {
        const Paired p = paired(N, 12);
        std::printf("%6d %12.3f %12.3f %10.2f\n", N, p.fftn_ms, p.fftw_ms, p.fftn_ms / p.fftw_ms);
    }
#endif
    std::printf("\nRVForvard on N x N: whole command, two fftn, transfer step (ms)\n");
    std::printf("%6s %12s %12s %12s\n", "N", "RVForvard", "2 x fftn", "transfer");
    for (int N : {512, 1024, 2048}) {
        const std::string n = "/" + std::to_string(N);
        if (!rep.ms.count("BM_RVForvard" + n)) continue;
        std::printf("%6d %12.3f %12.3f %12.3f\n", N, rep.ms["BM_RVForvard" + n],
                    2 * rep.ms["BM_fftn" + n], rep.ms["BM_transfer" + n]);
    }
    benchmark::Shutdown();
    return 0;
}
