// RVNormal: two outputs, beam power against analytic integrals, unit power afterwards, the
// zero-power message and the frame.
#include <cmath>
#include <complex>

#include "tests/support/command_harness.hpp"

namespace rv {
namespace {

using host::ArrayPtr;
using host::call;

host::FieldSpec layout(int N, double size) {
    host::FieldSpec s;
    s.N = N;
    s.size = size;
    s.lambda = 1e-6;
    return s;
}

double nc_of(const host::CallResult& r) {
    const mxArray* NC = r[1];
    EXPECT_NE(NC, nullptr);
    if (!NC) return NAN;
    EXPECT_FALSE(mxIsComplex(NC));
    EXPECT_EQ(mxGetM(NC), 1u);
    EXPECT_EQ(mxGetN(NC), 1u);
    return host::real_part(NC)[0];
}

// A uniform field of size 2 on 8 x 8: P = 64 (2/8)^2 = 4, so NC = 4 and every sample is 1/2.
TEST(RVNormal, UniformFieldExample) {
    for (bool real : {false, true}) {
        auto F = real ? host::make_real_field(layout(8, 2)) : host::make_field(layout(8, 2));
        auto r = call(RVNormal, 2, {F.get()});
        ASSERT_FALSE(r.raised) << r.error;
        EXPECT_EQ(nc_of(r), 4.0);
        const auto re = host::real_part(r[0]), im = host::imag_part(r[0]);
        for (int k = 0; k < 64; ++k) {
            EXPECT_EQ(re[k], 0.5) << k;
            EXPECT_EQ(im[k], 0.0) << k;
        }
    }
}

// |E|^2 = exp(-2 r^2 / w^2) integrates to pi w^2 / 2; the grid sum of a well-sampled Gaussian
// reaches that to rounding.
TEST(RVNormal, PowerOfAGaussianBeam) {
    const int N = 64;
    const double w = 0.3e-3, size = 10 * w;
    std::vector<double> re(N * N), im(N * N);
    const double h = size / N;
    for (int i = 0; i < N; ++i)
        for (int j = 0; j < N; ++j) {
            const double x = (i - N / 2) * h, y = (j - N / 2) * h;
            const auto e = std::polar(std::exp(-(x * x + y * y) / (w * w)), 0.7 * i - 0.2 * j);
            re[i * N + j] = e.real(), im[i * N + j] = e.imag();
        }
    auto F = host::make_field(layout(N, size), re, im);
    auto r = call(RVNormal, 2, {F.get()});
    ASSERT_FALSE(r.raised) << r.error;
    const double P = nc_of(r);
    EXPECT_NEAR(P, M_PI * w * w / 2, 1e-12 * P);
    // Fin = sqrt(NC) Fout, and Fout carries unit power.
    const auto ore = host::real_part(r[0]), oim = host::imag_part(r[0]);
    double P1 = 0;
    for (int k = 0; k < N * N; ++k) {
        EXPECT_NEAR(std::sqrt(P) * ore[k], re[k], 1e-15);
        EXPECT_NEAR(std::sqrt(P) * oim[k], im[k], 1e-15);
        P1 += (ore[k] * ore[k] + oim[k] * oim[k]) * h * h;
    }
    EXPECT_NEAR(P1, 1.0, 1e-13);
    auto again = call(RVNormal, 2, {r[0]});
    EXPECT_NEAR(nc_of(again), 1.0, 1e-13);
    const auto are = host::real_part(again[0]);
    for (int k = 0; k < N * N; ++k) EXPECT_NEAR(are[k], ore[k], 1e-13 * std::fabs(ore[k]) + 1e-300);
}

TEST(RVNormal, ZeroBeamPowerLeavesNoResult) {
    const long live = host::live_arrays();
    {
        auto F = host::make_field(layout(8, 1), std::vector<double>(64, 0.0));
        auto r = call(RVNormal, 2, {F.get()});
        EXPECT_EQ(r.error, "Zero beam power");
        EXPECT_EQ(r.printed, "");
        EXPECT_TRUE(testing::no_outputs(r));
        // A NaN power is not 0: NaN values, no message.
        std::vector<double> re(64, 0.0);
        re[9] = NAN;
        auto G = host::make_field(layout(8, 1), re);
        auto n = call(RVNormal, 2, {G.get()});
        EXPECT_FALSE(n.raised);
        EXPECT_TRUE(std::isnan(nc_of(n)));
    }
    EXPECT_EQ(host::live_arrays(), live);
}

TEST(RVNormal, ParameterBlockIsCarried) {
    for (double curvature : {0.0, 2.0, double(NAN)}) {
        auto F = testing::odd_block_field(curvature);
        auto r = call(RVNormal, 2, {F.get()});
        testing::expect_carried_block(r[0], curvature);
        EXPECT_NEAR(nc_of(r), 0.49, 1e-15);  // 64 (0.7 / 8)^2
    }
}

}  // namespace
}  // namespace rv
