// RVStrehl: the exact cases, the Marechal approximation for small aberrations, the zero-power
// message and the frame.
#include <cmath>
#include <complex>
#include <random>

#include "tests/support/command_harness.hpp"

namespace rv {
namespace {

using host::ArrayPtr;
using host::call;

// Members not set here keep the defaults of FieldSpec.
host::FieldSpec layout(int N, double size = 1e-3) {
    host::FieldSpec s;
    s.N = N;
    s.size = size;
    s.lambda = 1e-6;
    return s;
}

// Runs the command and returns its single value. The checks are EXPECT, since ASSERT cannot be
// used in a function that returns a value. A missing output gives NAN, which compares false with
// everything, so the caller's own check fails too instead of a null array being read.
double strehl(const mxArray* F) {
    auto r = call(RVStrehl, 1, {F});
    EXPECT_FALSE(r.raised) << r.error;
    if (!r[0]) return NAN;
    EXPECT_FALSE(mxIsComplex(r[0]));
    EXPECT_EQ(mxGetM(r[0]) * mxGetN(r[0]), 1u);
    return host::real_part(r[0])[0];
}

// The expected values follow from |sum E|^2 / (sum |E|)^2 over the samples. Where the sums are
// exact in double the test demands equality.
TEST(RVStrehl, ExactCases) {
    const int N = 8;
    // One phase everywhere, whatever the moduli: 1.
    std::vector<double> re(N * N), im(N * N);
    for (int k = 0; k < N * N; ++k) {
        // The moduli run from 1 to 5 at the common phase 0.3; the sine and cosine round, hence the
        // tolerance below.
        const auto e = std::polar(1.0 + k % 5, 0.3);
        re[k] = e.real(), im[k] = e.imag();
    }
    auto tilted = host::make_field(layout(N), re, im);
    EXPECT_NEAR(strehl(tilted.get()), 1.0, 1e-15);
    auto flat = host::make_real_field(layout(N));
    EXPECT_EQ(strehl(flat.get()), 1.0);
    // A single non-zero sample: |3 + 4i|^2 / 5 / 5 = 1.
    std::vector<double> one_re(N * N, 0.0), one_im(N * N, 0.0);
    one_re[19] = 3, one_im[19] = 4;
    auto one = host::make_field(layout(N), one_re, one_im);
    EXPECT_EQ(strehl(one.get()), 1.0);
    // Two equal samples of opposite sign cancel on axis: 0.
    std::vector<double> two(N * N, 0.0);
    // The sum is 0 but the moduli add up to 4, so this is a valid ratio of 0 and not the
    // zero-power error.
    two[5] = 2, two[40] = -2;
    auto opposite = host::make_field(layout(N), two);
    EXPECT_EQ(strehl(opposite.get()), 0.0);
    // Two samples in quadrature: |1 + i|^2 / 2^2 = 1/2.
    std::vector<double> q_re(N * N, 0.0), q_im(N * N, 0.0);
    q_re[0] = 1, q_im[1] = 1;
    auto quad = host::make_field(layout(N), q_re, q_im);
    EXPECT_EQ(strehl(quad.get()), 0.5);
}

// A uniformly lit circular pupil with a small random mix of low-order Zernike aberrations: the
// Strehl ratio follows Marechal's exp(-sigma^2), sigma^2 the phase variance over the pupil.
TEST(RVStrehl, SmallAberrationsFollowMarechal) {
    const int N = 128;
    // The pupil radius is 0.45 * 128 = 57.6 samples, less than the 64 from centre to edge, so the
    // grid does not clip the disc.
    const double size = 2e-3, R = 0.45 * size, h = size / N;
    // The fixed seed repeats the same aberrations on every run with a given standard library.
    std::mt19937 gen(20240611);
    std::normal_distribution<double> normal;
    for (double sigma : {0.05, 0.1, 0.2, 0.3}) {
        for (int trial = 0; trial < 4; ++trial) {
            // Noll-normalised tilt, defocus, astigmatism, coma and spherical aberration.
            double a[8], sum2 = 0;
            for (double& c : a) c = normal(gen), sum2 += c * c;
            // The modes are orthonormal over the unit disc, so the phase variance is the sum of
            // the squared coefficients; this scaling makes that sum sigma^2.
            for (double& c : a) c *= sigma / std::sqrt(sum2);
            std::vector<double> re(N * N, 0.0), im(N * N, 0.0), phi;
            for (int i = 0; i < N; ++i)
                for (int j = 0; j < N; ++j) {
                    const double x = (i - N / 2) * h / R, y = (j - N / 2) * h / R;
                    const double r2 = x * x + y * y;
                    // Samples outside the pupil stay zero in the field and are left out of phi, so
                    // the variance covers lit samples only.
                    if (r2 > 1) continue;
                    const double p = a[0] * 2 * x + a[1] * 2 * y +
                                     a[2] * std::sqrt(3.0) * (2 * r2 - 1) +
                                     a[3] * std::sqrt(6.0) * 2 * x * y +
                                     a[4] * std::sqrt(6.0) * (x * x - y * y) +
                                     a[5] * std::sqrt(8.0) * (3 * r2 - 2) * y +
                                     a[6] * std::sqrt(8.0) * (3 * r2 - 2) * x +
                                     a[7] * std::sqrt(5.0) * (6 * r2 * r2 - 6 * r2 + 1);
                    re[i * N + j] = std::cos(p), im[i * N + j] = std::sin(p);
                    phi.push_back(p);
                }
            double mean = 0, var = 0;
            for (double p : phi) mean += p;
            mean /= phi.size();
            for (double p : phi) var += (p - mean) * (p - mean);
            // The variance is taken from the samples themselves, so the comparison does not rest
            // on the modes being exactly orthonormal on the grid.
            var /= phi.size();
            auto F = host::make_field(layout(N, size), re, im);
            const double SR = strehl(F.get());
            const double marechal = std::exp(-var);
            EXPECT_NEAR(SR, marechal, 0.03 * marechal) << "sigma " << sigma << " trial " << trial;
            // This adds something for small sigma: at 0.05 the expected value is about 0.9975, and
            // the 3 % tolerance alone would let 1 through.
            EXPECT_LT(SR, 1.0);
            EXPECT_NEAR(var, sigma * sigma, 0.1 * sigma * sigma);  // the pupil is well sampled
        }
    }
}

TEST(RVStrehl, DoesNotDependOnTheGridSize) {
    std::vector<double> re(64), im(64);
    for (int k = 0; k < 64; ++k) re[k] = std::cos(0.2 * k), im[k] = std::sin(0.05 * k * k);
    auto A = host::make_field(layout(8, 1e-3), re, im);
    auto B = host::make_field(layout(8, 7.5), re, im);
    // Exact equality: the samples are identical and only the side length differs, so a size that
    // entered the result even through rounding could show up here.
    EXPECT_EQ(strehl(A.get()), strehl(B.get()));
}

TEST(RVStrehl, ZeroBeamPowerLeavesNoResult) {
    // The count is taken before the inner block, whose end releases the field and the result; a
    // temporary array left behind on the error path would show as a difference.
    const long live = host::live_arrays();
    {
        auto F = host::make_field(layout(8), std::vector<double>(64, 0.0));
        auto r = call(RVStrehl, 1, {F.get()});
        EXPECT_EQ(r.error, "Zero beam power");
        EXPECT_EQ(r[0], nullptr);
    }
    EXPECT_EQ(host::live_arrays(), live);
}

}  // namespace
}  // namespace rv
