// RVPhaseUnwrap through the local host, and its adjustment rule on its own.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "commands/analysis/analysis.hpp"
#include "commands/commands.hpp"
#include "host/local/local_host.hpp"

namespace rv {
namespace {

using host::call;
using host::scalar;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

#include "tests/unit/analysis/test_unwrap_reference.inc"

const double h = 3.141592654;
const double T = 6.283185308;

// The rule as it reads: one period per step.
double single_steps(double v, double ref) {
    if (v - ref >= h) {
        do v -= T;
        while (v - ref >= h);
    } else {
        while (v - ref <= -h) v += T;
    }
    return v;
}

bool same(double a, double b) { return (std::isnan(a) && std::isnan(b)) || a == b; }

host::CallResult unwrap(double K, const mxArray* P) {
    auto k = scalar(K);
    return call(RVPhaseUnwrap, 1, {k.get(), P});
}

std::vector<double> unwrap_values(double K, int N, const std::vector<double>& in) {
    auto P = host::real_matrix(N, N, in);
    auto r = unwrap(K, P.get());
    EXPECT_FALSE(r.raised) << r.error;
    if (r.raised) return {};
    EXPECT_FALSE(mxIsComplex(r[0]));
    EXPECT_EQ(mxGetM(r[0]), static_cast<std::size_t>(N));
    EXPECT_EQ(mxGetN(r[0]), static_cast<std::size_t>(N));
    return host::real_part(r[0]);
}

TEST(RVPhaseUnwrap, MatchesTheStepByStepReference) {
    // random phases of up to four periods: every reference and the order of the walk matter
    for (const UnwrapCase& c : kUnwrapCases) {
        const auto out = unwrap_values(c.K, c.N, c.in);
        ASSERT_EQ(out.size(), c.out.size()) << c.N;
        for (std::size_t k = 0; k < out.size(); ++k)
            EXPECT_TRUE(same(out[k], c.out[k]))
                << "N=" << c.N << " k=" << k << ": " << out[k] << " vs " << c.out[k];
    }
}

// A linear ramp of slopes (sx, sy) radians per sample, wrapped with the period T: the result is
// the ramp itself, moved so that it keeps the centre's wrapped value.
TEST(RVPhaseUnwrap, WrappedRampComesBackAnchoredAtTheCentre) {
    for (int N = 1; N <= 40; ++N) {
        for (auto slope : std::vector<std::pair<double, double>>{{1.1, -0.7}, {-2.3, 0.4}}) {
            const int n = N / 2;
            std::vector<double> phi(N * N), wrapped(N * N);
            for (int i = 0; i < N; ++i)
                for (int j = 0; j < N; ++j) {
                    const int k = i * N + j;
                    phi[k] = 0.4 + slope.first * (i - n) + slope.second * (j - n);
                    wrapped[k] = phi[k] - T * std::round(phi[k] / T);
                }
            const int c = n * N + n;
            for (double K : {1.0, 2.0}) {
                const auto out = unwrap_values(K, N, wrapped);
                ASSERT_EQ(out.size(), phi.size());
                for (int k = 0; k < N * N; ++k)
                    ASSERT_NEAR(out[k], K * (phi[k] - phi[c] + wrapped[c]), 1e-9)
                        << "N=" << N << " k=" << k << " K=" << K;
            }
        }
    }
}

// Defocus, phi = a (x^2 + y^2) in samples, wrapped many times over the grid.
TEST(RVPhaseUnwrap, WrappedDefocusComesBackAnchoredAtTheCentre) {
    for (int N : {128, 127, 64}) {
        const double a = 1.25 / N;  // steepest slope 1.25 rad per sample at the edge
        const int n = N / 2;
        std::vector<double> phi(N * N), wrapped(N * N);
        for (int i = 0; i < N; ++i)
            for (int j = 0; j < N; ++j) {
                const int k = i * N + j;
                phi[k] = 0.3 + a * ((i - n) * (i - n) + (j - n) * (j - n));
                wrapped[k] = phi[k] - T * std::round(phi[k] / T);
            }
        EXPECT_GT(phi[0] / T, 5.0);  // several periods at the corner
        const int c = n * N + n;
        const auto out = unwrap_values(1.0, N, wrapped);
        ASSERT_EQ(out.size(), phi.size());
        for (int k = 0; k < N * N; ++k)
            ASSERT_NEAR(out[k], phi[k] - phi[c] + wrapped[c], 1e-9) << "N=" << N << " k=" << k;
    }
}

TEST(RVPhaseUnwrap, SmoothMapComesBackUnchangedTimesK) {
    const int N = 10;
    std::vector<double> in(N * N);
    for (int k = 0; k < N * N; ++k) in[k] = 2.0 * std::sin(0.05 * k);  // steps below h
    for (double K : {1.0, -3.5, 0.0}) {
        const auto out = unwrap_values(K, N, in);
        ASSERT_EQ(out.size(), in.size());
        for (int k = 0; k < N * N; ++k) EXPECT_EQ(out[k], K * in[k]) << K << " " << k;
    }
}

TEST(RVPhaseUnwrap, NaNSampleAndTheSamplesReferredToIt) {
    // 4 x 4, centre (2, 2) = 0, everything else 2T off, a NaN at (-1, 0)
    const int N = 4;
    std::vector<double> in(N * N, 2 * T);
    auto k = [&](int dx, int dy) { return (2 + dx) * N + (2 + dy); };
    in[k(0, 0)] = 0.0;
    in[k(-1, 0)] = kNaN;
    const auto out = unwrap_values(1.0, N, in);
    ASSERT_EQ(out.size(), in.size());
    EXPECT_TRUE(std::isnan(out[k(-1, 0)]));
    // every sample whose reference holds the NaN keeps its input value
    for (auto p :
         std::vector<std::pair<int, int>>{{0, 1}, {-1, -1}, {-1, 1}, {-2, -1}, {-2, 0}, {-2, 1}})
        EXPECT_EQ(out[k(p.first, p.second)], 2 * T) << p.first << "," << p.second;
    // these are moved, as their references are finite and near 0 (the corner (-2, -2) is
    // referred to two unmoved samples and stays)
    for (auto p : std::vector<std::pair<int, int>>{
             {1, 0}, {0, -1}, {1, 1}, {1, -1}, {1, -2}, {0, -2}, {-1, -2}})
        EXPECT_NE(out[k(p.first, p.second)], 2 * T) << p.first << "," << p.second;
    EXPECT_EQ(out[k(0, 0)], 0.0);
}

TEST(RVPhaseUnwrap, InfiniteSampleIsLeftAsANaNIs) {
    const int N = 4;
    std::vector<double> in(N * N, 2 * T);
    auto k = [&](int dx, int dy) { return (2 + dx) * N + (2 + dy); };
    in[k(0, 0)] = 0.0;
    in[k(-1, 0)] = kInf;
    const auto out = unwrap_values(1.0, N, in);
    ASSERT_EQ(out.size(), in.size());
    EXPECT_EQ(out[k(-1, 0)], kInf);
    EXPECT_EQ(out[k(0, 1)], 2 * T);  // its reference is infinite
    EXPECT_EQ(out[k(-1, -1)], 2 * T);
}

TEST(RVPhaseUnwrap, ExactHalfPeriodTies) {
    // first step: (-1, 0) against the centre alone
    const int N = 4;
    struct Case {
        double centre, sample, want;
    };
    const Case cases[] = {
        {0.0, h, -h},       // exactly +h: reduced by T
        {0.0, -h, h},       // exactly -h: increased by T
        {0.0, M_PI, M_PI},  // pi itself is below h = 3.141592654
        {0.0, -M_PI, -M_PI}, {1.0, 1.0 + h, 1.0 + h - T},
    };
    for (const Case& c : cases) {
        std::vector<double> in(N * N, c.centre);
        in[1 * N + 2] = c.sample;
        const auto out = unwrap_values(1.0, N, in);
        ASSERT_EQ(out.size(), in.size());
        EXPECT_EQ(out[1 * N + 2], c.want) << c.sample;
    }
}

TEST(RVPhaseUnwrap, KScalesTheResult) {
    const UnwrapCase& c = kUnwrapCases[3];  // N = 4, K = 1
    ASSERT_EQ(c.K, 1.0);
    for (double K : {2.0, -0.5, 0.0, 1e3}) {
        const auto out = unwrap_values(K, c.N, c.in);
        ASSERT_EQ(out.size(), c.out.size());
        for (std::size_t k = 0; k < out.size(); ++k) EXPECT_EQ(out[k], K * c.out[k]) << K;
    }
}

TEST(RVPhaseUnwrap, EmptyAndTinyArrays) {
    auto E = host::real_matrix(0, 0);
    auto r = unwrap(1.0, E.get());
    ASSERT_FALSE(r.raised) << r.error;
    EXPECT_EQ(mxGetM(r[0]), 0u);
    EXPECT_EQ(mxGetN(r[0]), 0u);
    EXPECT_EQ(unwrap_values(-2.0, 1, {7.5}), std::vector<double>{-15.0});
    // 2 x 2: centre is the last element; (-1, 0) and (0, -1) against it, the corner against both
    const std::vector<double> in{0.4 + 2 * T, 0.6 + T, 0.3 - T, 0.5};
    const auto out = unwrap_values(1.0, 2, in);
    ASSERT_EQ(out.size(), 4u);
    EXPECT_NEAR(out[0], 0.4, 1e-12);
    EXPECT_NEAR(out[1], 0.6, 1e-12);
    EXPECT_NEAR(out[2], 0.3, 1e-12);
    EXPECT_EQ(out[3], 0.5);
}

TEST(RVPhaseUnwrap, ImpossiblySquareArrayIsRefusedUntouched) {
    // a square shape beyond the int range whose data hold one element
    auto P = host::shape_only(3000000000u, 3000000000u, 1, false);
    auto r = unwrap(1.0, P.get());
    EXPECT_EQ(r.error, "Not enough memory.");
    EXPECT_EQ(r[0], nullptr);
}

TEST(RVPhaseUnwrap, AnInterruptStopsItBetweenRings) {
    const int N = 64;
    std::vector<double> in(N * N);
    for (int k = 0; k < N * N; ++k) in[k] = std::remainder(0.7 * k, 2 * M_PI);
    auto P = host::real_matrix(N, N, in);
    const long before = host::interrupt_polls();
    auto full = unwrap(1.0, P.get());
    ASSERT_FALSE(full.raised || full.interrupted);
    const long polls = host::interrupt_polls() - before;
    EXPECT_GE(polls, 1);
    EXPECT_LE(polls, N / 2);  // between rings, never per sample
    const long live = host::live_arrays();
    for (long k : {1L, polls}) {
        host::interrupt_at_poll(k);
        auto r = unwrap(1.0, P.get());
        host::interrupt_at_poll(0);
        EXPECT_TRUE(r.interrupted) << k;
        EXPECT_EQ(r[0], nullptr);
        EXPECT_EQ(host::live_arrays(), live);
    }
    // The kernel on its own says so, and an uninterrupted run gives the same map as before.
    std::vector<double> out(N * N);
    host::interrupt_at_poll(1);
    EXPECT_EQ(unwrap_phase(in.data(), out.data(), N, 1.0), kInterrupted);
    host::interrupt_at_poll(0);
    EXPECT_EQ(unwrap_phase(in.data(), out.data(), N, 1.0), nullptr);
    EXPECT_EQ(out, host::real_part(full[0]));
}

TEST(RVPhaseUnwrap, InputIsNotChanged) {
    const UnwrapCase& c = kUnwrapCases[6];
    auto P = host::real_matrix(c.N, c.N, c.in);
    auto r = unwrap(1.0, P.get());
    ASSERT_FALSE(r.raised);
    EXPECT_EQ(host::real_part(P.get()), c.in);
}

// The counts and the banner are the shared frame's (test_intensity.cpp).
TEST(RVPhaseUnwrap, FrameOrderAndMessages) {
    auto P = host::real_matrix(4, 4);
    auto K = scalar(1);
    auto cK = host::complex_matrix(1, 1, {1}, {0});
    auto vK = host::real_matrix(2, 1);
    auto cP = host::complex_matrix(4, 5);
    auto sP = host::sparse_matrix(4, 4, {1.0});
    auto sP45 = host::sparse_matrix(4, 5, {1.0});
    auto scP = host::sparse_matrix(4, 4, {1.0}, true);
    auto iP = host::int32_matrix(4, 4);
    auto uP = host::uint8_matrix(3, 4);
    auto chP = host::char_array("abcd");
    auto P45 = host::real_matrix(4, 5);
    // The hosts count the columns of 4 x 2 x 2 as 4: square by its row and column counts alone.
    auto P422 = host::nd_array({4, 2, 2});
    auto cP422 = host::nd_array({4, 2, 2}, {}, {}, true);
    auto iP422 = host::reshaped(host::int32_matrix(4, 4).get(), {4, 2, 2});
    struct Case {
        const mxArray* K;
        const mxArray* P;
        const char* msg;
    };
    const Case cases[] = {
        {cK.get(), cP.get(), "Input must be real scalar."},  // K before PhaseIn
        {vK.get(), P.get(), "Input must be real scalar."},
        {K.get(), cP.get(), "Input phase array must have real elements."},  // before the shape
        {K.get(), scP.get(), "Input phase array must have real elements."},
        {K.get(), sP.get(), "Input phase array must be a full double array."},
        {K.get(), sP45.get(), "Input phase array must be a full double array."},  // type first
        {K.get(), iP.get(), "Input phase array must be a full double array."},
        {K.get(), uP.get(), "Input phase array must be a full double array."},
        {K.get(), chP.get(), "Input phase array must be a full double array."},
        {K.get(), P45.get(), "Input phase array must be square."},
        {K.get(), P422.get(), "Input phase array must be square."},
        {vK.get(), P422.get(), "Input must be real scalar."},
        {K.get(), cP422.get(), "Input phase array must have real elements."},
        {K.get(), iP422.get(), "Input phase array must be a full double array."},
    };
    const long before = host::live_arrays();
    for (const Case& c : cases) {
        auto r = call(RVPhaseUnwrap, 1, {c.K, c.P});
        EXPECT_EQ(r.error, c.msg);
        EXPECT_EQ(r.printed, "");
        EXPECT_EQ(r[0], nullptr);
    }
    EXPECT_EQ(host::live_arrays(), before);
}

// ---- the adjustment rule on its own -----------------------------------------------------------

TEST(Adjust, EqualsTheSingleStepsBitForBit) {
    // differences of up to 1024 periods, references up to 2^32
    const double cases[][2] = {
        {0.5, 0.0},
        {h, 0.0},
        {-h, 0.0},
        {3 * T + 0.2, 0.0},
        {-200.5, 1.0},
        {1000 * T + 1, 0.0},
        {0.3, 6000.0},
        {-0.3, -6430.0},
        {6433.9, 0.0},
        {T, 0.0},
        {-T, 0.0},
        {1e9 + 0.1, 1e9 - 40.0},
        {-4e9, -4e9 + 3000.0},
        {0.1, 200.0},
        {300.0, -0.7},
        {127.9, 4000.0},
        {4294967296.0, 4294967000.0},
    };
    for (const auto& c : cases) {
        const double a = Adjust(c[0], c[1]), b = single_steps(c[0], c[1]);
        EXPECT_EQ(a, b) << c[0] << " against " << c[1];
        EXPECT_EQ(std::signbit(a), std::signbit(b)) << c[0];
    }
    // many random pairs: magnitudes from 1e-3 to 2^32, values near powers of two (where the
    // rounding of v + T changes), wrapped values against far references, window edges
    std::mt19937_64 g(12345);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    auto signed_log = [&](double lo_exp, double hi_exp) {
        const double m = std::pow(10.0, lo_exp + (hi_exp - lo_exp) * unit(g));
        return unit(g) < 0.5 ? -m : m;
    };
    long checked = 0;
    for (int n = 0; n < 100000; ++n) {
        double ref = signed_log(-3, 9.6);
        if (std::fabs(ref) > 4294967296.0) ref = std::copysign(4294967296.0, ref);
        double v = 0;
        switch (n % 4) {
            case 0:  // up to a thousand periods away
                v = ref + signed_log(-3, 3.8);
                break;
            case 1:  // near a power of two
                v = std::copysign(std::ldexp(1.0, 4 + n % 9), ref) + (unit(g) - 0.5) * 40.0;
                break;
            case 2:  // a wrapped value against a far reference
                v = (unit(g) - 0.5) * 2 * h;
                break;
            default:  // near the edges of the window, some periods away
                v = ref + (unit(g) < 0.5 ? h : -h) + std::round((unit(g) - 0.5) * 60) * T +
                    (unit(g) - 0.5) * 1e-9;
        }
        if (std::fabs(v - ref) > 1024 * T) continue;
        const double a = Adjust(v, ref), b = single_steps(v, ref);
        ASSERT_EQ(a, b) << std::hexfloat << v << " against " << ref;
        ++checked;
    }
    EXPECT_GT(checked, 50000);
}

TEST(Adjust, HugeDifferencesInOneStep) {
    for (const HugeCase& c : kHugeCases)
        EXPECT_EQ(Adjust(c.v, c.ref), c.want) << c.v << " against " << c.ref;
    // just past the bound the single steps still end: the same value up to their rounding
    for (const auto& c : std::vector<std::pair<double, double>>{{7000.1, 0.3}, {-6500.0, 0.0}})
        EXPECT_NEAR(Adjust(c.first, c.second), single_steps(c.first, c.second), 1e-9);
    // where v - T rounds to v the single steps would never end
    EXPECT_EQ(std::nextafter(1e17, 0.0) - T, std::nextafter(1e17, 0.0));
    EXPECT_LT(std::fabs(Adjust(1e17, 0.0)), h);
}

TEST(Adjust, NonFiniteDifferencesLeaveTheValue) {
    EXPECT_TRUE(std::isnan(Adjust(kNaN, 0.0)));
    EXPECT_EQ(Adjust(1.0, kNaN), 1.0);
    EXPECT_EQ(Adjust(kInf, 0.0), kInf);
    EXPECT_EQ(Adjust(-kInf, 5.0), -kInf);
    EXPECT_EQ(Adjust(2.0, kInf), 2.0);
    EXPECT_EQ(Adjust(kInf, kInf), kInf);
    EXPECT_EQ(Adjust(1e308, -1e308), 1e308);  // the difference overflows
}

}  // namespace
}  // namespace rv
