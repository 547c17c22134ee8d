// Apertures, screens and the attenuator through the local host.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "commands/apertures/apertures.hpp"
#include "tests/support/command_harness.hpp"

namespace rv {
namespace {

using host::call;
using host::make_field;
using host::scalar;
using testing::block_name;
using testing::BlockCase;
using testing::CarriedBlock;
using testing::command_name;
using testing::CommandFrame;

INSTANTIATE_TEST_SUITE_P(Apertures, CommandFrame,
                         ::testing::Values("RVCircAperture", "RVCircScreen", "RVRectAperture",
                                           "RVRectScreen", "RVGaussAperture", "RVGaussScreen",
                                           "RVSuperGaussAperture", "RVSuperGaussScreen",
                                           "RVIntAttenuator"),
                         command_name);
// None of them looks at the curvature: a field in spherical coordinates goes through.
INSTANTIATE_TEST_SUITE_P(
    Apertures, CarriedBlock,
    ::testing::Values(BlockCase{"RVCircAperture", true}, BlockCase{"RVCircScreen", true},
                      BlockCase{"RVRectAperture", true}, BlockCase{"RVRectScreen", true},
                      BlockCase{"RVGaussAperture", true}, BlockCase{"RVGaussScreen", true},
                      BlockCase{"RVSuperGaussAperture", true},
                      BlockCase{"RVSuperGaussScreen", true}, BlockCase{"RVIntAttenuator", true}),
    block_name);

// ---- helpers ---------------------------------------------------------------------------------
// A field of N x N with spacing 1 (size = N), distinct complex samples.
host::ArrayPtr unit_grid(int N) {
    return make_field({N, static_cast<double>(N), 1e-6, 0, 0}, testing::test_re(N),
                      testing::test_im(N));
}

host::CallResult run(CommandFn fn, const std::vector<double>& scalars, const mxArray* F) {
    std::vector<host::ArrayPtr> keep;
    std::vector<const mxArray*> in;
    for (double v : scalars) {
        keep.push_back(scalar(v));
        in.push_back(keep.back().get());
    }
    in.push_back(F);
    return call(fn, 1, in);
}

// Which samples came through a hard mask: 1 = unchanged (both parts), 0 = both parts zero.
// Anything else fails the test.
std::vector<int> mask_of(const mxArray* F, const mxArray* out, int N) {
    const auto re0 = host::real_part(F), im0 = host::imag_part(F);
    const auto re = host::real_part(out), im = host::imag_part(out);
    std::vector<int> m(static_cast<std::size_t>(N) * N);
    for (std::size_t k = 0; k < m.size(); ++k) {
        if (re[k] == re0[k] && im[k] == im0[k]) {
            m[k] = 1;
        } else {
            EXPECT_EQ(re[k], 0.0) << k;
            EXPECT_EQ(im[k], 0.0) << k;
            m[k] = 0;
        }
    }
    return m;
}

// The expected mask from integer offsets a = i - N/2 - xs, b = j - N/2 - ys (unit spacing).
template <class Pass>
std::vector<int> expected_mask(int N, Pass pass) {
    std::vector<int> m;
    for (int i = 0; i < N; ++i)
        for (int j = 0; j < N; ++j) m.push_back(pass(i - N / 2, j - N / 2) ? 1 : 0);
    return m;
}

// ---- circular masks --------------------------------------------------------------------------
// With unit spacing, integer radii put samples exactly on the circle ((3, 4) for R = 5).
TEST(CircularMasks, ClosedDiscEdgeRules) {
    const int N = 16;
    auto F = unit_grid(N);
    for (double R : {5.0, -5.0, 2.0, 0.0}) {
        const long RR = std::lround(R * R);
        auto ap = run(RVCircAperture, {R, 0, 0}, F.get());
        auto sc = run(RVCircScreen, {R, 0, 0}, F.get());
        ASSERT_FALSE(ap.raised || sc.raised);
        EXPECT_EQ(mask_of(F.get(), ap[0], N),
                  expected_mask(N, [&](long a, long b) { return a * a + b * b <= RR; }))
            << R;
        EXPECT_EQ(mask_of(F.get(), sc[0], N),
                  expected_mask(N, [&](long a, long b) { return a * a + b * b > RR; }))
            << R;
    }
}

TEST(CircularMasks, ShiftsMoveAlongTheirOwnIndex) {
    const int N = 12;
    auto F = unit_grid(N);
    // x_shift moves the disc along i (outer), y_shift along j (inner).
    auto r = run(RVCircAperture, {2, 3, -1}, F.get());
    EXPECT_EQ(mask_of(F.get(), r[0], N), expected_mask(N, [](long a, long b) {
                  return (a - 3) * (a - 3) + (b + 1) * (b + 1) <= 4;
              }));
    // A zero radius off every sample passes nothing; the screen then passes everything.
    auto none = run(RVCircAperture, {0, 0.5, 0}, F.get());
    EXPECT_EQ(mask_of(F.get(), none[0], N), std::vector<int>(N * N, 0));
    auto all = run(RVCircScreen, {0, 0.5, 0}, F.get());
    EXPECT_EQ(mask_of(F.get(), all[0], N), std::vector<int>(N * N, 1));
}

TEST(CircularMasks, EvenGridKeepsTheFarLeftEdge) {
    // A centred disc of radius size/2 reaches x = -size/2 (i = 0) but there is no +size/2.
    const int N = 8;
    auto F = make_field({N, 2e-3, 1e-6, 0, 0}, testing::test_re(N), testing::test_im(N));
    auto r = run(RVCircAperture, {1e-3, 0, 0}, F.get());
    const auto m = mask_of(F.get(), r[0], N);
    EXPECT_EQ(m[0 * N + N / 2], 1);
    EXPECT_EQ(m[N / 2 * N + 0], 1);
    EXPECT_EQ(m[0], 0);
}

// ---- rectangular masks -----------------------------------------------------------------------
TEST(RectangularMasks, EdgesPassBothAndNegativeSizes) {
    const int N = 12;
    auto F = unit_grid(N);
    // w = 6, h = 4 with unit spacing: samples at |a| = 3 or |b| = 2 lie on the edges.
    auto ap = run(RVRectAperture, {6, 4, 1, -2, 0}, F.get());
    auto sc = run(RVRectScreen, {6, 4, 1, -2, 0}, F.get());
    const auto ma = mask_of(F.get(), ap[0], N), ms = mask_of(F.get(), sc[0], N);
    EXPECT_EQ(ma, expected_mask(N, [](long a, long b) {
                  return std::labs(a - 1) <= 3 && std::labs(b + 2) <= 2;
              }));
    EXPECT_EQ(ms, expected_mask(N, [](long a, long b) {
                  return !(std::labs(a - 1) < 3 && std::labs(b + 2) < 2);
              }));
    // A negative width or height: the aperture blocks all, the screen none.
    for (auto [w, h] : {std::pair{-6.0, 4.0}, {6.0, -4.0}}) {
        for (double Phi : {0.0, 30.0}) {
            auto a = run(RVRectAperture, {w, h, 0, 0, Phi}, F.get());
            auto s = run(RVRectScreen, {w, h, 0, 0, Phi}, F.get());
            EXPECT_EQ(mask_of(F.get(), a[0], N), std::vector<int>(N * N, 0));
            EXPECT_EQ(mask_of(F.get(), s[0], N), std::vector<int>(N * N, 1));
        }
    }
}

// A long thin slit turned by +45 degrees lies along the direction (1, -1) of the (x, y)
// plane: positive angles turn it from +x toward -y.
TEST(RectangularMasks, RotationDirection) {
    const int N = 16;
    auto F = unit_grid(N);
    auto ap = run(RVRectAperture, {14, 0.9, 0, 0, 45}, F.get());
    auto sc = run(RVRectScreen, {14, 0.9, 0, 0, 45}, F.get());
    const auto pass = expected_mask(N, [](long a, long b) { return a == -b && std::labs(a) <= 4; });
    EXPECT_EQ(mask_of(F.get(), ap[0], N), pass);
    std::vector<int> blocked(pass.size());
    for (std::size_t k = 0; k < pass.size(); ++k) blocked[k] = 1 - pass[k];
    EXPECT_EQ(mask_of(F.get(), sc[0], N), blocked);
    // Turned by 90 degrees the w side lies along y.
    auto up = run(RVRectAperture, {6.5, 2.5, 0, 0, 90}, F.get());
    EXPECT_EQ(mask_of(F.get(), up[0], N), expected_mask(N, [](long a, long b) {
                  return std::labs(a) <= 1 && std::labs(b) <= 3;
              }));
}

// Phi = 360 takes the turned path, whose angle uses 3.1415927 for pi: the edge samples of a
// 4 x 4 square move inside the screen's open square.
TEST(RectangularMasks, FullTurnIsNotTheUnturnedPath) {
    const int N = 8;
    auto F = unit_grid(N);
    auto flat = run(RVRectScreen, {4, 4, 0, 0, 0}, F.get());
    auto turn = run(RVRectScreen, {4, 4, 0, 0, 360}, F.get());
    const auto mf = mask_of(F.get(), flat[0], N), mt = mask_of(F.get(), turn[0], N);
    EXPECT_EQ(mf, expected_mask(
                      N, [](long a, long b) { return !(std::labs(a) < 2 && std::labs(b) < 2); }));
    // theta = -360*3.1415927/180 is short of a full turn by about 1e-7 rad.
    const double theta = 360 * (-3.1415927 / 180);
    const double s = std::sin(theta), c = std::cos(theta);
    EXPECT_EQ(mt, expected_mask(N, [&](long a, long b) {
                  const double u = b * s + a * c, v = b * c - a * s;
                  return !(std::fabs(u) < 2 && std::fabs(v) < 2);
              }));
    EXPECT_NE(mf, mt);
    // A NaN angle takes the turned path too: every comparison fails, nothing is blocked by
    // the screen, nothing by the aperture either.
    auto nan_sc = run(RVRectScreen, {4, 4, 0, 0, std::nan("")}, F.get());
    auto nan_ap = run(RVRectAperture, {4, 4, 0, 0, std::nan("")}, F.get());
    EXPECT_EQ(mask_of(F.get(), nan_sc[0], N), std::vector<int>(N * N, 1));
    EXPECT_EQ(mask_of(F.get(), nan_ap[0], N), std::vector<int>(N * N, 1));
}

// ---- smooth apertures and screens ------------------------------------------------------------
// Intensity factor of sample (i, j): |out|^2 / |in|^2; and the phase must not move.
std::vector<double> intensity_factor(const mxArray* F, const mxArray* out, int N) {
    const auto re0 = host::real_part(F), im0 = host::imag_part(F);
    const auto re = host::real_part(out), im = host::imag_part(out);
    std::vector<double> t;
    for (int k = 0; k < N * N; ++k) {
        const double a = re[k] / re0[k], b = im[k] / im0[k];
        if (im0[k] != 0 && std::isfinite(a)) {
            EXPECT_NEAR(a, b, 1e-15 * std::fabs(a) + 1e-300);
        }
        t.push_back(a * a);
    }
    return t;
}

// Unit spacing, w = 3: the samples at distance 3 from the centre sit exactly at r = w.
TEST(SmoothApertures, OneOverEIntensityAtTheWidth) {
    const int N = 12;
    auto F = unit_grid(N);
    const int c = N / 2;
    const std::size_t centre = c * N + c, at_w = (c + 3) * N + c, at_w2 = c * N + (c - 3);
    const double e = std::exp(-1.0);
    {
        auto r = run(RVGaussAperture, {3, 0, 0, 1}, F.get());
        const auto t = intensity_factor(F.get(), r[0], N);
        EXPECT_EQ(t[centre], 1.0);
        EXPECT_NEAR(t[at_w], e, 1e-15);
        EXPECT_NEAR(t[at_w2], e, 1e-15);
    }
    {
        auto r = run(RVGaussScreen, {3, 0, 0, 0}, F.get());
        const auto t = intensity_factor(F.get(), r[0], N);
        EXPECT_EQ(t[centre], 0.0);
        EXPECT_NEAR(t[at_w], 1 - e, 1e-15);
    }
    for (double n : {1.0, 2.0, 4.5}) {
        auto ap = run(RVSuperGaussAperture, {3, n, 0, 0, 0.64}, F.get());
        auto sc = run(RVSuperGaussScreen, {3, n, 0, 0, 0.09}, F.get());
        const auto ta = intensity_factor(F.get(), ap[0], N);
        const auto ts = intensity_factor(F.get(), sc[0], N);
        EXPECT_NEAR(ta[centre], 0.64, 1e-15);
        EXPECT_NEAR(ta[at_w], 0.64 * e, 1e-14) << n;
        EXPECT_NEAR(ts[centre], 0.09, 1e-15);
        EXPECT_NEAR(ts[at_w], 1 - 0.91 * e, 1e-14) << n;
    }
}

// The whole profile against its closed form, with shifts, for every sample:
// apertures R*exp(-(r/w)^(2n)), screens 1 - (1 - T)*exp(-(r/w)^(2n)).
TEST(SmoothApertures, ProfilesMatchTheirClosedForms) {
    const int N = 10;
    const double size = 2e-3, sp = size / N, w = 3.3e-4, xs = 1.5e-4, ys = -2e-4;
    auto F = make_field({N, size, 1e-6, 0, 0}, testing::test_re(N), testing::test_im(N));
    struct Case {
        CommandFn fn;
        std::vector<double> args;
        double n;
        bool screen;
        double level;
    };
    const Case cases[] = {
        {RVGaussAperture, {w, xs, ys, 0.7}, 1, false, 0.7},
        {RVGaussScreen, {w, xs, ys, 0.3}, 1, true, 0.3},
        {RVSuperGaussAperture, {w, 1, xs, ys, 0.7}, 1, false, 0.7},
        {RVSuperGaussAperture, {w, 3, xs, ys, 0.7}, 3, false, 0.7},
        {RVSuperGaussAperture, {w, 0.5, xs, ys, 0.7}, 0.5, false, 0.7},
        {RVSuperGaussScreen, {w, 1, xs, ys, 0.3}, 1, true, 0.3},
        {RVSuperGaussScreen, {w, 2.5, xs, ys, 0.3}, 2.5, true, 0.3},
    };
    for (const Case& c : cases) {
        auto r = run(c.fn, c.args, F.get());
        ASSERT_FALSE(r.raised);
        const auto t = intensity_factor(F.get(), r[0], N);
        for (int i = 0; i < N; ++i)
            for (int j = 0; j < N; ++j) {
                const double rr = std::hypot((i - N / 2) * sp - xs, (j - N / 2) * sp - ys);
                const double g = std::exp(-std::pow(rr / w, 2 * c.n));
                const double want = c.screen ? 1 - (1 - c.level) * g : c.level * g;
                EXPECT_NEAR(t[i * N + j], want, 1e-13) << c.n << " at " << i << "," << j;
            }
    }
}

TEST(SmoothApertures, SuperGaussianOfPowerOneIsTheGaussian) {
    const int N = 16;
    auto F = make_field({N, 4e-3, 1e-6, 0, 0}, testing::test_re(N), testing::test_im(N));
    for (double w : {2.5e-4, 7e-4, -7e-4}) {
        auto g = run(RVGaussAperture, {w, 1e-4, -3e-4, 0.5}, F.get());
        auto s = run(RVSuperGaussAperture, {w, 1, 1e-4, -3e-4, 0.5}, F.get());
        auto gs = run(RVGaussScreen, {w, 1e-4, -3e-4, 0.5}, F.get());
        auto ss = run(RVSuperGaussScreen, {w, 1, 1e-4, -3e-4, 0.5}, F.get());
        for (auto [a, b] : {std::pair{&g, &s}, {&gs, &ss}}) {
            const auto ra = host::real_part((*a)[0]), rb = host::real_part((*b)[0]);
            const auto ia = host::imag_part((*a)[0]), ib = host::imag_part((*b)[0]);
            for (int k = 0; k < N * N; ++k) {
                if (w < 0) {  // log of a negative width: the super-Gaussian is NaN off centre
                    continue;
                }
                EXPECT_NEAR(ra[k], rb[k], 1e-14) << w << " " << k;
                EXPECT_NEAR(ia[k], ib[k], 1e-14) << w << " " << k;
            }
        }
    }
}

TEST(SmoothApertures, ZeroWidthAndCentreRules) {
    const int N = 8;
    auto F = unit_grid(N);
    const std::size_t centre = (N / 2) * N + N / 2;
    // Super-Gaussian aperture: w = 0 is w = 1.
    auto z = run(RVSuperGaussAperture, {0, 2, 0, 0, 0.5}, F.get());
    auto one = run(RVSuperGaussAperture, {1, 2, 0, 0, 0.5}, F.get());
    EXPECT_EQ(host::real_part(z[0]), host::real_part(one[0]));
    // Super-Gaussian screen: w = 0 is no screen at all.
    auto none = run(RVSuperGaussScreen, {0, 2, 0, 0, 0.1}, F.get());
    EXPECT_EQ(host::real_part(none[0]), host::real_part(F.get()));
    EXPECT_EQ(host::imag_part(none[0]), host::imag_part(F.get()));
    // Gaussian w = 0: 0 (aperture) and 1 (screen) off the centre, NaN on it.
    auto ga = run(RVGaussAperture, {0, 0, 0, 1}, F.get());
    auto gs = run(RVGaussScreen, {0, 0, 0, 0.5}, F.get());
    const auto ta = intensity_factor(F.get(), ga[0], N);
    const auto ts = intensity_factor(F.get(), gs[0], N);
    for (std::size_t k = 0; k < ta.size(); ++k) {
        if (k == centre) {
            EXPECT_TRUE(std::isnan(ta[k]));
            EXPECT_TRUE(std::isnan(ts[k]));
        } else {
            EXPECT_EQ(ta[k], 0.0) << k;
            EXPECT_EQ(ts[k], 1.0) << k;
        }
    }
    // The centre sample keeps sqrt(R) or sqrt(T) whatever the power, n <= 0 included.
    for (double n : {-1.0, 0.0, 3.0}) {
        auto a = run(RVSuperGaussAperture, {2, n, 0, 0, 0.25}, F.get());
        auto s = run(RVSuperGaussScreen, {2, n, 0, 0, 0.36}, F.get());
        EXPECT_EQ(host::real_part(a[0])[centre], 0.5 * host::real_part(F.get())[centre]);
        EXPECT_EQ(host::real_part(s[0])[centre], 0.6 * host::real_part(F.get())[centre]);
    }
    // A very high power approaches a hard disc of radius w.
    auto hard = run(RVSuperGaussAperture, {3.5, 40, 0, 0, 1}, F.get());
    const auto th = intensity_factor(F.get(), hard[0], N);
    for (int i = 0; i < N; ++i)
        for (int j = 0; j < N; ++j) {
            const double r = std::hypot(i - N / 2, j - N / 2);
            EXPECT_NEAR(th[i * N + j], r < 3.5 ? 1.0 : 0.0, 0.05) << i << "," << j;
        }
}

TEST(SmoothApertures, NegativeFactorsGiveNaN) {
    const int N = 8;
    auto F = unit_grid(N);
    auto a = run(RVGaussAperture, {2, 0, 0, -1}, F.get());
    auto s = run(RVGaussScreen, {2, 0, 0, -1}, F.get());  // 1 - 2 exp(-r^2/w^2) < 0 near centre
    ASSERT_FALSE(a.raised || s.raised);
    const std::size_t centre = (N / 2) * N + N / 2;
    EXPECT_TRUE(std::isnan(host::real_part(a[0])[0]));
    EXPECT_TRUE(std::isnan(host::real_part(s[0])[centre]));
    EXPECT_FALSE(std::isnan(host::real_part(s[0])[0]));
}

TEST(RVIntAttenuator, ScalesAmplitudesBySqrtR) {
    const int N = 8;
    auto F = make_field({N, 1, 1, 0.5, -1.5}, testing::test_re(N), testing::test_im(N));
    auto q = run(RVIntAttenuator, {0.25}, F.get());
    const auto re0 = host::real_part(F.get()), im0 = host::imag_part(F.get());
    const auto re = host::real_part(q[0]), im = host::imag_part(q[0]);
    for (int k = 0; k < N * N; ++k) {
        EXPECT_EQ(re[k], re0[k] / 2) << k;
        EXPECT_EQ(im[k], im0[k] / 2) << k;
    }
    auto zero = run(RVIntAttenuator, {0}, F.get());
    const auto rz = host::real_part(zero[0]), iz = host::imag_part(zero[0]);
    for (int k = 0; k < N * N; ++k) EXPECT_EQ(std::fabs(rz[k]) + std::fabs(iz[k]), 0.0);
    const auto p = host::field_params(zero[0]);
    EXPECT_EQ(p.curvature, 0.5);
    EXPECT_EQ(p.fft_state, -1.0);
}

}  // namespace
}  // namespace rv
