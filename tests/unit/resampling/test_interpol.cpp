// RVInterpol through the local host, and its cell interpolation on its own.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <iterator>
#include <limits>
#include <vector>

#include "commands/commands.hpp"
#include "commands/resampling/resampling.hpp"
#include "host/local/local_host.hpp"
#include "tests/support/command_harness.hpp"

namespace rv {
namespace {

using host::call;
using host::FieldSpec;
using host::make_field;
using host::scalar;
using testing::command_name;
using testing::CommandFrame;

// Samples of an old grid, given as a function of the 0-based indices (a outer, b inner).
using SampleFn = std::function<double(int a, int b)>;

std::vector<double> samples(int N, const SampleFn& f) {
    std::vector<double> v(static_cast<std::size_t>(N) * N);
    for (int a = 0; a < N; ++a)
        for (int b = 0; b < N; ++b) v[static_cast<std::size_t>(a) * N + b] = f(a, b);
    return v;
}

// Irregular values: no two neighbours alike, so a wrong corner or weight shows.
double rough_re(int a, int b) { return std::sin(1.7 * a + 0.3 * b * b) + 0.1 * a; }
double rough_im(int a, int b) { return std::cos(0.9 * a * b + 0.4 * b) - 0.05 * b; }

struct Call {
    double new_size;
    double new_number;
    double x_shift, y_shift, angle, magnification;
};

host::CallResult interpolate(const Call& c, const mxArray* F) {
    auto a = scalar(c.new_size), b = scalar(c.new_number), x = scalar(c.x_shift),
         y = scalar(c.y_shift), t = scalar(c.angle), m = scalar(c.magnification);
    return call(RVInterpol, 1, {a.get(), b.get(), x.get(), y.get(), t.get(), m.get(), F});
}

// Bilinear interpolation written out directly: old grid of N samples per side and spacing
// size / N, sample (a, b) at ((a - N div 2) r, (b - N div 2) r); 0 outside the span from the
// first to the last old sample. The angle is turned into radians with pi = 3.141592654, as the
// command documents.
double direct_bilinear(const std::vector<double>& f, int N, double size, const Call& c, int i,
                       int j) {
    const int Nn = static_cast<int>(c.new_number);
    const double h = c.new_size / Nn;
    const double X = (i - Nn / 2) * h - c.x_shift;
    const double Y = (j - Nn / 2) * h - c.y_shift;
    const double th = c.angle * (3.141592654 / 180.0);
    // Turn the new position back by -theta and undo the magnification.
    const double u = (X * std::cos(th) + Y * std::sin(th)) / c.magnification;
    const double v = (-X * std::sin(th) + Y * std::cos(th)) / c.magnification;
    const double r = size / N;
    const double lo = -(N / 2) * r, hi = (N - 1 - N / 2) * r;
    if (!(u >= lo && u <= hi && v >= lo && v <= hi)) return 0.0;
    const double su = u / r + N / 2, sv = v / r + N / 2;  // fractional old indices
    int a = static_cast<int>(std::floor(su)), b = static_cast<int>(std::floor(sv));
    a = std::min(std::max(a, 0), N - 2);
    b = std::min(std::max(b, 0), N - 2);
    const double s = su - a, t = sv - b;
    auto F = [&](int p, int q) { return f[static_cast<std::size_t>(p) * N + q]; };
    const double val = (1 - s) * (1 - t) * F(a, b) + s * (1 - t) * F(a + 1, b) +
                       (1 - s) * t * F(a, b + 1) + s * t * F(a + 1, b + 1);
    return val / c.magnification;
}

void expect_direct(const Call& c, int N, double size, const SampleFn& fre, const SampleFn& fim,
                   double tol) {
    const auto re = samples(N, fre), im = samples(N, fim);
    auto F = make_field({N, size, 633e-9, 0, 0}, re, im);
    auto r = interpolate(c, F.get());
    ASSERT_FALSE(r.raised) << r.error;
    const int Nn = static_cast<int>(c.new_number);
    ASSERT_EQ(mxGetM(r[0]), static_cast<std::size_t>(Nn));
    ASSERT_EQ(mxGetN(r[0]), static_cast<std::size_t>(Nn) + 1);
    const auto ore = host::real_part(r[0]), oim = host::imag_part(r[0]);
    for (int i = 0; i < Nn; ++i)
        for (int j = 0; j < Nn; ++j) {
            const std::size_t k = static_cast<std::size_t>(i) * Nn + j;
            EXPECT_NEAR(ore[k], direct_bilinear(re, N, size, c, i, j), tol) << i << "," << j;
            EXPECT_NEAR(oim[k], direct_bilinear(im, N, size, c, i, j), tol) << i << "," << j;
        }
}

// Same size, same dimension, no shift, no turn, magnification 1: every new sample lies on its
// old one, the outermost rows and columns included, and comes back bit for bit, whatever its
// neighbours hold (signed zeros, infinities, NaNs, subnormal numbers).
TEST(RVInterpol, IdentityCallReturnsTheInputBitForBit) {
    const double specials[] = {-0.0,
                               0.0,
                               std::numeric_limits<double>::infinity(),
                               -std::numeric_limits<double>::infinity(),
                               std::numeric_limits<double>::quiet_NaN(),
                               std::numeric_limits<double>::denorm_min(),
                               -1e300};
    for (int N : {5, 8, 9, 16, 33, 100, 256}) {
        for (double size : {2e-3, 1.0, 0.3, 7e-3, 1.1e-4, 12.7}) {
            auto re = samples(N, rough_re), im = samples(N, rough_im);
            // a few special values, on the border too
            for (std::size_t k = 0; k < std::size(specials); ++k) {
                re[(k * 7919) % re.size()] = specials[k];
                im[(k * 104729 + 3) % im.size()] = specials[k];
            }
            re[0] = -0.0;
            im[re.size() - 1] = -0.0;
            auto F = make_field({N, size, 633e-9, 0.25, 3}, re, im);
            auto r = interpolate({size, double(N), 0, 0, 0, 1}, F.get());
            ASSERT_FALSE(r.raised) << r.error;
            const auto ore = host::real_part(r[0]), oim = host::imag_part(r[0]);
            const std::size_t NN = static_cast<std::size_t>(N) * N;
            EXPECT_EQ(std::memcmp(ore.data(), re.data(), NN * sizeof(double)), 0)
                << N << " " << size;
            EXPECT_EQ(std::memcmp(oim.data(), im.data(), NN * sizeof(double)), 0)
                << N << " " << size;
        }
    }
}

// Twice the samples on the same span: the even new samples are the old ones, the odd ones the
// means of their two (or four) old neighbours.
TEST(RVInterpol, TwiceTheDensityKeepsTheOldSamplesAndFillsTheMidpoints) {
    const int N = 16, Nn = 32;
    const double size = 3e-3;
    const auto re = samples(N, rough_re), im = samples(N, rough_im);
    auto F = make_field({N, size, 633e-9, 0, 0}, re, im);
    auto r = interpolate({size, double(Nn), 0, 0, 0, 1}, F.get());
    ASSERT_FALSE(r.raised) << r.error;
    const auto ore = host::real_part(r[0]), oim = host::imag_part(r[0]);
    auto old = [&](const std::vector<double>& f, int a, int b) {
        return f[static_cast<std::size_t>(a) * N + b];
    };
    for (int i = 0; i < Nn; ++i)
        for (int j = 0; j < Nn; ++j) {
            const std::size_t k = static_cast<std::size_t>(i) * Nn + j;
            // new sample (i, j) sits at old index (i / 2, j / 2)
            if (i == Nn - 1 || j == Nn - 1) {  // half a spacing beyond the last old sample
                EXPECT_EQ(ore[k], 0.0) << i << "," << j;
                continue;
            }
            for (const auto* f : {&re, &im}) {
                const int a = i / 2, b = j / 2, da = i % 2, db = j % 2;
                const double want = (old(*f, a, b) + old(*f, a + da, b) + old(*f, a, b + db) +
                                     old(*f, a + da, b + db)) /
                                    4;
                const double got = (f == &re ? ore : oim)[k];
                if (da == 0 && db == 0)
                    EXPECT_EQ(got, want) << i << "," << j;
                else
                    EXPECT_NEAR(got, want, 1e-14) << i << "," << j;
            }
        }
}

// An off-axis Gaussian beam resampled from 256 to 512 samples on the same span keeps its
// centroid at its physical position, and its power.
TEST(RVInterpol, FinerGridKeepsABeamWhereItIs) {
    const int N = 256;
    const double size = 5e-3, w = 0.3e-3, x0 = 1.0e-3, y0 = -0.6e-3, d = size / N;
    std::vector<double> re(static_cast<std::size_t>(N) * N);
    for (int a = 0; a < N; ++a)
        for (int b = 0; b < N; ++b) {
            const double x = (a - N / 2) * d - x0, y = (b - N / 2) * d - y0;
            re[static_cast<std::size_t>(a) * N + b] = std::exp(-(x * x + y * y) / (w * w));
        }
    auto F = make_field({N, size, 1e-6, 0, 0}, re);
    for (int Nn : {512, 300}) {
        auto r = interpolate({size, double(Nn), 0, 0, 0, 1}, F.get());
        ASSERT_FALSE(r.raised) << r.error;
        const auto ore = host::real_part(r[0]);
        const double h = size / Nn;
        double p = 0, mx = 0, my = 0;
        for (int i = 0; i < Nn; ++i)
            for (int j = 0; j < Nn; ++j) {
                const double I = std::pow(ore[static_cast<std::size_t>(i) * Nn + j], 2) * h * h;
                p += I;
                mx += I * (i - Nn / 2) * h;
                my += I * (j - Nn / 2) * h;
            }
        const double pi = 3.141592653589793;
        EXPECT_NEAR(mx / p, x0, 1e-4 * x0) << Nn;
        EXPECT_NEAR(my / p, y0, 1e-4 * -y0) << Nn;
        EXPECT_NEAR(p / (pi * w * w / 2), 1.0, 2e-3) << Nn;
    }
}

// A bilinear field is reproduced exactly by bilinear interpolation, so these compare with the
// field's own formula at the old position.
struct Bilinear {
    double c0, cx, cy, cxy;
    double operator()(double x, double y) const { return c0 + cx * x + cy * y + cxy * x * y; }
};

TEST(RVInterpol, MagnificationTwoAndMinusOneOnABilinearField) {
    const int N = 16;
    const double size = 1.5;
    const Bilinear fr{1.0, 0.5, 0.25, 0.125}, fi{-0.5, 0.2, -0.3, 0.05};
    // old sample (a, b) in units of r
    auto re = samples(N, [&](int a, int b) { return fr(a - N / 2, b - N / 2); });
    auto im = samples(N, [&](int a, int b) { return fi(a - N / 2, b - N / 2); });
    auto F = make_field({N, size, 1e-6, 0, 0}, re, im);
    struct Case {
        double mag;
        int in_span;  // samples that fall inside the old span, counted by hand
    };
    // mag 2: X/2 within [-8r, 7r] for i - 8 in [-16, 14]: every i;
    // mag -1: -X within [-8r, 7r] for i - 8 in [-7, 8]: i = 1 .. 15.
    for (const Case c : {Case{2.0, 16 * 16}, Case{-1.0, 15 * 15}}) {
        auto out = interpolate({size, double(N), 0, 0, 0, c.mag}, F.get());
        ASSERT_FALSE(out.raised) << out.error;
        const auto ore = host::real_part(out[0]), oim = host::imag_part(out[0]);
        int inside = 0;
        for (int i = 0; i < N; ++i)
            for (int j = 0; j < N; ++j) {
                const std::size_t k = static_cast<std::size_t>(i) * N + j;
                const double u = (i - N / 2) / c.mag, v = (j - N / 2) / c.mag;
                const bool in = u >= -N / 2 && u <= N / 2 - 1 && v >= -N / 2 && v <= N / 2 - 1;
                inside += in;
                EXPECT_NEAR(ore[k], in ? fr(u, v) / c.mag : 0.0, 1e-12) << c.mag << ":" << i << j;
                EXPECT_NEAR(oim[k], in ? fi(u, v) / c.mag : 0.0, 1e-12) << c.mag << ":" << i << j;
            }
        EXPECT_EQ(inside, c.in_span) << c.mag;
    }
}

TEST(RVInterpol, NinetyDegreesTurnsPlusXTowardPlusY) {
    const int N = 9, c = N / 2;
    const double size = 1.0;
    // a single bright sample on the +x axis, two spacings from the centre
    auto re = samples(N, [&](int a, int b) { return (a == c + 2 && b == c) ? 1.0 : 0.0; });
    auto F = make_field({N, size, 1e-6, 0, 0}, re);
    auto out = interpolate({size, double(N), 0, 0, 90, 1}, F.get());
    ASSERT_FALSE(out.raised) << out.error;
    const auto ore = host::real_part(out[0]);
    auto at = [&](int i, int j) { return ore[static_cast<std::size_t>(i) * N + j]; };
    EXPECT_NEAR(at(c, c + 2), 1.0, 1e-8);  // now on +y
    EXPECT_NEAR(at(c + 2, c), 0.0, 1e-8);
    EXPECT_NEAR(at(c, c - 2), 0.0, 1e-8);
    EXPECT_NEAR(at(c - 2, c), 0.0, 1e-8);

    // an asymmetric bilinear field: out(X, Y) = f(Y, -X)
    const Bilinear f{0.3, 1.0, -0.4, 0.2};
    auto G = make_field({N, size, 1e-6, 0, 0},
                        samples(N, [&](int a, int b) { return f(a - c, b - c); }));
    auto g = interpolate({size, double(N), 0, 0, 90, 1}, G.get());
    ASSERT_FALSE(g.raised);
    const auto gre = host::real_part(g[0]);
    // (the truncated pi turns the outermost samples a hair past the edge: interior only)
    for (int i = 1; i < N - 1; ++i)
        for (int j = 1; j < N - 1; ++j)
            EXPECT_NEAR(gre[static_cast<std::size_t>(i) * N + j], f(j - c, -(i - c)), 1e-8)
                << i << "," << j;
}

TEST(RVInterpol, ShiftByOneNewSpacingMovesOneSampleAlongTheOuterIndex) {
    const int N = 12;
    const double size = 1.0;
    auto F = make_field({N, size, 1e-6, 0, 0}, samples(N, rough_re), samples(N, rough_im));
    for (double angle : {0.0, 30.0}) {
        const Call base{0.9, 10, 0.0, 0.02, angle, 1.1};
        const double h = base.new_size / base.new_number;
        Call shifted = base;
        shifted.x_shift = h;
        auto a = interpolate(base, F.get()), b = interpolate(shifted, F.get());
        ASSERT_FALSE(a.raised || b.raised);
        const auto are = host::real_part(a[0]), bre = host::real_part(b[0]);
        const auto aim = host::imag_part(a[0]), bim = host::imag_part(b[0]);
        const int Nn = 10;
        double moved = 0;
        for (int i = 1; i < Nn; ++i)
            for (int j = 0; j < Nn; ++j) {
                const std::size_t k = static_cast<std::size_t>(i) * Nn + j, km = k - Nn;
                EXPECT_NEAR(bre[k], are[km], 1e-12) << angle << ":" << i << "," << j;
                EXPECT_NEAR(bim[k], aim[km], 1e-12) << angle << ":" << i << "," << j;
                moved += std::fabs(are[k] - are[km]);
            }
        EXPECT_GT(moved, 1.0);  // the two results do differ unshifted
    }
}

TEST(RVInterpol, BilinearValuesMatchTheDirectFormula) {
    const Call cases[] = {
        {1.0, 11, 0.013, -0.021, 17.0, 1.3},  // everything at once
        {3.0, 16, 0.0, 0.0, 0.0, 1.0},        // a new grid larger than the old: 0 outside
        {0.37, 7, -0.05, 0.08, -123.0, 0.7},  // a smaller, odd new grid
        {1.0, 9, 0.0, 0.0, 44.0, -2.0},       // (at 45 degrees points fall within 1e-6 c of a side)
    };
    for (const Call& c : cases) {
        SCOPED_TRACE(c.new_number);
        expect_direct(c, 8, 1.0, rough_re, rough_im, 1e-12);
    }
}

TEST(RVInterpol, LargerGridIsZeroOutsideTheOldSpan) {
    const int N = 8;
    auto F = make_field({N, 1.0, 1e-6, 0, 0}, std::vector<double>(64, 2.0));
    auto out = interpolate({4.0, 17, 0, 0, 0, 1}, F.get());
    ASSERT_FALSE(out.raised);
    const auto ore = host::real_part(out[0]);
    // new spacing 4/17, old span [-1/2, 3/8]: new indices i - 8 in [-2.125, 1.59]: i = 6 .. 9
    for (int i = 0; i < 17; ++i)
        for (int j = 0; j < 17; ++j) {
            const bool in = i >= 6 && i <= 9 && j >= 6 && j <= 9;
            EXPECT_NEAR(ore[static_cast<std::size_t>(i) * 17 + j], in ? 2.0 : 0.0, 1e-14)
                << i << "," << j;
        }
}

// Probes on the first and the last old sample, a rounding step inside them, and a hair outside:
// the first two take the edge sample (the last one from the last cell, whose corner reads stay
// inside the array), the last gives 0.
TEST(RVInterpol, PointsOnTheGridEdgeTakeTheEdgeSample) {
    for (int N : {5, 6, 7, 8, 9, 10, 11, 13, 24, 33, 100}) {
        for (double size : {1.0, 0.3, 7e-3, 1.1e-4, 0.9}) {
            const double r = size / N;
            const double first = -(N / 2) * r, last = (N - 1 - N / 2) * r;
            const auto re = samples(N, [](int a, int b) { return 100.0 * a + b; });
            auto F = make_field({N, size, 1e-6, 0, 0}, re);
            struct Probe {
                double x;
                int a;  // the old column it takes, -1: outside
            };
            const Probe probes[] = {
                {last, N - 1},
                {std::nextafter(last, 0.0), N - 1},
                {first, 0},
                {std::nextafter(first, 0.0), 0},
                {last + 1e-9 * r, -1},
                {first - 1e-9 * r, -1},
            };
            for (const Probe& p : probes) {
                SCOPED_TRACE(::testing::Message() << N << " " << size << " " << p.x);
                // new grid: 5 samples of spacing r, the centre one (i = 2) on the probe
                auto out = interpolate({5 * r, 5, -p.x, 0, 0, 1}, F.get());
                ASSERT_FALSE(out.raised) << out.error;
                const auto ore = host::real_part(out[0]);
                for (int j = 1; j < 4; ++j) {
                    const double want =
                        p.a < 0 ? 0.0 : re[static_cast<std::size_t>(p.a) * N + N / 2 + j - 2];
                    EXPECT_NEAR(ore[2 * 5 + j], want, 1e-9) << j;
                }
                // both coordinates on the probe: the corner sample
                auto corner = interpolate({5 * r, 5, -p.x, -p.x, 0, 1}, F.get());
                ASSERT_FALSE(corner.raised) << corner.error;
                const double want = p.a < 0 ? 0.0 : re[static_cast<std::size_t>(p.a) * N + p.a];
                EXPECT_NEAR(host::real_part(corner[0])[2 * 5 + 2], want, 1e-9);
            }
        }
    }
}

TEST(RVInterpol, ParameterBlockAndRealStoredInput) {
    FieldSpec s{8, 2.0, 5e-7, -0.75, -1.5};
    auto F = host::make_real_field(s, std::vector<double>(64, 1.0));
    auto out = interpolate({3.5, 10.8, 0, 0, 10, 1}, F.get());
    ASSERT_FALSE(out.raised) << out.error;
    ASSERT_EQ(mxGetM(out[0]), 10u);
    ASSERT_EQ(mxGetN(out[0]), 11u);
    EXPECT_TRUE(mxIsComplex(out[0]));
    const auto p = host::field_params(out[0]);
    EXPECT_EQ(p.N, 10);
    EXPECT_EQ(p.size, 3.5);
    EXPECT_EQ(p.lambda, 5e-7);
    EXPECT_EQ(p.curvature, -0.75);
    EXPECT_EQ(p.fft_state, -1.0);
    const auto ore = host::real_part(out[0]), oim = host::imag_part(out[0]);
    for (std::size_t k = 100; k < 110; ++k) EXPECT_EQ(oim[k], 0.0);
    for (std::size_t k = 105; k < 110; ++k) EXPECT_EQ(ore[k], 0.0);
    for (std::size_t k = 0; k < 100; ++k) EXPECT_EQ(oim[k], 0.0);
    // the centre of the new grid lies inside the old one and sees the constant field
    EXPECT_NEAR(ore[5 * 10 + 5], 1.0, 1e-12);
}

TEST(RVInterpol, ZeroMagnificationGivesAZeroField) {
    auto F = make_field({8}, samples(8, rough_re), samples(8, rough_im));
    auto out = interpolate({1, 8, 0, 0, 0, 0}, F.get());
    ASSERT_FALSE(out.raised);
    const auto ore = host::real_part(out[0]), oim = host::imag_part(out[0]);
    for (std::size_t k = 0; k < 64; ++k) {
        EXPECT_EQ(ore[k], 0.0);
        EXPECT_EQ(oim[k], 0.0);
    }
}

TEST(RVInterpol, InputIsNotChanged) {
    const auto re = samples(8, rough_re), im = samples(8, rough_im);
    auto F = make_field({8, 1, 1, 0, 0}, re, im);
    const auto before_re = host::real_part(F.get()), before_im = host::imag_part(F.get());
    auto out = interpolate({0.5, 12, 0.1, 0, 33, 1.5}, F.get());
    ASSERT_FALSE(out.raised);
    EXPECT_EQ(host::real_part(F.get()), before_re);
    EXPECT_EQ(host::imag_part(F.get()), before_im);
}

TEST(RVInterpol, NewNumberBelowFiveIsRefused) {
    auto F = make_field({8});
    const long before = host::live_arrays();
    for (double n : {4.9, 4.0, 1.0, 0.0, -6.0, double(NAN)}) {
        auto out = interpolate({1, n, 0, 0, 0, 1}, F.get());
        EXPECT_EQ(out.error, "New grid dimension must be at least 5x5 points.") << n;
        EXPECT_EQ(out[0], nullptr);
    }
    EXPECT_EQ(host::live_arrays(), before);
    auto five = interpolate({1, 5.5, 0, 0, 0, 1}, F.get());
    ASSERT_FALSE(five.raised) << five.error;
    EXPECT_EQ(mxGetM(five[0]), 5u);
    EXPECT_EQ(mxGetN(five[0]), 6u);
    EXPECT_EQ(host::field_params(five[0]).N, 5);
}

TEST(RVInterpol, NewNumberTooLargeForMemory) {
    // 1e10 truncates to the largest int; the output size overflows before anything is allocated
    auto F = make_field({8});
    const long before = host::live_arrays();
    auto out = interpolate({1, 1e10, 0, 0, 0, 1}, F.get());
    EXPECT_EQ(out.error, "Not enough memory.");
    EXPECT_EQ(out[0], nullptr);
    EXPECT_EQ(host::live_arrays(), before);
}

// The counts, the banner and the kinds of scalar and field are the shared frame's.
INSTANTIATE_TEST_SUITE_P(Resampling, CommandFrame, ::testing::Values("RVInterpol"), command_name);

TEST(RVInterpol, FrameOrderAndMessages) {
    auto F = make_field({8});
    auto s = scalar(1);
    std::vector<const mxArray*> args{s.get(), s.get(), s.get(), s.get(), s.get(), s.get(), F.get()};
    // field type before the new_number test, new_number test before the field shape
    auto not_field = host::int32_matrix(8, 9);
    auto four = scalar(4);
    auto a = args;
    a[1] = four.get();
    a[6] = not_field.get();
    EXPECT_EQ(call(RVInterpol, 1, a).error, "Input field is not a Rayvault field.");
    auto sparse = host::sparse_matrix(8, 9, {1.0}, true);
    a[6] = sparse.get();
    EXPECT_EQ(call(RVInterpol, 1, a).error, "Input field is not a Rayvault field.");
    auto badshape = host::complex_matrix(8, 8);
    a[6] = badshape.get();
    EXPECT_EQ(call(RVInterpol, 1, a).error, "New grid dimension must be at least 5x5 points.");
    auto eight = scalar(8);
    a[1] = eight.get();
    EXPECT_EQ(call(RVInterpol, 1, a).error, "Input field is not a Rayvault field.");
}

// ---- inv_squares on its own -------------------------------------------------------------------

TEST(InvSquares, InteriorWeightsAreBilinear) {
    // cell [2, 2.5] x [-1, -0.5]; values of g(x, y) = 3 + 2x - y + 0.5xy at the corners
    auto g = [](double x, double y) { return 3 + 2 * x - y + 0.5 * x * y; };
    const double x0 = 2, y0 = -1, c = 0.5;
    for (double x : {2.1, 2.25, 2.4999}) {
        for (double y : {-0.9, -0.7, -0.5001}) {
            double v = 0;
            ASSERT_EQ(inv_squares(x0, y0, c, g(x0, y0), g(x0 + c, y0), g(x0, y0 + c),
                                  g(x0 + c, y0 + c), x, y, v),
                      nullptr);
            EXPECT_NEAR(v, g(x, y), 1e-12) << x << "," << y;
        }
    }
}

TEST(InvSquares, SidesAndCornersUseTheLinearFormula) {
    // f00 = 1, f10 = 2, f01 = 4, f11 = 8 on the unit cell; a corner reproduces its value
    struct Case {
        double x, y, want;
    };
    const Case cases[] = {
        {0, 0, 1},         {1, 0, 2},          {0, 1, 4}, {1, 1, 8},  // corners
        {0, 0.25, 1.75},   {0.5, 0, 1.5},                             // left, bottom
        {1, 0.5, 5},       {0.25, 1, 5},                              // right, top
        {1e-7, 0.5, 2.5},  {0.5, 1 - 1e-7, 6},  // within the tolerance of a side
        {-5e-7, 0.5, 2.5},                      // just outside, still accepted
    };
    for (const Case& c : cases) {
        double v = -1;
        ASSERT_EQ(inv_squares(0, 0, 1, 1, 2, 4, 8, c.x, c.y, v), nullptr) << c.x << c.y;
        EXPECT_NEAR(v, c.want, 1e-6) << c.x << "," << c.y;
    }
}

TEST(InvSquares, OutsideTheToleranceIsOutOfRange) {
    for (auto p : std::vector<std::pair<double, double>>{
             {-2e-6, 0.5}, {1 + 2e-6, 0.5}, {0.5, -2e-6}, {0.5, 1 + 2e-6}, {3, 3}}) {
        double v = 42;
        EXPECT_EQ(inv_squares(0, 0, 1, 1, 2, 4, 8, p.first, p.second, v), kOutOfRangeMsg);
        EXPECT_EQ(v, 42);
    }
}

}  // namespace
}  // namespace rv
