// fftn on N x N grids against FFTW in the same run (FFTW_MEASURE plans, one thread), in both
// layouts of the two split arrays (two separate allocations, and one allocation from work_pair);
// fftn on 1, 2, 4 and 8 threads; and the parts of RVForvard (two transforms, the transfer step,
// the copies). Then fftn and FFTW timed alternately, round after round, for ratios and speed-ups
// that a busy machine disturbs less (the smallest and the median ratio of the rounds).
//   bench_fft    (prints the Google Benchmark table, then the tables of ratios and speed-ups)
#include "numerics/fft.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "commands/spectral/spectral.hpp"
#include "commands/spectral/spectral_kernels.hpp"
#include "core/commands.hpp"
#include "host/local/local_host.hpp"
#include "numerics/parallel.hpp"

#if RV_HAVE_FFTW
#include <fftw3.h>
#endif

namespace {

// Powers of two, a prime, and three times a prime.
const int kSizes[] = {256, 512, 1024, 2048, 4096, 1021, 2049};
const int kThreads[] = {1, 2, 4, 8};

void fill(double* re, double* im, std::size_t T) {
    std::mt19937 g(7);
    std::uniform_real_distribution<double> u(-1, 1);
    for (std::size_t k = 0; k < T; ++k) {
        re[k] = u(g);
        im[k] = u(g);
    }
}

// The two split arrays of an N x N grid. Two separate allocations of a large power-of-two size
// lie a multiple of the page size apart, which is what a command gets from two separate work
// arrays; work_pair puts them in one allocation with an offset.
struct Grid {
    std::vector<double> re_vec, im_vec;
    rv::WorkPair pair;
    double* re = nullptr;
    double* im = nullptr;
    Grid(int N, bool paired) {
        const std::size_t T = static_cast<std::size_t>(N) * N;
        if (paired) {
            pair = rv::work_pair(T);
            re = pair.re;
            im = pair.im;
        } else {
            re_vec.resize(T);
            im_vec.resize(T);
            re = re_vec.data();
            im = im_vec.data();
        }
        fill(re, im, T);
    }
};

// Restores the thread count the environment gives when a measurement ends.
struct Threads {
    explicit Threads(int n) { rv::set_thread_count(n); }
    ~Threads() { rv::set_thread_count(0); }
};

// One transform, alternating forward and back so that the data stay bounded.
// Arguments: N, layout (0 two allocations, 1 work_pair), threads.
void BM_fftn(benchmark::State& state) {
    const int N = static_cast<int>(state.range(0));
    Grid G(N, state.range(1) != 0);
    Threads t(static_cast<int>(state.range(2)));
    const int dims[2] = {N, N};
    int sign = 1;
    for (auto _ : state) {
        rv::fftn(2, dims, G.re, G.im, sign, N);
        sign = -sign;
        benchmark::ClobberMemory();
    }
}
void fftn_args(benchmark::internal::Benchmark* b) {
    for (int N : kSizes) {
        b->Args({N, 0, 1});
        for (int t : kThreads) b->Args({N, 1, t});
    }
}
BENCHMARK(BM_fftn)->Apply(fftn_args)->Unit(benchmark::kMillisecond);

#if RV_HAVE_FFTW
// FFTW on interleaved complex data, in place, unnormalised (its fastest layout).
void BM_fftw(benchmark::State& state) {
    const int N = static_cast<int>(state.range(0));
    const std::size_t T = static_cast<std::size_t>(N) * N;
    fftw_complex* a = fftw_alloc_complex(T);
    fftw_plan fwd = fftw_plan_dft_2d(N, N, a, a, FFTW_FORWARD, FFTW_MEASURE);
    fftw_plan bwd = fftw_plan_dft_2d(N, N, a, a, FFTW_BACKWARD, FFTW_MEASURE);
    Grid G(N, false);
    for (std::size_t k = 0; k < T; ++k) {
        a[k][0] = G.re[k];
        a[k][1] = G.im[k];
    }
    const double inv = 1.0 / N;
    bool forward = true;
    for (auto _ : state) {
        fftw_execute(forward ? fwd : bwd);
        // the same normalisation pass fftn makes (scaling N)
        for (std::size_t k = 0; k < T; ++k) {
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
void sizes(benchmark::internal::Benchmark* b) {
    for (int N : kSizes) b->Arg(N);
}
BENCHMARK(BM_fftw)->Apply(sizes)->Unit(benchmark::kMillisecond);

// FFTW on split arrays, the layout fftn works on.
void BM_fftw_split(benchmark::State& state) {
    const int N = static_cast<int>(state.range(0));
    const std::size_t T = static_cast<std::size_t>(N) * N;
    double* re = fftw_alloc_real(T);
    double* im = fftw_alloc_real(T);
    fftw_iodim dims[2] = {{N, N, N}, {N, 1, 1}};
    // a backward transform on split data is the forward one with re and im exchanged
    fftw_plan p = fftw_plan_guru_split_dft(2, dims, 0, nullptr, re, im, re, im, FFTW_MEASURE);
    fill(re, im, T);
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
BENCHMARK(BM_fftw_split)->Apply(sizes)->Unit(benchmark::kMillisecond);
#endif

// The transfer step of RVForvard alone (one sine and cosine per mirrored quadruple).
void BM_transfer(benchmark::State& state) {
    const int N = static_cast<int>(state.range(0));
    Grid G(N, false);
    for (auto _ : state) {
        rv::spectral_transfer(G.re, G.im, N, 5e-3, 633e-9, 0.3);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_transfer)->Arg(512)->Arg(1024)->Arg(2048)->Unit(benchmark::kMillisecond);

// RVForvard through the local host: frame, output, work arrays, everything (on one thread, as
// the fftn it is compared with).
void BM_RVForvard(benchmark::State& state) {
    const int N = static_cast<int>(state.range(0));
    Grid G(N, false);
    Threads one(1);
    rv::host::FieldSpec spec;
    spec.N = N;
    spec.size = 5e-3;
    spec.lambda = 633e-9;
    auto F = rv::host::make_field(spec, G.re_vec, G.im_vec);
    auto z = rv::host::scalar(0.3);
    for (auto _ : state) {
        auto r = rv::host::call(rv::RVForvard, 1, {z.get(), F.get()});
        benchmark::DoNotOptimize(r.out.data());
    }
}
BENCHMARK(BM_RVForvard)->Arg(512)->Arg(1024)->Arg(2048)->Unit(benchmark::kMillisecond);

double ms_since(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// Rounds that keep each alternating measurement to several seconds, enough for a median.
int rounds_for(int N) { return N >= 4000 ? 8 : (N >= 2000 ? 12 : 30); }

// Transforms per timing in a round: about 2^21 values' worth (32 at N = 256, one from 2048 up).
int calls_for(int N) {
    const long long values = static_cast<long long>(N) * N;
    return values >= (1 << 21) ? 1 : static_cast<int>((1 << 21) / values);
}

double median(std::vector<double> v) {
    if (v.empty()) return -1;
    std::sort(v.begin(), v.end());
    const std::size_t h = v.size() / 2;
    return v.size() % 2 ? v[h] : 0.5 * (v[h - 1] + v[h]);
}
double smallest(const std::vector<double>& v) {
    return v.empty() ? -1 : *std::min_element(v.begin(), v.end());
}

// fftn in both layouts and FFTW, timed alternately on the same grid, `rounds` times each: the
// three of a round see the same state of a busy machine, so the ratio of a round is steadier
// than that of separate runs. Times per transform in each round, and the ratios fftn / FFTW of
// each round.
struct Paired {
    std::vector<double> two_arrays_ms, pair_ms, fftw_ms, two_ratio, pair_ratio;
};
Paired paired(int N, int rounds) {
    Threads one(1);
    Grid A(N, false), B(N, true);
    const int dims[2] = {N, N};
    Paired p;
#if RV_HAVE_FFTW
    const std::size_t T = static_cast<std::size_t>(N) * N;
    fftw_complex* a = fftw_alloc_complex(T);
    fftw_plan fwd = fftw_plan_dft_2d(N, N, a, a, FFTW_FORWARD, FFTW_MEASURE);
    for (std::size_t k = 0; k < T; ++k) {
        a[k][0] = A.re[k];
        a[k][1] = A.im[k];
    }
    const double inv = 1.0 / N;
#endif
    // one untimed round: first touches, buffers, plans
    rv::fftn(2, dims, A.re, A.im, 1, N);
    rv::fftn(2, dims, B.re, B.im, 1, N);
    // a round times `calls` transforms of each, some milliseconds: one transform of a small
    // grid is too short to time on its own on a busy machine
    const int calls = calls_for(N);
    for (int r = 0; r < rounds; ++r) {
        auto t0 = std::chrono::steady_clock::now();
        for (int c = 0; c < calls; ++c) rv::fftn(2, dims, A.re, A.im, (c % 2) ? 1 : -1, N);
        p.two_arrays_ms.push_back(ms_since(t0) / calls);
        t0 = std::chrono::steady_clock::now();
        for (int c = 0; c < calls; ++c) rv::fftn(2, dims, B.re, B.im, (c % 2) ? 1 : -1, N);
        p.pair_ms.push_back(ms_since(t0) / calls);
#if RV_HAVE_FFTW
        t0 = std::chrono::steady_clock::now();
        for (int c = 0; c < calls; ++c) {
            fftw_execute(fwd);
            for (std::size_t k = 0; k < T; ++k) {
                a[k][0] *= inv;
                a[k][1] *= inv;
            }
        }
        p.fftw_ms.push_back(ms_since(t0) / calls);
        p.two_ratio.push_back(p.two_arrays_ms.back() / p.fftw_ms.back());
        p.pair_ratio.push_back(p.pair_ms.back() / p.fftw_ms.back());
#endif
    }
#if RV_HAVE_FFTW
    fftw_destroy_plan(fwd);
    fftw_free(a);
#endif
    return p;
}

// fftn (work_pair layout) on 1, 2, 4 and 8 threads, timed alternately.
std::vector<double> by_threads(int N, int rounds) {
    Grid G(N, true);
    const int dims[2] = {N, N};
    std::vector<double> best(std::size(kThreads), 1e30);
    for (int r = 0; r < rounds; ++r) {
        for (std::size_t i = 0; i < std::size(kThreads); ++i) {
            Threads t(kThreads[i]);
            const auto t0 = std::chrono::steady_clock::now();
            rv::fftn(2, dims, G.re, G.im, (r % 2) ? -1 : 1, N);
            best[i] = std::min(best[i], ms_since(t0));
        }
    }
    return best;
}

// Collects the best time per run name for the tables.
class Collector : public benchmark::ConsoleReporter {
  public:
    Collector() : ConsoleReporter(OO_Tabular) {}  // no colours: the table goes to logs
    std::map<std::string, double> ms;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration) {
                // the best of the repetitions, in the run's unit (ms): the machine may be busy
                const double t = r.GetAdjustedRealTime();
                const std::string key = r.run_name.function_name + "/" + r.run_name.args;
                auto it = ms.find(key);
                if (it == ms.end() || t < it->second) ms[key] = t;
            }
        ConsoleReporter::ReportRuns(runs);
    }
    double get(const std::string& key) const {
        const auto it = ms.find(key);
        return it == ms.end() ? -1 : it->second;
    }
};

void print_ms(double v) {
    if (v < 0)
        std::printf(" %10s", "-");
    else
        std::printf(" %10.3f", v);
}
void print_ratio(double a, double b) {
    if (a < 0 || b <= 0 || b >= 1e29)
        std::printf(" %8s", "-");
    else
        std::printf(" %8.3f", a / b);
}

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

    std::printf(
        "\nThis process may run on %d cores (the default thread count); the machine has %u\n",
        rv::thread_count(), std::thread::hardware_concurrency());
    std::printf("\nfftn on N x N, one thread (one transform, divided by N), time ratio to FFTW\n");
    std::printf("(two arrays: separate allocations; pair: one allocation from work_pair)\n");
    std::printf("%6s %10s %10s %10s %10s %8s %8s %8s\n", "N", "two arr", "pair", "FFTW",
                "FFTW split", "ratio 2", "ratio p", "r split");
    for (int N : kSizes) {
        const std::string s = "/" + std::to_string(N);
        const double two = rep.get("BM_fftn" + s + "/0/1"), pair = rep.get("BM_fftn" + s + "/1/1");
        const double w = rep.get("BM_fftw" + s), ws = rep.get("BM_fftw_split" + s);
        if (two < 0 && pair < 0) continue;
        std::printf("%6d", N);
        print_ms(two);
        print_ms(pair);
        print_ms(w);
        print_ms(ws);
        print_ratio(two, w);
        print_ratio(pair, w);
        print_ratio(pair, ws);
        std::printf("\n");
    }
    std::printf(
        "\nfftn speed-up on N x N (pair layout), time on 1 thread over time on t threads\n");
    std::printf("%6s %10s %8s %8s %8s\n", "N", "1 thr ms", "2 thr", "4 thr", "8 thr");
    for (int N : kSizes) {
        const std::string s = "/" + std::to_string(N) + "/1/";
        const double one = rep.get("BM_fftn" + s + "1");
        if (one < 0) continue;
        std::printf("%6d", N);
        print_ms(one);
        for (int t : {2, 4, 8}) print_ratio(one, rep.get("BM_fftn" + s + std::to_string(t)));
        std::printf("\n");
    }

    std::printf(
        "\nThe same, timed alternately on the same grid, several rounds: best time of each,\n");
    std::printf("and the smallest and median ratio to FFTW of the rounds\n");
    std::printf("%6s %6s %10s %10s %10s %8s %8s %8s %8s | %8s %8s %8s\n", "N", "rounds", "two arr",
                "pair", "FFTW", "r2 min", "r2 med", "rp min", "rp med", "2 thr", "4 thr", "8 thr");
    for (int N : kSizes) {
        const int rounds = rounds_for(N);
        const Paired p = paired(N, rounds);
        const std::vector<double> t = by_threads(N, rounds_for(N));
        std::printf("%6d %6d", N, rounds);
        print_ms(smallest(p.two_arrays_ms));
        print_ms(smallest(p.pair_ms));
        print_ms(smallest(p.fftw_ms));
        for (const std::vector<double>* r : {&p.two_ratio, &p.pair_ratio}) {
            print_ratio(smallest(*r), 1);
            print_ratio(median(*r), 1);
        }
        std::printf(" |");
        for (std::size_t i = 1; i < t.size(); ++i) print_ratio(t[0], t[i]);
        std::printf("\n");
        std::fflush(stdout);
    }

    std::printf("\nRVForvard on N x N: whole command, two fftn, transfer step (ms)\n");
    std::printf("%6s %12s %12s %12s\n", "N", "RVForvard", "2 x fftn", "transfer");
    for (int N : {512, 1024, 2048}) {
        const std::string s = "/" + std::to_string(N);
        if (rep.get("BM_RVForvard" + s) < 0) continue;
        std::printf("%6d %12.3f %12.3f %12.3f\n", N, rep.get("BM_RVForvard" + s),
                    2 * rep.get("BM_fftn" + s + "/0/1"), rep.get("BM_transfer" + s));
    }
    benchmark::Shutdown();
    return 0;
}
