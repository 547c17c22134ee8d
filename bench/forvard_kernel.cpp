// The spectral kernels on plain arrays, with no host around them.
//
// 1. The RVForvard kernel against the same propagation written in C with FFTW: FFTW_MEASURE
//    plans, the transfer function computed once beforehand (with the plane-wave factor and the
//    normalisation folded in), on the same number of threads, at 1 thread and at every core.
//    The two are timed alternately, best of several calls each, so that both see the same state
//    of a busy machine.
// 2. The steps of the RVForvard kernel (copy with the sign, the two transforms, the transfer
//    step, the last pass), to show where its time goes.
// 3. The Google Benchmark table: the kernels of RVForvard, RVLensForvard, RVAngularSpectrum,
//    RVPipFFT, RVConvert and RVFocalPlane at 1, 2, 4 and 8 threads, and their speed-up against
//    1 thread.
//   bench_forvard_kernel [--benchmark_filter=...]
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <complex>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench/bench_report.hpp"
#include "commands/spectral/spectral.hpp"
#include "core/rayvault.hpp"
#include "numerics/fft.hpp"
#include "numerics/parallel.hpp"

#if RV_HAVE_FFTW
#include <dlfcn.h>
#include <fftw3.h>
#endif

namespace {

constexpr double kSize = 5e-3, kLambda = 633e-9, kZ = 0.3;
const double kPi = 3.14159265358979323846;

// A Gaussian beam with a phase ramp, in split storage as the field record holds it. The output
// arrays are two separate allocations, as the host makes them.
struct Arrays {
    int N = 0;
    std::vector<double> in_re, in_im, out_re, out_im;
};

Arrays beam(int N) {
    Arrays a;
    a.N = N;
    const std::size_t NN = static_cast<std::size_t>(N) * N;
    a.in_re.resize(NN);
    a.in_im.resize(NN);
    a.out_re.resize(NN);
    a.out_im.resize(NN);
    const double d = kSize / N, w = 0.8e-3;
    for (int i = 0; i < N; ++i)
        for (int j = 0; j < N; ++j) {
            const double x = (i - N / 2) * d, y = (j - N / 2) * d;
            const double amp = std::exp(-(x * x + y * y) / (w * w)), phi = 3e3 * x;
            a.in_re[static_cast<std::size_t>(i) * N + j] = amp * std::cos(phi);
            a.in_im[static_cast<std::size_t>(i) * N + j] = amp * std::sin(phi);
        }
    return a;
}

double seconds_since(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void forvard_kernel(Arrays& a) {
    rv::forvard(a.N, kSize, kLambda, kZ, a.in_re.data(), a.in_im.data(), a.out_re.data(),
                a.out_im.data());
}

#if RV_HAVE_FFTW
// Plain libfftw3 plans for the calling thread only; its threads library, where the machine has
// it, is loaded beside it. Returns false when n > 1 threads cannot be had.
bool fftw_threads(int n) {
    using InitFn = int (*)();
    using SetFn = void (*)(int);
    static const SetFn set = []() -> SetFn {
        void* lib = dlopen("libfftw3_threads.so.3", RTLD_NOW | RTLD_GLOBAL);
        if (lib == nullptr) return nullptr;
        const auto init = reinterpret_cast<InitFn>(dlsym(lib, "fftw_init_threads"));
        const auto with = reinterpret_cast<SetFn>(dlsym(lib, "fftw_plan_with_nthreads"));
        if (init == nullptr || with == nullptr || init() == 0) return nullptr;
        return with;
    }();
    if (set == nullptr) return n == 1;
    set(n);
    return true;
}

// What a C programmer writes with FFTW: the field copied into one interleaved array, the
// forward transform, the product with the cached transfer function (in the transform's own
// order, exp(i k z) and the 1/N^2 of the pair folded in), the backward transform, the copy
// back into split storage. The three passes run on the same threads as the transforms.
class FftwPropagation {
  public:
    FftwPropagation(int N, int threads) : N_(N), T_(static_cast<std::size_t>(N) * N) {
        a_ = fftw_alloc_complex(T_);
        H_ = fftw_alloc_complex(T_);
        fftw_threads(threads);
        // the kernel's forward transform has exp(+2 pi i ...): FFTW's backward one
        fwd_ = fftw_plan_dft_2d(N, N, a_, a_, FFTW_BACKWARD, FFTW_MEASURE);
        bwd_ = fftw_plan_dft_2d(N, N, a_, a_, FFTW_FORWARD, FFTW_MEASURE);
        fftw_threads(1);
        const double scale = 1.0 / (static_cast<double>(N) * N);
        const std::complex<double> carrier = std::polar(scale, 2 * kPi / kLambda * kZ);
        for (int p = 0; p < N; ++p)
            for (int q = 0; q < N; ++q) {
                const double fx = (p < N / 2 ? p : p - N) / kSize;
                const double fy = (q < N / 2 ? q : q - N) / kSize;
                const std::complex<double> h =
                    carrier * std::polar(1.0, -kPi * kLambda * kZ * (fx * fx + fy * fy));
                H_[static_cast<std::size_t>(p) * N + q][0] = h.real();
                H_[static_cast<std::size_t>(p) * N + q][1] = h.imag();
            }
    }
    ~FftwPropagation() {
        fftw_destroy_plan(fwd_);
        fftw_destroy_plan(bwd_);
        fftw_free(a_);
        fftw_free(H_);
    }
    FftwPropagation(const FftwPropagation&) = delete;
    FftwPropagation& operator=(const FftwPropagation&) = delete;

    void run(Arrays& x) {
        fftw_complex* a = a_;
        const fftw_complex* H = H_;
        passes([&](std::size_t k) {
            a[k][0] = x.in_re[k];
            a[k][1] = x.in_im[k];
        });
        fftw_execute(fwd_);
        passes([&](std::size_t k) {
            const double r = a[k][0], m = a[k][1];
            a[k][0] = r * H[k][0] - m * H[k][1];
            a[k][1] = r * H[k][1] + m * H[k][0];
        });
        fftw_execute(bwd_);
        passes([&](std::size_t k) {
            x.out_re[k] = a[k][0];
            x.out_im[k] = a[k][1];
        });
    }

  private:
    template <class F>
    void passes(F&& f) {
        const std::size_t rows = static_cast<std::size_t>(N_), n = rows;
        const std::size_t grain = std::max<std::size_t>(1, (std::size_t{1} << 15) / n);
        rv::parallel_for(rows, grain, rv::parallel_workers(rows, grain),
                         [&](std::size_t b, std::size_t e, int) {
                             for (std::size_t k = b * n; k < e * n; ++k) f(k);
                             return true;
                         });
    }

    int N_;
    std::size_t T_;
    fftw_complex* a_ = nullptr;
    fftw_complex* H_ = nullptr;
    fftw_plan fwd_ = nullptr, bwd_ = nullptr;
};

// The kernel and FFTW alternately, `rounds` calls each, and the largest difference of their
// results (relative to the largest sample).
struct Versus {
    rv::bench::Samples kernel, fftw;
    double diff = 0;
};

Versus versus_fftw(int N, int threads, int rounds) {
    Arrays a = beam(N), b = beam(N);
    FftwPropagation ref(N, threads);
    rv::set_thread_count(threads);
    Versus v;
    for (int r = 0; r < rounds; ++r) {
        auto t0 = std::chrono::steady_clock::now();
        forvard_kernel(a);
        v.kernel.add(seconds_since(t0));
        t0 = std::chrono::steady_clock::now();
        ref.run(b);
        v.fftw.add(seconds_since(t0));
    }
    double peak = 0;
    for (std::size_t k = 0; k < a.out_re.size(); ++k) {
        const std::complex<double> x(a.out_re[k], a.out_im[k]), y(b.out_re[k], b.out_im[k]);
        v.diff = std::max(v.diff, std::abs(x - y));
        peak = std::max(peak, std::abs(y));
    }
    v.diff /= peak;
    rv::set_thread_count(0);
    return v;
}
#endif

// ---- the steps of the RVForvard kernel --------------------------------------------------------
struct Steps {
    double copy = 1e30, fft1 = 1e30, transfer = 1e30, fft2 = 1e30, finish = 1e30;
};

Steps forvard_steps(int N, int threads, int rounds) {
    Arrays a = beam(N);
    rv::set_thread_count(threads);
    const int dims[2] = {N, N};
    const double n = static_cast<double>(N);
    Steps s;
    for (int r = 0; r < rounds; ++r) {
        double* re = a.out_re.data();
        double* im = a.out_im.data();
        auto t0 = std::chrono::steady_clock::now();
        rv::sign_copy(N, true, a.in_re.data(), a.in_im.data(), re, im);
        s.copy = std::min(s.copy, seconds_since(t0));
        t0 = std::chrono::steady_clock::now();
        rv::fftn(2, dims, re, im, 1, 0);
        s.fft1 = std::min(s.fft1, seconds_since(t0));
        t0 = std::chrono::steady_clock::now();
        rv::spectral_transfer(re, im, N, kSize, kLambda, kZ, 1.0 / (n * n));
        s.transfer = std::min(s.transfer, seconds_since(t0));
        t0 = std::chrono::steady_clock::now();
        rv::fftn(2, dims, re, im, -1, 0);
        s.fft2 = std::min(s.fft2, seconds_since(t0));
        t0 = std::chrono::steady_clock::now();
        rv::spectral_finish(N, kLambda, kZ, 1.0, false, re, im, re, im);
        s.finish = std::min(s.finish, seconds_since(t0));
    }
    rv::set_thread_count(0);
    return s;
}

// ---- Google Benchmark: every kernel at 1, 2, 4 and 8 threads ---------------------------------
constexpr int kSweepN = 2048;
constexpr int kFocalN = 512;  // two N^3 products: a smaller grid keeps a run to a second

template <class Fn>
void sweep(benchmark::State& state, Fn&& fn) {
    rv::set_thread_count(static_cast<int>(state.range(1)));
    for (auto _ : state) {
        fn();
        benchmark::ClobberMemory();
    }
    rv::set_thread_count(0);
}

void BM_Forvard(benchmark::State& state) {
    Arrays a = beam(static_cast<int>(state.range(0)));
    sweep(state, [&] { forvard_kernel(a); });
}

void BM_LensForvard(benchmark::State& state) {
    const int N = static_cast<int>(state.range(0));
    Arrays a = beam(N);
    const rv::LensGeometry g = rv::lens_geometry(0.5, 0.3, kSize, kLambda, 0.0);
    rv::WorkPair w = rv::work_pair(static_cast<std::size_t>(N) * N);
    sweep(state, [&] {
        rv::lens_forvard(N, kSize, kLambda, g, a.in_re.data(), a.in_im.data(), w.re, w.im,
                         a.out_re.data(), a.out_im.data());
    });
}

void BM_AngularSpectrum(benchmark::State& state) {
    Arrays a = beam(static_cast<int>(state.range(0)));
    sweep(state, [&] {
        rv::angular_spectrum(a.N, kSize, kLambda, kZ, a.in_re.data(), a.in_im.data(),
                             a.out_re.data(), a.out_im.data());
    });
}

// Forward and back in turn, each step from the previous one's result, as a script alternates
// RVPipFFT(1, F) and RVPipFFT(-1, F).
void BM_PipFFT(benchmark::State& state) {
    const int N = static_cast<int>(state.range(0));
    Arrays a = beam(N);
    a.out_re = a.in_re;
    a.out_im = a.in_im;
    int dir = 1;
    sweep(state, [&] {
        const rv::Field in{a.N, a.out_re.data(), a.out_im.data()};
        const rv::FieldOut out{a.N, a.out_re.data(), a.out_im.data()};
        rv::pip_fft(in, dir, 1.0, out);
        dir = -dir;
    });
}

void BM_Convert(benchmark::State& state) {
    Arrays a = beam(static_cast<int>(state.range(0)));
    sweep(state, [&] {
        rv::convert(a.N, kSize, kLambda, 2.0, a.in_re.data(), a.in_im.data(), a.out_re.data(),
                    a.out_im.data());
    });
}

void BM_FocalPlane(benchmark::State& state) {
    const int N = static_cast<int>(state.range(0));
    Arrays a = beam(N);
    rv::Field in;
    in.N = N;
    in.re = a.in_re.data();
    in.im = a.in_im.data();
    in.size = kSize;
    in.lambda = kLambda;
    rv::FieldOut out;
    out.N = N;
    out.re = a.out_re.data();
    out.im = a.out_im.data();
    sweep(state, [&] {
        std::fill(a.out_re.begin(), a.out_re.end(), 0.0);
        std::fill(a.out_im.begin(), a.out_im.end(), 0.0);
        rv::focal_plane(in, 0.2, 1e-3, out);
    });
}

void thread_args(benchmark::internal::Benchmark* b, int N) {
    for (int t : {1, 2, 4, 8}) b->Args({N, t});
    b->ArgNames({"N", "threads"})->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK(BM_Forvard)->Apply([](auto* b) { thread_args(b, kSweepN); });
BENCHMARK(BM_LensForvard)->Apply([](auto* b) { thread_args(b, kSweepN); });
BENCHMARK(BM_AngularSpectrum)->Apply([](auto* b) { thread_args(b, kSweepN); });
BENCHMARK(BM_PipFFT)->Apply([](auto* b) { thread_args(b, kSweepN); });
BENCHMARK(BM_Convert)->Apply([](auto* b) { thread_args(b, kSweepN); });
BENCHMARK(BM_FocalPlane)->Apply([](auto* b) { thread_args(b, kFocalN); });

// Collects the best time of each run (over the repetitions) for the speed-up table.
class Collector : public benchmark::ConsoleReporter {
  public:
    Collector() : ConsoleReporter(OO_Tabular) {}
    std::map<std::string, std::map<int, double>> ms;  // name -> threads -> ms
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.run_type != Run::RT_Iteration) continue;
            const std::string& args = r.run_name.args;  // "N:2048/threads:4"
            const std::size_t at = args.rfind(':');
            if (at == std::string::npos) continue;
            const int threads = std::atoi(args.c_str() + at + 1);
            auto& best = ms[r.run_name.function_name];
            const double t = r.GetAdjustedRealTime();
            if (!best.count(threads) || t < best[threads]) best[threads] = t;
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

int main(int argc, char** argv) {
    std::vector<char*> args(argv, argv + argc);
    char reps[] = "--benchmark_repetitions=3";
    bool has_reps = false;
    for (int k = 1; k < argc; ++k)
        if (std::string(argv[k]).rfind("--benchmark_repetitions", 0) == 0) has_reps = true;
    if (!has_reps) args.push_back(reps);
    int n = static_cast<int>(args.size());
    benchmark::Initialize(&n, args.data());
    const int cores = rv::thread_count();
    rv::bench::info("kernel_threads", std::to_string(cores).c_str());

#if RV_HAVE_FFTW
    std::printf("\nRVForvard kernel against the C propagation with FFTW (FFTW_MEASURE, cached\n");
    std::printf("transfer function), same threads, alternating calls; %d cores\n", cores);
    std::printf("%6s %8s %12s %12s %12s %12s %8s %14s\n", "N", "threads", "kernel min",
                "kernel med", "FFTW min", "FFTW med", "ratio", "max |diff|");
    std::vector<int> counts{1};
    if (cores > 1) counts.push_back(cores);
    for (int N : {1024, 2048, 4096}) {
        for (int t : counts) {
            if (!fftw_threads(t)) {
                std::printf("%6d %8d %12s %12s %12s %12s %8s %14s\n", N, t, "-", "-", "-", "-", "-",
                            "-");
                continue;
            }
            const int rounds = N <= 1024 ? 10 : (N <= 2048 ? 6 : 3);
            const Versus v = versus_fftw(N, t, rounds);
            std::printf("%6d %8d %12.2f %12.2f %12.2f %12.2f %8.2f %14.2e\n", N, t,
                        v.kernel.min() * 1e3, v.kernel.median() * 1e3, v.fftw.min() * 1e3,
                        v.fftw.median() * 1e3, v.kernel.min() / v.fftw.min(), v.diff);
            std::fflush(stdout);
            // for the summary table of scripts/bench.sh; on one core, all cores is 1 thread
            const std::string row = "forvard_kernel_" + std::to_string(N);
            if (t == 1) rv::bench::report((row + "_1").c_str(), v.kernel, v.fftw);
            if (t == cores) rv::bench::report((row + "_all").c_str(), v.kernel, v.fftw);
        }
    }
#endif

    std::printf("\nThe steps of the RVForvard kernel at N = %d (ms, best of 5)\n", kSweepN);
    std::printf("%8s %10s %10s %10s %10s %10s\n", "threads", "copy", "fftn", "transfer", "fftn",
                "finish");
    for (int t : {1, cores}) {
        const Steps s = forvard_steps(kSweepN, t, 5);
        std::printf("%8d %10.2f %10.2f %10.2f %10.2f %10.2f\n", t, s.copy * 1e3, s.fft1 * 1e3,
                    s.transfer * 1e3, s.fft2 * 1e3, s.finish * 1e3);
    }
    std::fflush(stdout);

    Collector rep;
    benchmark::RunSpecifiedBenchmarks(&rep);
    std::printf("\nSpeed-up against 1 thread (N = %d; RVFocalPlane N = N' = %d); %d cores\n",
                kSweepN, kFocalN, cores);
    std::printf("%-20s %10s %8s %8s %8s\n", "kernel", "1 thr ms", "2", "4", "8");
    for (const auto& [name, by_threads] : rep.ms) {
        const auto one = by_threads.find(1);
        if (one == by_threads.end()) continue;
        std::printf("%-20s %10.2f", name.c_str() + 3, one->second);
        for (int t : {2, 4, 8}) {
            const auto it = by_threads.find(t);
            if (it == by_threads.end())
                std::printf(" %8s", "-");
            else
                std::printf(" %8.2f", one->second / it->second);
        }
        std::printf("\n");
    }
    benchmark::Shutdown();
    return 0;
}
