// RVGaussHermite: the physicists' Hermite recursion, mode samples against high-precision values,
// parity, order truncation and the frame.
#include <cmath>

#include "commands/sources/sources.hpp"
#include "tests/support/command_harness.hpp"
#include "tests/unit/sources/gauss_hermite_reference.hpp"

namespace rv {
namespace {

using host::ArrayPtr;
using host::call;
using host::scalar;
using testing::command_name;
using testing::CommandFrame;

host::FieldSpec grid(int N, double size) {
    host::FieldSpec s;
    s.N = N;
    s.size = size;
    s.lambda = 1e-6;
    return s;
}

// The mode of orders n, m on a field; fails the test when the command refuses.
host::CallResult mode(double n, double m, double A, double w0, const mxArray* F) {
    auto a = scalar(n), b = scalar(m), c = scalar(A), d = scalar(w0);
    auto r = call(RVGaussHermite, 1, {a.get(), b.get(), c.get(), d.get(), F});
    EXPECT_FALSE(r.raised) << r.error;
    return r;
}

INSTANTIATE_TEST_SUITE_P(GaussHermite, CommandFrame, ::testing::Values("RVGaussHermite"),
                         command_name);

TEST(RVGaussHermite, RecursionIsThePhysicistsHermitePolynomial) {
    for (const auto& h : gh_reference::kHermite) {
        const double got = hermite_h(h.k, 2.0 * h.u);
        EXPECT_NEAR(got, h.H, 1e-14 * std::fmax(1.0, std::fabs(h.H)))
            << "H_" << h.k << "(" << h.u << ")";
    }
    EXPECT_EQ(hermite_h(-3, 5.0), 1.0);  // orders below 0 act as 0
}

TEST(RVGaussHermite, SamplesMatchTheAnalyticMode) {
    for (const auto& c : gh_reference::kModes) {
        SCOPED_TRACE(::testing::Message() << "n=" << c.n << " m=" << c.m << " N=" << c.N);
        auto F = host::make_field(grid(c.N, c.size));
        auto r = mode(c.n, c.m, c.A, c.w0, F.get());
        ASSERT_NE(r[0], nullptr);
        const auto re = host::real_part(r[0]), im = host::imag_part(r[0]);
        double peak = 0;
        for (int k = 0; k < c.N * c.N; ++k) peak = std::fmax(peak, std::fabs(c.samples[k]));
        for (int k = 0; k < c.N * c.N; ++k) {
            EXPECT_NEAR(re[k], c.samples[k], 1e-14 * peak) << k;
            EXPECT_EQ(im[k], 0.0) << k;
        }
    }
}

TEST(RVGaussHermite, CentreOfTheFundamentalModeIsTheAmplitude) {
    auto F = host::make_field(grid(10, 3));
    auto r = mode(0, 0, -2.75, 0.4, F.get());
    EXPECT_EQ(host::real_part(r[0])[5 * 10 + 5], -2.75);
}

// H_k(-u) = (-1)^k H_k(u): the vertical order n sets the parity in y (inner index j), the
// horizontal order m the parity in x (outer index i); odd orders vanish on their axis.
TEST(RVGaussHermite, ParityAndNodalLines) {
    const int N = 12, c = N / 2;
    for (int n = 0; n <= 3; ++n) {
        for (int m = 0; m <= 3; ++m) {
            SCOPED_TRACE(::testing::Message() << "n=" << n << " m=" << m);
            auto F = host::make_field(grid(N, 2));
            const auto s = host::real_part(mode(n, m, 1, 0.6, F.get())[0]);
            auto at = [&](int i, int j) { return s[static_cast<std::size_t>(i) * N + j]; };
            const double sy = n % 2 ? -1 : 1, sx = m % 2 ? -1 : 1;
            for (int i = 1; i < N; ++i) {
                for (int d = 1; d < c; ++d) {
                    EXPECT_EQ(at(i, c + d), sy * at(i, c - d));
                    EXPECT_EQ(at(c + d, i), sx * at(c - d, i));
                }
                if (n % 2) {
                    EXPECT_EQ(at(i, c), 0.0);
                }
                if (m % 2) {
                    EXPECT_EQ(at(c, i), 0.0);
                }
            }
            if (n == 1 && m == 0) {  // the sign changes across the row y = 0
                EXPECT_LT(at(c, c - 1), 0.0);
                EXPECT_GT(at(c, c + 1), 0.0);
            }
        }
    }
}

TEST(RVGaussHermite, OrdersAreTruncatedAndNegativeOrdersActAsZero) {
    auto F = host::make_field(grid(8, 2));
    struct Case {
        double n, m, as_n, as_m;
    };
    const Case cases[] = {{2.9, 1.99, 2, 1}, {-1, 0, 0, 0}, {0, -7.5, 0, 0}, {-0.9, 3.2, 0, 3}};
    for (const Case& c : cases) {
        EXPECT_EQ(host::real_part(mode(c.n, c.m, 1, 0.5, F.get())[0]),
                  host::real_part(mode(c.as_n, c.as_m, 1, 0.5, F.get())[0]))
            << c.n << " " << c.m;
    }
}

TEST(RVGaussHermite, NaNOrdersAreRefused) {
    // The orders have no message of their own: a NaN order, which has no integer value, is
    // refused as no real scalar.
    auto F = host::make_field(grid(8, 2));
    auto bad = host::real_matrix(8, 8);
    auto refused = [](double n, double m, const mxArray* field) {
        auto a = scalar(n), b = scalar(m), c = scalar(1), d = scalar(0.5);
        return call(RVGaussHermite, 1, {a.get(), b.get(), c.get(), d.get(), field});
    };
    const double orders[][2] = {{NAN, 0}, {0, NAN}, {NAN, NAN}};
    for (const auto& o : orders) {
        auto r = refused(o[0], o[1], F.get());
        EXPECT_EQ(r.error, "Input must be real scalar.");
        EXPECT_EQ(r[0], nullptr);
    }
    // The field is looked at first.
    EXPECT_EQ(refused(NAN, 0, bad.get()).error, "Input field is not a Rayvault field.");
}

TEST(RVGaussHermite, OnlyTheGridOfTheInputIsUsed) {
    std::vector<double> re(64), im(64);
    for (int k = 0; k < 64; ++k) re[k] = k - 30.5, im[k] = 1.0 / (k + 1);
    auto A = host::make_field(grid(8, 2), re, im);
    auto B = host::make_real_field(grid(8, 2));  // as Octave passes a field with no imaginary part
    const auto a = host::real_part(mode(1, 2, 1, 0.5, A.get())[0]);
    const auto b = host::real_part(mode(1, 2, 1, 0.5, B.get())[0]);
    EXPECT_EQ(a, b);
    EXPECT_EQ(host::real_part(A.get())[0], -30.5);  // the input is left as it was
}

TEST(RVGaussHermite, ParameterBlockIsCarried) {
    for (double curvature : {0.0, 0.25, double(NAN)}) {
        auto F = testing::odd_block_field(curvature);
        testing::expect_carried_block(mode(0, 0, 1, 0.2, F.get())[0], curvature);
    }
}

TEST(RVGaussHermite, DegenerateArgumentsGiveValuesNotMessages) {
    auto F = host::make_field(grid(8, 2));
    // A zero waist: the centre is 0/0.
    const auto s = host::real_part(mode(0, 0, 1, 0, F.get())[0]);
    EXPECT_TRUE(std::isnan(s[4 * 8 + 4]));
    // A huge order overflows the polynomial; the command still returns promptly.
    const auto h = host::real_part(mode(2e9, 0, 1, 0.5, F.get())[0]);
    for (int k = 0; k < 64; ++k) EXPECT_FALSE(std::isfinite(h[k])) << k;
}

}  // namespace
}  // namespace rv
