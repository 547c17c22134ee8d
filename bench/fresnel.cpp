// RVFresnel (convolution with cell-integrated kernels on a doubled grid) beside RVForvard (the
// spectral method on the plain grid); the Fresnel-integral work that the shared cell edges save
// (the kernel covers the (2N - 1)^2 offsets of the grid, 4 (2N - 1)^2 evaluations for per-cell
// edges against N: the edges c (m + 1/2), m = 0 .. N-1, F being odd); the layout of the padded
// field's real and imaginary arrays (two allocations of a power-of-two size against one block
// with an offset, for the 2N x 2N transform); and RVFresnel's speed-up against one thread.
//   bench_fresnel [--threads=1,2,4,8] [--threads_n=2048] [Google Benchmark flags]
// prints the Google Benchmark table, then a summary per size and the speed-up per thread count.
#include "numerics/fresnel.hpp"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "commands/commands.hpp"
#include "host/local/local_host.hpp"
#include "numerics/fft.hpp"
#include "numerics/parallel.hpp"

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

// RVFresnel on range(1) threads.
void BM_RVFresnelThreads(benchmark::State& state) {
    rv::set_thread_count(static_cast<int>(state.range(1)));
    run_command(state, rv::RVFresnel);
    rv::set_thread_count(0);
}

// The 4 (2N - 1)^2 Fresnel-integral calls of a kernel whose cells evaluate their own edges.
void BM_PerCellEdges(benchmark::State& state) {
    const int N = static_cast<int>(state.range(0));
    const double c = 0.37;
    for (auto _ : state) {
        double acc = 0;
        for (int D = -(N - 1); D < N; ++D)
            for (int G = -(N - 1); G < N; ++G) {
                double s0, c0, s1, c1, s2, c2, s3, c3;
                rv::fresnl(c * (D - 0.5), &s0, &c0);
                rv::fresnl(c * (D + 0.5), &s1, &c1);
                rv::fresnl(c * (G - 0.5), &s2, &c2);
                rv::fresnl(c * (G + 0.5), &s3, &c3);
                acc += (s1 - s0) * (c3 - c2) + (c1 - c0) * (s3 - s2);
            }
        benchmark::DoNotOptimize(acc);
    }
}

// The forward transform of RVFresnel's padded field (2N x 2N, the field in one quarter), its
// real and imaginary arrays either in two allocations of their own (which the allocator places
// a whole number of pages apart) or in one block with the offset of rv::work_pair.
void padded_transform(benchmark::State& state, bool one_block) {
    const int N = static_cast<int>(state.range(0)), M = 2 * N;
    const std::size_t MM = static_cast<std::size_t>(M) * M;
    rv::WorkPair pair;
    rv::WorkPtr<double> re, im;
    double *r = nullptr, *i = nullptr;
    if (one_block) {
        pair = rv::work_pair(MM);
        r = pair.re;
        i = pair.im;
    } else {
        re = rv::work_doubles(MM);
        im = rv::work_doubles(MM);
        r = re.get();
        i = im.get();
    }
    if (r == nullptr || i == nullptr) {
        state.SkipWithError("no memory");
        return;
    }
    const int dims[2] = {M, M};
    for (auto _ : state) {
        state.PauseTiming();
        std::memset(r, 0, MM * sizeof(double));
        std::memset(i, 0, MM * sizeof(double));
        for (int a = 0; a < N; ++a)
            for (int b = 0; b < N; ++b)
                r[static_cast<std::size_t>(a) * M + b] = (a / 7 + b / 5) % 2 ? 1.0 : -0.5;
        state.ResumeTiming();
        rv::fftn(2, dims, r, i, 1, M);
        benchmark::DoNotOptimize(r);
    }
}
void BM_PaddedFftTwoAllocations(benchmark::State& state) { padded_transform(state, false); }
void BM_PaddedFftOneBlock(benchmark::State& state) { padded_transform(state, true); }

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
    // Milliseconds of a run by name, -1 when it did not run.
    double ms(const std::string& name) const {
        auto it = seconds.find(name);
        return it == seconds.end() ? -1.0 : it->second * 1e3;
    }
};

