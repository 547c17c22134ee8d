// RVPipFFT: the transform against a naive DFT, the state count and where the sign stands.
#include <gtest/gtest.h>

#include <cmath>

#include "commands/commands.hpp"
#include "numerics/fft.hpp"
#include "tests/unit/spectral/spectral_test_util.hpp"

namespace rv {
namespace {

using host::call;
using host::FieldSpec;
using host::scalar;
using namespace testing_spectral;

const double kPi = 3.14159265358979323846;

// (1/N) sum x(i, j) exp(sigma 2 pi i (p i + q j) / N), the defining sum.
std::vector<cd> naive2(const std::vector<cd>& x, int N, int sigma) {
    std::vector<cd> X(x.size());
    for (int p = 0; p < N; ++p)
        for (int q = 0; q < N; ++q) {
            cd s = 0;
            for (int i = 0; i < N; ++i)
                for (int j = 0; j < N; ++j)
                    s +=
                        x[i * N + j] * std::polar(1.0, sigma * 2 * kPi * ((p * i + q * j) % N) / N);
            X[p * N + q] = s / double(N);
        }
    return X;
}

// (-1)^(k + i) of sample (i, j), k = i N + j, from its definition as two running signs.
std::vector<double> signs(int N) {
    std::vector<double> s(N * N);
    double sample = 1, row = 1;
    for (int i = 0; i < N; ++i) {
        for (int j = 0; j < N; ++j) {
            s[i * N + j] = sample * row;
            // Flips on every sample and is not reset at the start of a row, so it follows k and
            // not j.
            sample = -sample;
        }
        row = -row;
    }
    return s;
}

// After a refused call s is empty and p keeps its defaults, so error has to be checked before
// samples are indexed.
struct Out {
    std::vector<cd> s;
    FieldSpec p;
    std::string error;
};

Out pip(double dir, const host::ArrayPtr& F) {
    auto d = scalar(dir);
    auto r = call(RVPipFFT, 1, {d.get(), F.get()});
    Out o;
    o.error = r.error;
    if (!r.raised) {
        o.s = samples(r[0]);
        o.p = host::field_params(r[0]);
    }
    return o;
}

TEST(RVPipFFT, UniformFieldGoesToTheCentre) {
    const int N = 16;
    auto F = field_of({N, 1e-3, 1e-6, 0.25, 0}, std::vector<cd>(N * N, 1.0));
    Out o = pip(1, F);
    ASSERT_EQ(o.error, "");
    for (int k = 0; k < N * N; ++k) {
        // The sign moves the zero frequency to bin (N/2, N/2). The sum of 256 ones over N = 16
        // gives 16 there, at k = 8 * 16 + 8 = 136.
        const cd expected = (k == (N / 2) * N + N / 2) ? cd(N, 0) : cd(0, 0);
        EXPECT_LT(std::abs(o.s[k] - expected), 1e-13) << k;
    }
    EXPECT_EQ(o.p.fft_state, 1.0);
    EXPECT_EQ(o.p.curvature, 0.25);
    EXPECT_EQ(o.p.size, 1e-3);
}

TEST(RVPipFFT, SignBeforeOrAfterTheTransformFollowsTheState) {
    struct Case {
        int N;
        double dir, state, state_after;
        bool sign_before;
    };
    // The sign comes after the transform in the rows whose new state is 0, and before it in the
    // others. A fractional state is cut toward zero before dir is added: 2.7 - 1 gives 2 - 1 = 1,
    // and -1.5 + 1 gives -1 + 1 = 0.
    const Case cases[] = {
        {8, 1, 0, 1, true},   {8, -1, 0, -1, true},  {8, -1, 1, 0, false},   {8, 1, -1, 0, false},
        {10, 1, 1, 2, true},  {8, -1, 2.7, 1, true}, {8, 1, -1.5, 0, false}, {9, 1, 0, 1, true},
        {9, -1, 1, 0, false},  // odd N: the sign is (-1)^j
    };
    for (const Case& c : cases) {
        std::vector<cd> x(c.N * c.N);
        for (int k = 0; k < c.N * c.N; ++k) x[k] = cd(std::sin(1.3 * k), std::cos(0.4 * k * k));
        auto F = field_of({c.N, 1, 1, 0, c.state}, x);
        Out o = pip(c.dir, F);
        ASSERT_EQ(o.error, "");
        const auto sg = signs(c.N);
        std::vector<cd> expected = x;
        if (c.sign_before)
            for (int k = 0; k < c.N * c.N; ++k) expected[k] *= sg[k];
        // Direction 1 is the transform with the positive exponent.
        expected = naive2(expected, c.N, c.dir > 0 ? 1 : -1);
        if (!c.sign_before)
            for (int k = 0; k < c.N * c.N; ++k) expected[k] *= sg[k];
        EXPECT_LT(max_diff(o.s, expected), 1e-13)
            << c.N << " dir " << c.dir << " state " << c.state;
        EXPECT_EQ(o.p.fft_state, c.state_after);
    }
}

TEST(RVPipFFT, ForwardAndInverseRestoreTheField) {
    const int N = 12;
    std::vector<cd> x(N * N);
    for (int k = 0; k < N * N; ++k) x[k] = cd(std::cos(0.1 * k * k), 0.5 - k % 3);
    for (double first : {1.0, -1.0}) {
        auto F = field_of({N, 2, 3, 0, 0}, x);
        Out a = pip(first, F);
        auto G = field_of(a.p, a.s);
        // The second call must get the state the first one stored (1 or -1): it then returns to 0
        // and applies its sign last, where it cancels the first call's sign.
        Out b = pip(-first, G);
        EXPECT_LT(max_diff(b.s, x), 1e-14);
        EXPECT_EQ(b.p.fft_state, 0.0);
    }
    // twice forward: the uniform field's spectrum transformed again is the checkerboard
    auto U = field_of({N, 2, 3, 0, 0}, std::vector<cd>(N * N, 1.0));
    Out one = pip(1, U);
    auto V = field_of(one.p, one.s);
    // The spectrum is a single 12 at (6, 6), where the sign is +1. Transformed again it gives
    // exp(2 pi i (6p + 6q) / 12) = (-1)^(p + q).
    Out two = pip(1, V);
    EXPECT_EQ(two.p.fft_state, 2.0);
    const auto sg = signs(N);
    for (int k = 0; k < N * N; ++k) EXPECT_LT(std::abs(two.s[k] - sg[k]), 1e-13);
}

TEST(RVPipFFT, OnlyDirectionsOneAndMinusOne) {
    auto F = field_of({8, 1, 1, 0, 0}, std::vector<cd>(64, 1.0));
    // -0.999999 shows that the direction is not rounded, and NaN, which fails every ordered
    // comparison, must be refused too.
    for (double dir : {0.0, 2.0, 0.5, -0.999999, double(NAN), double(INFINITY)}) {
        Out o = pip(dir, F);
        EXPECT_EQ(o.error, "Direction must be 1 or -1.") << dir;
    }
}

// The transform runs in the output's own samples: once the engine's buffers have grown to the
// grid, a call asks for no work memory at all.
TEST(RVPipFFT, TransformsInTheOutputWithoutWorkMemory) {
    auto F = field_of({8, 1, 1, 0, 0}, std::vector<cd>(64, 1.0));
    fft_free();
    ASSERT_EQ(pip(1, F).error, "");
    // Counted after the first call, which had to allocate the buffers that fft_free dropped.
    const long before = allocations_made();
    Out o = pip(-1, F);
    EXPECT_EQ(o.error, "");
    EXPECT_EQ(allocations_made(), before);
}

TEST(RVPipFFT, EngineFailure) {
    auto F = field_of({8, 1, 1, 0, 0}, std::vector<cd>(64, 1.0));
    // With cached buffers the engine would request nothing and the armed failure would not hit it.
    fft_free();
    fail_allocation_at(1);
    testing::internal::CaptureStderr();
    Out o = pip(-1, F);
    const std::string err = testing::internal::GetCapturedStderr();
    // Disarmed before the checks, so that no later allocation is affected.
    fail_allocation_at(0);
    EXPECT_EQ(err, "Error: fftradix() - insufficient memory.\n");
    EXPECT_EQ(o.error, "FFT failed.");
}

}  // namespace
}  // namespace rv
