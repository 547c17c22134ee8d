// RVFocalPlane (a matrix Fourier transform onto the focal grid) against what it replaces: the
// pupil padded with zeros to the M x M grid whose FFT has the same focal sampling, the FFT,
// and the central N' x N' samples cut out. The PSF core of a disc of D = N/2 samples, sampled
// 20 times per lambda f / D (M = 10 N), on N' = 128 samples (6.4 lambda f / D across). Both
// give the same field; the largest difference is printed with the times.
//   bench_focal_plane
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <complex>
#include <cstdio>
#include <vector>

#include "commands/commands.hpp"
#include "host/local/local_host.hpp"
#include "numerics/checkerboard.hpp"
#include "numerics/fft.hpp"

namespace {

constexpr double kLambda = 633e-9, kF = 0.2, kSize = 4e-3;
constexpr int kSamplesPerLambdaFOverD = 20, kOut = 128;
const double kPi = 3.14159265358979323846;

struct Problem {
    int N, M;
    double D, dp;
    rv::host::ArrayPtr field;
    std::vector<double> re, im;
};

Problem problem(int N) {
    Problem p;
    p.N = N;
    p.D = kSize / 2;
    p.M = kSamplesPerLambdaFOverD * N / 2;
    p.dp = kLambda * kF / (p.D * kSamplesPerLambdaFOverD);
    const std::size_t NN = static_cast<std::size_t>(N) * N;
    p.re.assign(NN, 0.0);
    p.im.assign(NN, 0.0);
    const double d = kSize / N;
    for (int i = 0; i < N; ++i)
        for (int j = 0; j < N; ++j) {
            const double x = (i - N / 2) * d, y = (j - N / 2) * d;
            if (x * x + y * y <= p.D * p.D / 4) {
                p.re[static_cast<std::size_t>(i) * N + j] = std::cos(2e4 * x * y);
                p.im[static_cast<std::size_t>(i) * N + j] = std::sin(2e4 * x * y);
            }
        }
    p.field = rv::host::make_field({N, kSize, kLambda, 0, 0}, p.re, p.im);
    return p;
}

std::vector<std::complex<double>> matrix_fourier(const Problem& p) {
    auto f = rv::host::scalar(kF), s = rv::host::scalar(kOut * p.dp), n = rv::host::scalar(kOut);
    auto r = rv::host::call(rv::RVFocalPlane, 1, {f.get(), s.get(), n.get(), p.field.get()});
    std::vector<std::complex<double>> u(static_cast<std::size_t>(kOut) * kOut);
    if (r.raised) return {};
    const double* re = mxGetPr(r[0]);
    const double* im = mxGetPi(r[0]);
    for (std::size_t k = 0; k < u.size(); ++k) u[k] = {re[k], im[k]};
    return u;
}

// The same focal field from the padded FFT: the pupil in the middle of M x M zeros, the
// checkerboard sign before and after the transform exp(-i 2 pi ...), the centre cut out and
// multiplied by exp(i k f) / (i lambda f) exp(i pi r'^2 / (lambda f)) d^2.
std::vector<std::complex<double>> padded_fft(const Problem& p) {
    const int N = p.N, M = p.M;
    const std::size_t MM = static_cast<std::size_t>(M) * M;
    std::vector<double> re(MM, 0.0), im(MM, 0.0);
    const int off = M / 2 - N / 2;
    for (int i = 0; i < N; ++i)
        for (int j = 0; j < N; ++j) {
            const std::size_t k = static_cast<std::size_t>(i + off) * M + (j + off);
            re[k] = p.re[static_cast<std::size_t>(i) * N + j];
            im[k] = p.im[static_cast<std::size_t>(i) * N + j];
        }
    rv::checkerboard_apply(M, re.data(), im.data());
    const int dims[2] = {M, M};
    rv::fftn(2, dims, re.data(), im.data(), -1, 0);
    const double d = kSize / N;
    const std::complex<double> c =
        std::polar(1.0, 2 * kPi * kF / kLambda) * d * d / std::complex<double>(0.0, kLambda * kF);
    std::vector<std::complex<double>> u(static_cast<std::size_t>(kOut) * kOut);
    for (int a = 0; a < kOut; ++a)
        for (int b = 0; b < kOut; ++b) {
            const int m = M / 2 + a - kOut / 2, n = M / 2 + b - kOut / 2;
            const std::size_t k = static_cast<std::size_t>(m) * M + n;
            const double x = (a - kOut / 2) * p.dp, y = (b - kOut / 2) * p.dp;
            u[static_cast<std::size_t>(a) * kOut + b] =
                rv::checkerboard_sign(M, m, n) * std::complex<double>(re[k], im[k]) * c *
                std::polar(1.0, kPi * (x * x + y * y) / (kLambda * kF));
        }
    return u;
}

void BM_FocalPlane(benchmark::State& state) {
    const Problem p = problem(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(matrix_fourier(p));
}
void BM_PaddedFFT(benchmark::State& state) {
    const Problem p = problem(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(padded_fft(p));
}

BENCHMARK(BM_FocalPlane)->Arg(64)->Arg(128)->Arg(256)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaddedFFT)->Arg(64)->Arg(128)->Arg(256)->Unit(benchmark::kMillisecond);

template <class F>
double best_seconds(F&& f, int rounds) {
    double best = 1e30;
    for (int k = 0; k < rounds; ++k) {
        const auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(f());
        best = std::min(
            best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    return best;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    std::printf("\nPSF core, %d samples per lambda f / D, N' = %d; best of alternating calls\n",
                kSamplesPerLambdaFOverD, kOut);
    std::printf("%6s %6s %18s %18s %9s %16s\n", "N", "M", "RVFocalPlane (ms)", "pad + FFT (ms)",
                "speed-up", "max |diff|/peak");
    for (int N : {64, 128, 256}) {
        const Problem p = problem(N);
        const auto a = matrix_fourier(p), b = padded_fft(p);
        double diff = 0, peak = 0;
        for (std::size_t k = 0; k < a.size() && k < b.size(); ++k) {
            diff = std::max(diff, std::abs(a[k] - b[k]));
            peak = std::max(peak, std::abs(b[k]));
        }
        double mft = 1e30, fft = 1e30;
        for (int r = 0; r < 3; ++r) {
            mft = std::min(mft, best_seconds([&] { return matrix_fourier(p); }, 2));
            fft = std::min(fft, best_seconds([&] { return padded_fft(p); }, 1));
        }
        std::printf("%6d %6d %18.2f %18.2f %8.1fx %16.2e\n", N, p.M, mft * 1e3, fft * 1e3,
                    fft / mft, diff / peak);
    }
    benchmark::Shutdown();
    return 0;
}