// Takes --threads=1,2,4,8 and --threads_n=2048 out of argv.
void take_thread_flags(int& argc, char** argv, std::vector<int>& threads, int& n) {
    int kept = 1;
    for (int a = 1; a < argc; ++a) {
        const char* s = argv[a];
        if (std::strncmp(s, "--threads=", 10) == 0) {
            threads.clear();
            for (const char* p = s + 10; *p != '\0';) {
                char* end = nullptr;
                const long v = std::strtol(p, &end, 10);
                if (end == p) break;
                if (v >= 1 && v <= rv::kMaxThreads) threads.push_back(static_cast<int>(v));
                p = *end == ',' ? end + 1 : end;
            }
        } else if (std::strncmp(s, "--threads_n=", 12) == 0) {
            n = std::atoi(s + 12);
        } else {
            argv[kept++] = argv[a];
        }
    }
    argc = kept;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<int> threads = {1, 2, 4, 8};
    int tn = 2048;
    take_thread_flags(argc, argv, threads, tn);
    const std::vector<int> sizes = {256, 512, 1024, 2048};

    for (int N : sizes) {
        benchmark::RegisterBenchmark("BM_RVFresnel", BM_RVFresnel)
            ->Arg(N)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        if (N <= 1024)
            benchmark::RegisterBenchmark("BM_PerCellEdges", BM_PerCellEdges)
                ->Arg(N)
                ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_RVForvard", BM_RVForvard)
            ->Arg(N)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
    for (int N : {1024, 2048}) {
        benchmark::RegisterBenchmark("BM_PaddedFftTwoAllocations", BM_PaddedFftTwoAllocations)
            ->Arg(N)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark("BM_PaddedFftOneBlock", BM_PaddedFftOneBlock)
            ->Arg(N)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
    if (tn > 0)
        for (int t : threads)
            benchmark::RegisterBenchmark("BM_RVFresnelThreads", BM_RVFresnelThreads)
                ->Args({tn, t})
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();

    benchmark::Initialize(&argc, argv);
    RatioReporter rep;
    benchmark::RunSpecifiedBenchmarks(&rep);
    const std::string rt = "/real_time";

    std::printf("\n%d threads\n", rv::thread_count());
    std::printf("   N   RVFresnel (ms)   RVForvard (ms)   ratio   per-cell edges would add (ms)\n");
    double last = -1;
    int last_n = 0;
    for (int N : sizes) {
        const std::string n = "/" + std::to_string(N);
        const double fr = rep.ms("BM_RVFresnel" + n + rt), fv = rep.ms("BM_RVForvard" + n + rt),
                     pc = rep.ms("BM_PerCellEdges" + n);
        if (fr < 0) continue;
        std::printf("%4d   %14.1f   %14.1f   %5.1f   %29.1f", N, fr, fv, fv > 0 ? fr / fv : 0.0,
                    pc);
        // The growth of the cost since the last size, as a power of N.
        if (last > 0) std::printf("   N^%.2f", std::log(fr / last) / std::log(double(N) / last_n));
        std::printf("\n");
        last = fr;
        last_n = N;
    }

    std::printf("\nThe padded field's forward transform (2N x 2N)\n");
    std::printf("   N   two allocations (ms)   one block (ms)   ratio\n");
    for (int N : {1024, 2048}) {
        const std::string n = "/" + std::to_string(N) + rt;
        const double two = rep.ms("BM_PaddedFftTwoAllocations" + n),
                     one = rep.ms("BM_PaddedFftOneBlock" + n);
        if (two < 0 || one < 0) continue;
        std::printf("%4d   %20.1f   %14.1f   %5.2f\n", N, two, one, two / one);
    }

    const double base = rep.ms("BM_RVFresnelThreads/" + std::to_string(tn) + "/1" + rt);
    std::printf("\nRVFresnel at N = %d against one thread\n", tn);
    std::printf("threads   time (ms)   speed-up\n");
    for (int t : threads) {
        const double ms =
            rep.ms("BM_RVFresnelThreads/" + std::to_string(tn) + "/" + std::to_string(t) + rt);
        if (ms < 0) continue;
        std::printf("%7d   %9.1f   %8.2f\n", t, ms, base > 0 ? base / ms : 0.0);
    }
    benchmark::Shutdown();
    return 0;
}
