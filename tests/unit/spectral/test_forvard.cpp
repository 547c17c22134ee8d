// RVForvard: analytic plane waves and Gaussian beams, reversibility, failure paths.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "commands/commands.hpp"
#include "commands/spectral/spectral.hpp"
#include "numerics/fft.hpp"
#include "tests/support/command_harness.hpp"
#include "tests/unit/spectral/spectral_test_util.hpp"

namespace rv {
namespace {

using host::call;
using host::FieldSpec;
using host::scalar;
using namespace testing_spectral;

const double kPi = 3.14159265358979323846;

std::vector<cd> propagate(double z, const host::ArrayPtr& F, FieldSpec* params = nullptr) {
    auto zz = scalar(z);
    auto r = call(RVForvard, 1, {zz.get(), F.get()});
    EXPECT_FALSE(r.raised) << r.error;
    if (r.raised) return {};
    if (params) *params = host::field_params(r[0]);
    return samples(r[0]);
}

std::vector<cd> random_samples(int N, unsigned seed) {
    std::mt19937 g(seed);
    std::uniform_real_distribution<double> u(-1, 1);
    std::vector<cd> s(static_cast<std::size_t>(N) * N);
    for (auto& v : s) v = cd(u(g), u(g));
    return s;
}

// A single spatial frequency (fx, fy) = (a, b)/size is an eigenfunction of free space: it comes
// back multiplied by exp(-i pi lambda z (fx^2 + fy^2)) and the plane-wave phase exp(i k z).
TEST(RVForvard, PlaneWaveComponentsGetTheParaxialTransferFactor) {
    struct Case {
        int N, a, b;
        double z;
    };
    const Case cases[] = {{16, 3, -2, 0.7}, {16, 0, 5, -1.3}, {32, -7, 4, 2.1},
                          {10, 2, 1, 0.4},  {12, -6, 0, 1.9}, {64, 11, -13, -0.05}};
    for (const Case& c : cases) {
        const double size = 2e-3, lambda = 5e-7;
        FieldSpec spec{c.N, size, lambda, 0, 0};
        std::vector<cd> in(static_cast<std::size_t>(c.N) * c.N);
        const double dx = size / c.N;
        for (int i = 0; i < c.N; ++i)
            for (int j = 0; j < c.N; ++j) {
                const double x = (i - c.N / 2) * dx, y = (j - c.N / 2) * dx;
                in[i * c.N + j] = std::polar(1.0, 2 * kPi * (c.a * x + c.b * y) / size);
            }
        auto F = field_of(spec, in);
        const auto out = propagate(c.z, F);
        const double fx = c.a / size, fy = c.b / size;
        // the plane-wave phase of the signed distance, with the toolbox's 6.283185308 for 2 pi
        // (psi is 1e7 rad here)
        const double psi = (6.283185308 / lambda) * c.z;
        const double transfer = -kPi * lambda * c.z * (fx * fx + fy * fy);
        const cd factor = std::polar(1.0, transfer) * std::polar(1.0, psi);
        double worst = 0;
        for (std::size_t k = 0; k < in.size(); ++k)
            worst = std::max(worst, std::abs(out[k] - in[k] * factor));
        EXPECT_LT(worst, 1e-9) << c.N << " " << c.a << " " << c.b << " z " << c.z;
    }
}

// The transfer step against the factor of each bin evaluated on its own in long double:
// exp(-+ i t frac(C)), C = ((v/size)^2 + (w/size)^2) |z| lambda / 2, t = 6.283185308 (2 pi as
// the propagators write it), with the frequencies that the checkerboard sign puts in each bin.
// At z = 41.3 m, C reaches 1850 at the band edge, and no C falls within rounding of a whole
// number, where either evaluation may take the other side.
TEST(SpectralTransfer, MatchesTheFactorOfEveryBin) {
    for (int N : {8, 9, 16, 15, 10}) {
        for (double z : {0.37, -0.37, 0.0, 41.3}) {
            const double size = 1e-3, lambda = 7e-7;
            const auto x = random_samples(N, N);
            std::vector<double> re(N * N), im(N * N);
            for (int k = 0; k < N * N; ++k) {
                re[k] = x[k].real();
                im[k] = x[k].imag();
            }
            spectral_transfer(re.data(), im.data(), N, size, lambda, z, 0.25);
            const long double h = std::fabs(static_cast<long double>(z)) * lambda * 0.5L;
            const long double two_pi = 6.283185308L;  // the toolbox's 2 pi
            for (int p = 0; p < N; ++p)
                for (int q = 0; q < N; ++q) {
                    // even N: the centred grid; odd N: the outer axis in natural order, the
                    // inner one half a bin off (the sign (-1)^j moves it by N/2)
                    const long double w = (N % 2 == 0 ? p - N / 2 : (p <= N / 2 ? p : p - N)) /
                                          static_cast<long double>(size);
                    const long double v =
                        (N % 2 == 0 ? q - N / 2 : q - 0.5L * N) / static_cast<long double>(size);
                    const long double C = (v * v + w * w) * h;
                    const long double phi = -two_pi * (C - std::floor(C));
                    const cd f(static_cast<double>(0.25L * std::cos(phi)),
                               static_cast<double>(0.25L * (z >= 0 ? 1 : -1) * std::sin(phi)));
                    const cd want = x[p * N + q] * f;
                    const cd got(re[p * N + q], im[p * N + q]);
                    EXPECT_LT(std::abs(got - want), 1e-13 * (1 + std::abs(x[p * N + q])))
                        << N << " z " << z << " at " << p << ", " << q;
                }
        }
    }
}

TEST(RVForvard, ZeroDistanceAndParameterBlock) {
    const int N = 24;
    FieldSpec spec{N, 1e-3, 6e-7, 0.5, 2.7};
    const auto in = random_samples(N, 3);
    auto F = field_of(spec, in);
    FieldSpec p;
    const auto out = propagate(0.0, F, &p);
    EXPECT_LT(max_diff(out, in), 1e-14);
    EXPECT_EQ(p.size, 1e-3);
    EXPECT_EQ(p.lambda, 6e-7);
    EXPECT_EQ(p.N, N);
    EXPECT_EQ(p.curvature, 0.5);
    EXPECT_EQ(p.fft_state, 2.0);
    // the input is untouched
    EXPECT_EQ(samples(F.get()), in);
}

TEST(RVForvard, UniformFieldGainsOnlyThePlaneWavePhase) {
    auto F = field_of({16, 1e-2, 633e-9, 0, 0}, std::vector<cd>(256, 1.0));
    for (double z : {0.3, -0.3, 12.5}) {
        const auto out = propagate(z, F);
        const double psi = 6.283185308 / 633e-9 * z;
        for (const cd& v : out) {
            EXPECT_NEAR(v.real(), std::cos(psi), 1e-12);
            EXPECT_NEAR(v.imag(), std::sin(psi), 1e-12);
        }
    }
}

// Propagating by d and then by -d gives back the input up to rounding (transfer factors and
// plane-wave phases cancel), and so does -d then d. Propagation by -d is the time reverse of
// propagation by d: u -> conj(P_d(conj u)).
TEST(RVForvard, MinusZUndoesPlusZ) {
    for (int N : {32, 30, 31}) {
        for (double lambda : {633e-9, 1e-6}) {
            const double size = 5e-3, d = 0.3;
            const auto in = random_samples(N, N);
            const FieldSpec spec{N, size, lambda, 0, 0};
            auto F = field_of(spec, in);
            for (double first : {d, -d}) {
                const auto back = propagate(-first, field_of(spec, propagate(first, F)));
                EXPECT_LT(max_diff(back, in), 1e-13) << N << " " << lambda << " " << first;
            }
            std::vector<cd> conj_in(in.size());
            for (std::size_t k = 0; k < in.size(); ++k) conj_in[k] = std::conj(in[k]);
            auto reversed = propagate(d, field_of(spec, conj_in));
            for (auto& v : reversed) v = std::conj(v);
            EXPECT_LT(max_diff(propagate(-d, F), reversed), 1e-13) << N << " " << lambda;
        }
    }
}

// w(z) = w0 sqrt(1 + (z/zR)^2), zR = pi w0^2 / lambda, measured by the second moment of the
// intensity (<x^2> = w^2/4 for exp(-2 r^2 / w^2)).
TEST(RVForvard, GaussianBeamWidthFollowsTheRayleighLaw) {
    const int N = 256;
    const double size = 1.0, lambda = 1e-3, w0 = 0.04;
    const double zR = kPi * w0 * w0 / lambda;
    auto F = field_of({N, size, lambda, 0, 0}, gaussian(N, size, w0));
    for (double zr : {0.5, 1.0, 2.0, 3.0, -2.0}) {
        const auto out = propagate(zr * zR, F);
        double sum = 0, sx2 = 0;
        for (int i = 0; i < N; ++i)
            for (int j = 0; j < N; ++j) {
                const double I = std::norm(out[i * N + j]);
                const double x = (i - N / 2) * size / N;
                sum += I;
                sx2 += I * x * x;
            }
        const double w = 2 * std::sqrt(sx2 / sum);
        const double expected = w0 * std::sqrt(1 + zr * zr);
        EXPECT_NEAR(w / expected, 1.0, 5e-3) << "z/zR = " << zr;
    }
}

// An odd grid (which RVForward and RVInterpol can make) propagates like an even one: a Gaussian
// on N = 127 and on N = 128 with the same spacing, whose samples then sit at the same positions
// (the centre is sample 63 on one and 64 on the other), gives the same field. The beam is
// off centre along both axes, so that a misplaced frequency on either axis would show.
TEST(RVForvard, OddGridAgreesWithEvenGrid) {
    const double d = 1.0 / 128, lambda = 1e-3, w0 = 0.05;
    const double zR = kPi * w0 * w0 / lambda;
    auto beam = [&](int N) {
        std::vector<cd> s(static_cast<std::size_t>(N) * N);
        for (int i = 0; i < N; ++i)
            for (int j = 0; j < N; ++j) {
                const double x = (i - N / 2) * d - 0.06, y = (j - N / 2) * d + 0.04;
                s[static_cast<std::size_t>(i) * N + j] = std::exp(-(x * x + y * y) / (w0 * w0));
            }
        return s;
    };
    for (double zr : {0.7, -1.5}) {
        auto E = field_of({128, 128 * d, lambda, 0, 0}, beam(128));
        auto O = field_of({127, 127 * d, lambda, 0, 0}, beam(127));
        const auto even = propagate(zr * zR, E);
        const auto odd = propagate(zr * zR, O);
        double worst = 0, peak = 0;
        for (int i = 0; i < 127; ++i)
            for (int j = 0; j < 127; ++j) {
                const cd e = even[static_cast<std::size_t>(i + 1) * 128 + (j + 1)];
                worst = std::max(worst, std::abs(odd[static_cast<std::size_t>(i) * 127 + j] - e));
                peak = std::max(peak, std::abs(e));
            }
        EXPECT_LT(worst / peak, 1e-9) << "z/zR = " << zr;
    }
}

TEST(RVForvard, RealFieldFromOctaveIsReadWithZeroImaginaryParts) {
    const int N = 16;
    std::vector<double> re(N * N);
    for (int k = 0; k < N * N; ++k) re[k] = std::cos(0.3 * k);
    auto R = host::make_real_field({N, 1e-3, 1e-6, 0, 0}, re);
    auto C = host::make_field({N, 1e-3, 1e-6, 0, 0}, re);
    auto z = scalar(0.2);
    auto a = call(RVForvard, 1, {z.get(), R.get()});
    auto b = call(RVForvard, 1, {z.get(), C.get()});
    ASSERT_FALSE(a.raised || b.raised);
    EXPECT_EQ(host::real_part(a[0]), host::real_part(b[0]));
    EXPECT_EQ(host::imag_part(a[0]), host::imag_part(b[0]));
}

TEST(RVForvard, EngineFailureIsReported) {
    // The command computes in its output array; the only work memory is the engine's buffers
    // and the 4N values of the transfer step's axis factors.
    auto F = field_of({16, 1e-3, 1e-6, 0, 0}, random_samples(16, 1));
    auto z = scalar(0.1);
    fft_free();
    const long before = allocations_made();
    EXPECT_FALSE(call(RVForvard, 1, {z.get(), F.get()}).raised);
    EXPECT_EQ(allocations_made() - before, 6);
    // Each of them failing in turn (the next call succeeding with fresh buffers): the engine's
    // say so on the standard error stream, the factors' with the memory message alone.
    testing::FailureLoop loop;
    loop.messages = {"FFT failed.", kNoMemoryMsg};
    const int failed = testing::expect_allocation_failures(
        [&] {
            ::testing::internal::CaptureStderr();
            auto r = call(RVForvard, 1, {z.get(), F.get()});
            const std::string err = ::testing::internal::GetCapturedStderr();
            const bool engine = r.raised && r.error == "FFT failed.";
            EXPECT_EQ(err, engine ? "Error: fftradix() - insufficient memory.\n" : "");
            return r;
        },
        loop);
    EXPECT_EQ(failed, 6);
    EXPECT_FALSE(call(RVForvard, 1, {z.get(), F.get()}).raised);
}

}  // namespace
}  // namespace rv
