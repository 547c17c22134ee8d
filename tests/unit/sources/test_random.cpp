// RVRandomPhase and RVRandomIntensity: seeding, one draw per sample in storage order, the
// truncated phase range, kept modulus or phase, and the frame.
#include <cmath>
#include <complex>
#include <cstdlib>

#include "tests/support/command_harness.hpp"

namespace rv {
namespace {

using host::ArrayPtr;
using host::call;
using host::scalar;
using testing::command_name;
using testing::CommandFrame;

// Divisor that scales a draw to [0, 1]; the largest draw gives exactly 1 where RAND_MAX is
// 2147483647, as in glibc. The exact comparisons below need the commands to scale in the same way.
constexpr double kRandRange = 2147483647.0;

host::FieldSpec layout(int N) {
    host::FieldSpec s;
    s.N = N;
    s.size = 1e-3;
    s.lambda = 5e-7;
    return s;
}

// A field with varied complex samples.
ArrayPtr varied_field(int N) {
    std::vector<double> re(N * N), im(N * N);
    for (int k = 0; k < N * N; ++k) {
        re[k] = std::cos(0.37 * k) * (1 + 0.01 * k);
        im[k] = std::sin(1.3 * k) - 0.2;
    }
    return host::make_field(layout(N), re, im);
}

host::CallResult random_phase(double seed, double max, const mxArray* F) {
    // The call receives bare pointers, so a and b must own the scalars until it has returned.
    auto a = scalar(seed), b = scalar(max);
    auto r = call(RVRandomPhase, 1, {a.get(), b.get(), F});
    EXPECT_FALSE(r.raised) << r.error;
    return r;
}

host::CallResult random_intensity(double seed, const mxArray* F) {
    auto a = scalar(seed);
    auto r = call(RVRandomIntensity, 1, {a.get(), F});
    EXPECT_FALSE(r.raised) << r.error;
    return r;
}

// The platform generator's first `count` values after seeding, scaled to [0, 1].
std::vector<double> draws(unsigned seed, int count) {
    // This reseeds the generator of the whole process, the one the commands use too. The values
    // are copied into u, so a command that reseeds later does not disturb them.
    std::srand(seed);
    std::vector<double> u(count);
    for (double& v : u) v = std::rand() / kRandRange;
    return u;
}

INSTANTIATE_TEST_SUITE_P(RandomSources, CommandFrame,
                         ::testing::Values("RVRandomPhase", "RVRandomIntensity"), command_name);

// Draw k goes to sample k in storage order (host row j = 0 takes draws 0, N, 2N, ...).
TEST(RVRandomIntensity, DrawKScalesSampleK) {
    const int N = 10;
    auto F = varied_field(N);
    const auto in_re = host::real_part(F.get()), in_im = host::imag_part(F.get());
    for (double seed : {1.0, 12345.0, -5.0}) {
        // The seed goes through int first because converting a negative double straight to
        // unsigned is undefined. By way of int, -5.0 becomes 4294967291, which is the value srand
        // receives.
        const auto u = draws(static_cast<unsigned>(static_cast<int>(seed)), N * N);
        auto r = random_intensity(seed, F.get());
        const auto re = host::real_part(r[0]), im = host::imag_part(r[0]);
        for (int k = 0; k < N * N; ++k) {
            EXPECT_EQ(re[k], in_re[k] * u[k]) << k;
            EXPECT_EQ(im[k], u[k] * in_im[k]) << k;
        }
    }
}

TEST(RVRandomIntensity, UniformFieldGivesRealValuesInTheUnitInterval) {
    const int N = 32;
    auto F = host::make_real_field(layout(N));
    const auto re = host::real_part(random_intensity(3, F.get())[0]);
    // A second call with the same seed repeats the same draws, so re and im describe the same
    // result.
    const auto im = host::imag_part(random_intensity(3, F.get())[0]);
    double lo = 1, hi = 0, mean = 0;
    for (int k = 0; k < N * N; ++k) {
        EXPECT_GE(re[k], 0.0);
        EXPECT_LE(re[k], 1.0);
        EXPECT_EQ(im[k], 0.0);
        lo = std::fmin(lo, re[k]), hi = std::fmax(hi, re[k]), mean += re[k];
    }
    mean /= N * N;
    // With 1024 uniform draws the chance that none falls below 0.01 is about 3 in 100000, and the
    // seed is fixed, so the outcome repeats on a given generator.
    EXPECT_LT(lo, 0.01);
    EXPECT_GT(hi, 0.99);
    EXPECT_NEAR(mean, 0.5, 0.03);  // 1024 uniform draws: standard error 0.009
}

TEST(RVRandomPhase, DrawKSetsThePhaseOfSampleK) {
    const int N = 8;
    auto F = varied_field(N);
    const auto in_re = host::real_part(F.get()), in_im = host::imag_part(F.get());
    const auto u = draws(42, N * N);
    auto r = random_phase(42, 5.99, F.get());  // acts as 5
    const auto re = host::real_part(r[0]), im = host::imag_part(r[0]);
    for (int k = 0; k < N * N; ++k) {
        // The draw is centred before scaling, so the added phase lies within 2.5 rad either way: a
        // draw of 0.5 adds nothing and 0.9 adds 2 rad. With an untruncated 5.99 the latter would
        // be about 2.4 rad and fail.
        const std::complex<double> want =
            std::complex<double>(in_re[k], in_im[k]) * std::polar(1.0, (u[k] - 0.5) * 5.0);
        EXPECT_NEAR(re[k], want.real(), 1e-14) << k;
        EXPECT_NEAR(im[k], want.imag(), 1e-14) << k;
    }
}

TEST(RVRandomPhase, KeepsTheModulusAndSpansTheRange) {
    const int N = 32;
    auto F = varied_field(N);
    const auto in_re = host::real_part(F.get()), in_im = host::imag_part(F.get());
    // A range of 6 keeps the added phase within 3 rad, less than pi, so std::arg below recovers it
    // without wrapping. A range of 7 would reach 3.5 rad and come back with the other sign.
    auto r = random_phase(9, 6, F.get());
    const auto re = host::real_part(r[0]), im = host::imag_part(r[0]);
    double lo = 0, hi = 0;
    for (int k = 0; k < N * N; ++k) {
        const std::complex<double> a(in_re[k], in_im[k]), b(re[k], im[k]);
        EXPECT_NEAR(std::abs(b), std::abs(a), 1e-14 * std::abs(a)) << k;
        // Multiplying by the conjugate cancels the phase of the input sample and leaves only the
        // difference.
        const double d = std::arg(b * std::conj(a));  // the phase added
        EXPECT_LE(std::fabs(d), 3.0 + 1e-12) << k;
        lo = std::fmin(lo, d), hi = std::fmax(hi, d);
    }
    EXPECT_LT(lo, -2.9);
    EXPECT_GT(hi, 2.9);
}

TEST(RVRandomPhase, RangeBelowOneRadianLeavesTheSamples) {
    auto F = varied_field(8);
    const auto in_re = host::real_part(F.get()), in_im = host::imag_part(F.get());
    // All three values truncate toward zero to a range of 0. Rounding down would turn -0.9 into -1
    // and move the samples.
    for (double max : {0.0, 0.5, -0.9}) {
        auto r = random_phase(4, max, F.get());
        const auto re = host::real_part(r[0]), im = host::imag_part(r[0]);
        for (int k = 0; k < 64; ++k) {
            EXPECT_EQ(re[k], in_re[k]) << max;
            EXPECT_EQ(im[k], in_im[k]) << max;
        }
    }
}

TEST(RandomSources, SeedsAreTruncatedAndEachCallReseeds) {
    auto F = varied_field(8);
    // Runs one command with two seeds and tells whether both parts of the results, block included,
    // are identical. Only RVRandomPhase takes the range, so the argument list depends on fn.
    auto same = [&](CommandFn fn, double s1, double s2) {
        auto a = scalar(s1), b = scalar(s2), mx = scalar(6);
        auto r1 = fn == RVRandomPhase ? call(fn, 1, {a.get(), mx.get(), F.get()})
                                      : call(fn, 1, {a.get(), F.get()});
        std::rand(), std::rand();  // draws in between must not matter
        auto r2 = fn == RVRandomPhase ? call(fn, 1, {b.get(), mx.get(), F.get()})
                                      : call(fn, 1, {b.get(), F.get()});
        return host::real_part(r1[0]) == host::real_part(r2[0]) &&
               host::imag_part(r1[0]) == host::imag_part(r2[0]);
    };
    for (CommandFn fn : {RVRandomPhase, RVRandomIntensity}) {
        EXPECT_TRUE(same(fn, 1, 1));
        // Rounding to nearest would give 1 and 2 here, and rounding down would give -4 and -3 for
        // the negative pair below.
        EXPECT_TRUE(same(fn, 1.2, 1.9));
        EXPECT_TRUE(same(fn, 1.9, 1));
        EXPECT_TRUE(same(fn, -3.7, -3));
        // Different seeds must give different results, otherwise a command that ignored its seed
        // would pass the checks above. The pair 3 and -3 shows that the sign counts as well.
        EXPECT_FALSE(same(fn, 1, 2));
        EXPECT_FALSE(same(fn, 3, -3));
    }
    // 6.28 acts as 6.
    EXPECT_EQ(host::imag_part(random_phase(5, 6.28, F.get())[0]),
              host::imag_part(random_phase(5, 6, F.get())[0]));
}

TEST(RandomSources, NaNSeedIsRefused) {
    // A seed has no message of its own: NaN, which has no integer value, is refused as no real
    // scalar.
    auto F = varied_field(8);
    // The range is valid, so the NaN seed is the only argument that can cause the refusal.
    auto nan = scalar(NAN), mx = scalar(6);
    for (bool phase : {true, false}) {
        auto r = phase ? call(RVRandomPhase, 1, {nan.get(), mx.get(), F.get()})
                       : call(RVRandomIntensity, 1, {nan.get(), F.get()});
        EXPECT_EQ(r.error, "Input must be real scalar.") << phase;
        EXPECT_EQ(r[0], nullptr);
    }
    // An infinite seed saturates at the int range, as a finite one beyond it does.
    EXPECT_EQ(host::real_part(random_intensity(INFINITY, F.get())[0]),
              host::real_part(random_intensity(2147483647.0, F.get())[0]));
}

TEST(RandomSources, ParameterBlockIsCarried) {
    for (double curvature : {0.0, -3.0, double(NAN)}) {
        // The block must come back the same whatever was drawn, so one field and one expectation
        // serve both commands.
        auto F = testing::odd_block_field(curvature);
        testing::expect_carried_block(random_phase(1, 6, F.get())[0], curvature);
        testing::expect_carried_block(random_intensity(1, F.get())[0], curvature);
    }
}

}  // namespace
}  // namespace rv
