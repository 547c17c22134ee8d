// The phase elements through the local host: frame, parameter block and the phases.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

#include "commands/phase/phase.hpp"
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

INSTANTIATE_TEST_SUITE_P(Phase, CommandFrame,
                         ::testing::Values("RVLens", "RVTilt", "RVAxicon", "RVZernike"),
                         command_name);
// RVLens and RVAxicon refuse fields in spherical coordinates.
INSTANTIATE_TEST_SUITE_P(Phase, CarriedBlock,
                         ::testing::Values(BlockCase{"RVLens", false}, BlockCase{"RVTilt", true},
                                           BlockCase{"RVAxicon", false},
                                           BlockCase{"RVZernike", true}),
                         block_name);

// ---- helpers ---------------------------------------------------------------------------------
using cd = std::complex<double>;

struct Samples {
    std::vector<cd> v;
    int N;
    cd at(int i, int j) const { return v[static_cast<std::size_t>(i) * N + j]; }
};

Samples samples_of(const mxArray* a, int N) {
    const auto re = host::real_part(a), im = host::imag_part(a);
    Samples s{{}, N};
    for (int k = 0; k < N * N; ++k) s.v.emplace_back(re[k], im[k]);
    return s;
}

// The phase factor that the element multiplied sample (i, j) by.
cd factor(const Samples& in, const Samples& out, int i, int j) {
    return out.at(i, j) / in.at(i, j);
}

// Grid position as an independent long-double expression: (i - N div 2) * size / N.
double pos(int i, int N, double size) {
    return static_cast<double>(static_cast<long double>(i - N / 2) * (size / N));
}

host::ArrayPtr test_field(int N, double size, double lambda, double curvature = 0) {
    return make_field({N, size, lambda, curvature, 0}, testing::test_re(N), testing::test_im(N));
}

// ---- RVLens ----------------------------------------------------------------------------------
// The thin-lens factor exp(-i k r^2 / (2 f)), with the wave number formed from 6.2831852.
TEST(RVLens, QuadraticPhaseAboutTheShiftedCentre) {
    const int N = 16;
    const double size = 4e-3, lambda = 500e-9, f = 0.05, xs = 2.5e-4, ys = -5e-4;
    auto F = test_field(N, size, lambda);
    auto a = scalar(f), b = scalar(xs), c = scalar(ys);
    auto r = call(RVLens, 1, {a.get(), b.get(), c.get(), F.get()});
    ASSERT_FALSE(r.raised) << r.error;
    const auto in = samples_of(F.get(), N), out = samples_of(r[0], N);
    const double k = 6.2831852 / lambda;
    double worst = 0;
    for (int i = 0; i < N; ++i)
        for (int j = 0; j < N; ++j) {
            const double dx = pos(i, N, size) - xs, dy = pos(j, N, size) - ys;
            const double phi = -k * (dx * dx + dy * dy) / (2 * f);
            worst = std::max(worst, std::abs(factor(in, out, i, j) - std::polar(1.0, phi)));
        }
    // Phases reach ~1e2 rad; 2*pi instead of 6.2831852 would be off by ~2e-6.
    EXPECT_LT(worst, 1e-9);
}

TEST(RVLens, CentreUntouchedAndOppositeFocalLengthUndoes) {
    const int N = 8;
    auto F = test_field(N, 1e-3, 633e-9);
    auto f = scalar(0.2), mf = scalar(-0.2), z = scalar(0);
    auto r1 = call(RVLens, 1, {f.get(), z.get(), z.get(), F.get()});
    ASSERT_FALSE(r1.raised);
    const auto in = samples_of(F.get(), N), once = samples_of(r1[0], N);
    EXPECT_EQ(once.at(N / 2, N / 2), in.at(N / 2, N / 2));
    EXPECT_GT(std::abs(once.at(0, 0) - in.at(0, 0)), 1e-3);
    auto r2 = call(RVLens, 1, {mf.get(), z.get(), z.get(), r1[0]});
    ASSERT_FALSE(r2.raised);
    const auto twice = samples_of(r2[0], N);
    for (int k = 0; k < N * N; ++k) EXPECT_NEAR(std::abs(twice.v[k] - in.v[k]), 0.0, 1e-12);
}

TEST(PhaseElements, SphericalFieldsRefusedByLensAndAxicon) {
    for (double curvature : {0.5, -1e-12, std::nan("")}) {
        auto F = test_field(8, 1e-3, 633e-9, curvature);
        auto s = scalar(0.1), z = scalar(0);
        const long live = host::live_arrays();
        auto lens = call(RVLens, 1, {s.get(), z.get(), z.get(), F.get()});
        EXPECT_EQ(lens.error, "No spherical coordinates allowed. Use RVConvert first");
        EXPECT_EQ(lens[0], nullptr);
        auto ax = call(RVAxicon, 1, {s.get(), s.get(), z.get(), z.get(), F.get()});
        EXPECT_EQ(ax.error, "No spherical coordinates allowed. Use RVConvert first");
        EXPECT_EQ(ax[0], nullptr);
        EXPECT_EQ(host::live_arrays(), live);
        // The checks of the frame come first.
        auto c = host::complex_matrix(1, 1, {1}, {1});
        EXPECT_EQ(call(RVLens, 1, {s.get(), c.get(), z.get(), F.get()}).error,
                  "Input must be real scalar.");
    }
}

// ---- RVTilt ----------------------------------------------------------------------------------
TEST(RVTilt, LinearRampWithItsOwnTwoPi) {
    const int N = 16;
    const double size = 0.02, lambda = 1e-6, tx = 3e-3, ty = -1.25e-3;
    auto F = test_field(N, size, lambda, 0.75);
    auto a = scalar(tx), b = scalar(ty);
    auto r = call(RVTilt, 1, {a.get(), b.get(), F.get()});
    ASSERT_FALSE(r.raised) << r.error;
    const auto in = samples_of(F.get(), N), out = samples_of(r[0], N);
    double worst = 0;
    for (int i = 0; i < N; ++i)
        for (int j = 0; j < N; ++j) {
            const double phi =
                -6.283185308 / lambda * (tx * pos(i, N, size) + ty * pos(j, N, size));
            worst = std::max(worst, std::abs(factor(in, out, i, j) - std::polar(1.0, phi)));
        }
    // Phases reach ~3e2 rad; the lens's 6.2831852 would be off by ~3e-5.
    EXPECT_LT(worst, 1e-9);
    EXPECT_EQ(host::field_params(r[0]).curvature, 0.75);
}

TEST(RVTilt, ZeroAnglesKeepSamplesAndTxActsAlongTheOuterIndexOnly) {
    const int N = 8;
    auto F = test_field(N, 1e-3, 633e-9);
    auto z = scalar(0), t = scalar(2e-4);
    auto r0 = call(RVTilt, 1, {z.get(), z.get(), F.get()});
    ASSERT_FALSE(r0.raised);
    EXPECT_EQ(host::real_part(r0[0]), host::real_part(F.get()));
    EXPECT_EQ(host::imag_part(r0[0]), host::imag_part(F.get()));

    auto r = call(RVTilt, 1, {t.get(), z.get(), F.get()});
    const auto in = samples_of(F.get(), N), out = samples_of(r[0], N);
    for (int i = 0; i < N; ++i)
        for (int j = 1; j < N; ++j)
            EXPECT_NEAR(std::abs(factor(in, out, i, j) - factor(in, out, i, 0)), 0, 1e-13);
    EXPECT_GT(std::abs(factor(in, out, 1, 0) - factor(in, out, 0, 0)), 1e-2);
}

// ---- RVAxicon --------------------------------------------------------------------------------
// The deflection of a ray that runs along the axis inside a glass cone of top angle phi and
// index n1 and leaves through the cone face, by the vector form of Snell's law; positive
// towards the axis. The face normal on the +x side points out of the glass at phi/2 from the
// x axis.
double snell_deflection(double phi, double n1) {
    const double nx = std::cos(phi / 2), nz = std::sin(phi / 2);
    const double c = nz;  // cosine of incidence for the ray (0, 1)
    const double root = std::sqrt(1 - n1 * n1 * (1 - c * c));
    const double tx = (root - n1 * c) * nx, tz = n1 + (root - n1 * c) * nz;
    return -std::atan2(tx, tz);
}

// A cone exp(-i k theta r) about the shifted centre, with 2*pi as 6.2831852 and the pi/2 of
// theta = asin(n1*cos(phi/2)) + phi/2 - pi/2 as 1.5707963: phases of ~1e4 rad here, so a true
// pi in either place moves the factor by more than the tolerance.
TEST(RVAxicon, ConicalPhaseWithTheTruncatedConstants) {
    const int N = 16;
    const double size = 2e-3, lambda = 633e-9, phi = 3.0, n1 = 1.5, xs = -1e-4, ys = 2.5e-4;
    auto F = test_field(N, size, lambda);
    auto a = scalar(phi), b = scalar(n1), c = scalar(xs), d = scalar(ys);
    auto r = call(RVAxicon, 1, {a.get(), b.get(), c.get(), d.get(), F.get()});
    ASSERT_FALSE(r.raised) << r.error;
    const auto in = samples_of(F.get(), N), out = samples_of(r[0], N);
    const double theta = std::asin(n1 * std::cos(phi / 2)) + phi / 2 - 1.5707963;
    ASSERT_NEAR(theta, snell_deflection(phi, n1), 1e-7);
    double worst = 0;
    for (int i = 0; i < N; ++i)
        for (int j = 0; j < N; ++j) {
            const double dx = pos(i, N, size) - xs, dy = pos(j, N, size) - ys;
            const double ph = -6.2831852 / lambda * theta * std::hypot(dx, dy);
            worst = std::max(worst, std::abs(factor(in, out, i, j) - std::polar(1.0, ph)));
        }
    EXPECT_LT(worst, 1e-9);
}

// Far from the tip the phase falls by k*theta per unit of radius; theta measured from the
// phase steps between neighbouring samples is the Snell deflection of the cone face. The arcsine
// of the whole sum n1*cos(phi/2) + phi/2 - pi/2 (small-angle refraction) is 0.8 % short at
// 170 deg, 13 % at 140 deg and 30 % at 120 deg; a concave cone (phi > pi) spreads the beam.
TEST(RVAxicon, PhaseSlopeIsTheSnellDeflection) {
    const int N = 64;
    const double lambda = 633e-9, spacing = 0.4e-6, size = N * spacing;
    struct Case {
        double deg, n1;
    };
    const Case cases[] = {{170, 1.5}, {140, 1.5}, {120, 1.5}, {150, 1.8}, {200, 1.5}};
    for (const Case& c : cases) {
        const double phi = c.deg * M_PI / 180;
        auto F = test_field(N, size, lambda);
        auto a = scalar(phi), b = scalar(c.n1), z = scalar(0);
        auto r = call(RVAxicon, 1, {a.get(), b.get(), z.get(), z.get(), F.get()});
        ASSERT_FALSE(r.raised) << r.error;
        const auto in = samples_of(F.get(), N), out = samples_of(r[0], N);
        // Along y = 0 from 16 samples past the tip outwards, on both sides.
        double step = 0;
        int steps = 0;
        for (int i = N / 2 + 16; i < N - 1; ++i, ++steps)
            step += std::arg(factor(in, out, i + 1, N / 2) / factor(in, out, i, N / 2));
        for (int i = N / 2 - 16; i > 0; --i, ++steps)
            step += std::arg(factor(in, out, i - 1, N / 2) / factor(in, out, i, N / 2));
        const double theta = -(step / steps) / (2 * M_PI / lambda * spacing);
        // The truncated pi/2 moves theta by 3e-8.
        EXPECT_NEAR(theta, snell_deflection(phi, c.n1), 1e-7) << c.deg << " deg, n1 " << c.n1;
    }
}

TEST(RVAxicon, FlatPlateBarelyChangesTheField) {
    const int N = 8;
    auto F = test_field(N, 1e-3, 633e-9);
    auto pi = scalar(M_PI), n1 = scalar(1.5), z = scalar(0);
    // phi = pi: cos(pi/2) ~ 6e-17, theta is what is left of the truncated pi/2, ~3e-8.
    auto flat = call(RVAxicon, 1, {pi.get(), n1.get(), z.get(), z.get(), F.get()});
    ASSERT_FALSE(flat.raised);
    const auto in = samples_of(F.get(), N), out = samples_of(flat[0], N);
    for (int k = 0; k < N * N; ++k) EXPECT_NEAR(std::abs(out.v[k] - in.v[k]), 0, 1e-3);
}

// Where |n1*cos(phi/2)| > 1 the ray meets the cone face beyond the critical angle and no
// cone of light leaves: the command stops with its message and returns nothing. Exactly 1
// (grazing exit) is still a cone. The frame's checks and the coordinate check come first.
TEST(RVAxicon, TotalInternalReflectionRefused) {
    const char* kTir = "Total internal reflection in the axicon: |n1*cos(phi/2)| exceeds 1.";
    struct Case {
        double phi, n1;
        bool refused;
    };
    const Case cases[] = {
        {0.0, 2.0, true},                // the arcsine of the whole sum gave a number here
        {0.0, 3.0, true},                // and NaN samples here
        {M_PI / 2, 1.5, true},           // 1.5 cos(45 deg) = 1.06
        {100 * M_PI / 180, 1.5, false},  // 0.96
        {0.0, 1.0, false},               // grazing
        {4.0, 3.0, true},                // concave: 3 cos(2) = -1.25
        {4.0, 2.0, false},               // -0.83
    };
    const int N = 8;
    auto F = test_field(N, 1e-3, 633e-9);
    for (const Case& c : cases) {
        auto a = scalar(c.phi), b = scalar(c.n1), z = scalar(0);
        const long live = host::live_arrays();
        auto r = call(RVAxicon, 1, {a.get(), b.get(), z.get(), z.get(), F.get()});
        if (c.refused) {
            EXPECT_EQ(r.error, kTir) << c.phi << " " << c.n1;
            EXPECT_EQ(r[0], nullptr);
            EXPECT_EQ(r.printed, "");
        } else {
            ASSERT_FALSE(r.raised) << c.phi << " " << c.n1 << ": " << r.error;
            const auto re = host::real_part(r[0]);
            for (int k = 0; k < N * N; ++k) EXPECT_TRUE(std::isfinite(re[k])) << k;
            r.out.clear();
        }
        EXPECT_EQ(host::live_arrays(), live);
    }
    auto a = scalar(0.0), b = scalar(3.0), z = scalar(0);
    auto spherical = test_field(N, 1e-3, 633e-9, 0.5);
    EXPECT_EQ(call(RVAxicon, 1, {a.get(), b.get(), z.get(), z.get(), spherical.get()}).error,
              "No spherical coordinates allowed. Use RVConvert first");
    auto bad = host::complex_matrix(8, 8);
    EXPECT_EQ(call(RVAxicon, 1, {a.get(), b.get(), z.get(), z.get(), bad.get()}).error,
              "Input field is not a Rayvault field.");
    auto cplx = host::complex_matrix(1, 1, {3.0}, {1.0});
    EXPECT_EQ(call(RVAxicon, 1, {a.get(), cplx.get(), z.get(), z.get(), F.get()}).error,
              "Input must be real scalar.");
}

// ---- Zernike ---------------------------------------------------------------------------------
// Radial polynomials R_n^m as printed in the optics textbooks, coefficients of rho^0..rho^6.
struct Radial {
    int n, m;
    double c[7];
};
const Radial kRadialTable[] = {
    {0, 0, {1}},
    {1, 1, {0, 1}},
    {2, 0, {-1, 0, 2}},
    {2, 2, {0, 0, 1}},
    {3, 1, {0, -2, 0, 3}},
    {3, 3, {0, 0, 0, 1}},
    {4, 0, {1, 0, -6, 0, 6}},
    {4, 2, {0, 0, -3, 0, 4}},
    {4, 4, {0, 0, 0, 0, 1}},
    {5, 1, {0, 3, 0, -12, 0, 10}},
    {5, 3, {0, 0, 0, -4, 0, 5}},
    {5, 5, {0, 0, 0, 0, 0, 1}},
    {6, 0, {-1, 0, 12, 0, -30, 0, 20}},
    {6, 2, {0, 0, 6, 0, -20, 0, 15}},
    {6, 4, {0, 0, 0, 0, -5, 0, 6}},
    {6, 6, {0, 0, 0, 0, 0, 0, 1}},
};

double poly(const double* c, double x) {
    double v = 0;
    for (int p = 6; p >= 0; --p) v = v * x + c[p];
    return v;
}

TEST(ZernikeRoutine, RadialPolynomialsOfTheTextbookTable) {
    const double rhos[] = {0.0, 0.1, 0.3, 0.5, 0.7071, 0.9, 1.0, 1.2};
    for (const Radial& t : kRadialTable)
        for (double rho : rhos) {
            bool negative = false;
            // theta = pi/2 makes cos(0) and sin(m pi/2) simple; theta = 0 gives cos(m 0) = 1.
            const double z = ZernikeRoutine(t.n, -t.m, rho, 0.0, negative);
            EXPECT_NEAR(z, poly(t.c, rho), 1e-13) << t.n << "," << t.m << " at " << rho;
            EXPECT_FALSE(negative);
        }
}

struct Reference {
    int n, m;
    double rho, value, scale;
};
const Reference kHighOrders[] = {
#include "tests/unit/phase/zernike_reference.inc"
};

TEST(ZernikeRoutine, HighOrdersAgainstJacobiForm) {
    for (const Reference& t : kHighOrders) {
        bool negative = false;
        const double z = ZernikeRoutine(t.n, t.m == 0 ? 0 : -t.m, t.rho, 0.0, negative);
        EXPECT_NEAR(z, t.value, 1e-15 * t.scale + 1e-15) << t.n << "," << t.m << " at " << t.rho;
        EXPECT_FALSE(negative);
    }
}

// sin(m theta) for m > 0, cos(m theta) for m <= 0.
TEST(ZernikeRoutine, AngularConvention) {
    const double rho = 0.8, theta = 0.7;
    bool negative = false;
    for (const Radial& t : kRadialTable) {
        if (t.m == 0) continue;
        const double radial = poly(t.c, rho);
        EXPECT_NEAR(ZernikeRoutine(t.n, t.m, rho, theta, negative), radial * std::sin(t.m * theta),
                    1e-13);
        EXPECT_NEAR(ZernikeRoutine(t.n, -t.m, rho, theta, negative), radial * std::cos(t.m * theta),
                    1e-13);
    }
    EXPECT_FALSE(negative);
}

TEST(Factorial, ProductAndGuards) {
    bool negative = false;
    EXPECT_EQ(factorial(0, negative), 1.0);
    EXPECT_EQ(factorial(1, negative), 1.0);
    EXPECT_EQ(factorial(5, negative), 120.0);
    EXPECT_EQ(factorial(20, negative), 2432902008176640000.0);
    EXPECT_NEAR(factorial(170, negative) / 7.257415615307998967e306, 1.0, 1e-13);
    EXPECT_TRUE(std::isinf(factorial(171, negative)));
    EXPECT_TRUE(std::isinf(factorial(2000000000, negative)));
    EXPECT_FALSE(negative);
    EXPECT_EQ(factorial(-1, negative), 0.0);
    EXPECT_TRUE(negative);
    // The only orders whose sum reaches a negative factorial (they never pass the order check).
    bool reached = false;
    ZernikeRoutine(-1, 0, 0.5, 0.0, reached);
    EXPECT_TRUE(reached);
}

// Through the command: exp(i*A*Z) about the grid centre, rho = r/R.
struct ZernikeRun {
    host::ArrayPtr F;
    host::CallResult r;
};
ZernikeRun run_zernike(double n, double m, double R, double A, int N = 9, double size = 9.0) {
    ZernikeRun z{test_field(N, size, 1e-6), {}};
    auto a = scalar(n), b = scalar(m), c = scalar(R), d = scalar(A);
    z.r = call(RVZernike, 1, {a.get(), b.get(), c.get(), d.get(), z.F.get()});
    return z;
}

TEST(RVZernike, ConventionExamples) {
    const int N = 9;  // odd: symmetric grid with spacing 1
    const double R = 3.0, A = 0.7;
    struct Case {
        double n, m;
        double (*Z)(double x, double y);
    };
    const Case cases[] = {
        {0, 0, [](double, double) { return 1.0; }},
        {1, 1, [](double, double y) { return y / 3.0; }},   // tilt along the inner index
        {1, -1, [](double x, double) { return x / 3.0; }},  // tilt along the outer index
        {2, 0, [](double x, double y) { return 2 * (x * x + y * y) / 9.0 - 1; }},
        {2, 2, [](double x, double y) { return 2 * x * y / 9.0; }},
        {2, -2, [](double x, double y) { return (x * x - y * y) / 9.0; }},
        {1.9, 1.2, [](double, double y) { return y / 3.0; }},  // orders truncated
    };
    for (const Case& c : cases) {
        auto z = run_zernike(c.n, c.m, R, A);
        ASSERT_FALSE(z.r.raised) << c.n << "," << c.m << ": " << z.r.error;
        const auto in = samples_of(z.F.get(), N), out = samples_of(z.r[0], N);
        for (int i = 0; i < N; ++i)
            for (int j = 0; j < N; ++j) {
                const double x = i - N / 2, y = j - N / 2;
                EXPECT_NEAR(std::abs(factor(in, out, i, j) - std::polar(1.0, A * c.Z(x, y))), 0,
                            2e-9)  // the x = 0 angles are truncated
                    << c.n << "," << c.m << " at " << i << "," << j;
            }
    }
}

TEST(RVZernike, CentreValues) {
    // At rho = 0 only a constant term is left: (-1)^(n/2) for m = 0, nothing for m != 0.
    const int N = 8;
    const struct {
        int n, m;
        double Z;
    } cases[] = {{0, 0, 1}, {2, 0, -1}, {4, 0, 1}, {6, 0, -1}, {1, 1, 0}, {3, -1, 0}, {4, 2, 0}};
    for (const auto& c : cases) {
        auto z = run_zernike(c.n, c.m, 2.0, 0.9, N, 8.0);
        ASSERT_FALSE(z.r.raised);
        const auto in = samples_of(z.F.get(), N), out = samples_of(z.r[0], N);
        EXPECT_NEAR(std::abs(factor(in, out, N / 2, N / 2) - std::polar(1.0, 0.9 * c.Z)), 0, 1e-14)
            << c.n << "," << c.m;
    }
}

TEST(RVZernike, PhaseReachesAOnTheRadius) {
    // rho = 1 exactly at (x, y) = (0, +-R) and (+-R, 0): R_n^0(1) = 1.
    const int N = 8;
    for (int n : {2, 4, 6, 8}) {
        auto z = run_zernike(n, 0, 3.0, 1.1, N, 8.0);
        const auto in = samples_of(z.F.get(), N), out = samples_of(z.r[0], N);
        for (auto [i, j] : {std::pair{1, 4}, {7, 4}, {4, 1}, {4, 7}})
            EXPECT_NEAR(std::abs(factor(in, out, i, j) - std::polar(1.0, 1.1)), 0, 1e-13) << n;
    }
}

// On the column x = 0 the angle is 1.570796327 above and on the centre, 4.712388981 below:
// 3pi/2 with its last digits cut, where atan2 would give -pi/2.
TEST(RVZernike, AxisColumnAngles) {
    const int N = 8;
    const double R = 4.0, A = 4e8;  // a large A turns the truncation into a visible phase
    for (int m : {-1, 2, -3}) {
        auto z = run_zernike(std::abs(m), m, R, A, N, 8.0);
        ASSERT_FALSE(z.r.raised);
        const auto in = samples_of(z.F.get(), N), out = samples_of(z.r[0], N);
        for (int j = 0; j < N; ++j) {
            const double y = j - N / 2;
            if (y == 0) continue;
            const double theta = y > 0 ? 1.570796327 : 4.712388981;
            const double rho = std::abs(y) / R;
            const double ang = m > 0 ? std::sin(m * theta) : std::cos(m * theta);
            const double Z = std::pow(rho, std::abs(m)) * ang;
            const cd got = factor(in, out, N / 2, j);
            EXPECT_NEAR(std::abs(got - std::polar(1.0, A * Z)), 0, 1e-6) << m << " at " << j;
            // atan2's angle would give a clearly different factor here.
            const double ang2 =
                m > 0 ? std::sin(m * std::atan2(y, 0.0)) : std::cos(m * std::atan2(y, 0.0));
            const double Z2 = std::pow(rho, std::abs(m)) * ang2;
            if (y < 0) {
                EXPECT_GT(std::abs(got - std::polar(1.0, A * Z2)), 1e-2) << m;
            }
        }
    }
}

TEST(RVZernike, OrderChecks) {
    const struct {
        double n, m;
        const char* error;
    } cases[] = {
        {-1, 0, "first argument must be larger than zero"},
        {-0.5, 0, nullptr},  // truncates to n = 0
        {2, 1, "argument must be larger than zero"},
        {1, 3, "argument must be larger than zero"},
        {1, -3, "argument must be larger than zero"},
        {0, 2, "argument must be larger than zero"},
        {4, -4, nullptr},
        {3, -1, nullptr},
        {1, -1.5, nullptr},  // m = -1
        {2e9, -2e9, nullptr},
        {3e9, 3e9, nullptr},                               // both INT_MAX
        {3e9, -3e9, "argument must be larger than zero"},  // INT_MIN: |m| > n
    };
    for (const auto& c : cases) {
        auto z = run_zernike(c.n, c.m, 2.0, 1.0);
        if (c.error) {
            EXPECT_EQ(z.r.error, c.error) << c.n << "," << c.m;
            EXPECT_EQ(z.r[0], nullptr);
        } else {
            EXPECT_FALSE(z.r.raised) << c.n << "," << c.m << ": " << z.r.error;
        }
    }
    // The field is checked before the orders.
    auto bad = host::complex_matrix(8, 8);
    auto n = scalar(-1), m = scalar(0), R = scalar(1), A = scalar(1);
    EXPECT_EQ(call(RVZernike, 1, {n.get(), m.get(), R.get(), A.get(), bad.get()}).error,
              "Input field is not a Rayvault field.");
}

TEST(RVZernike, HugeOrdersEndQuickly) {
    // Far past the factorial range every sample is NaN; the call must still come back at once.
    auto z = run_zernike(1e9, 0, 2.0, 1.0);
    ASSERT_FALSE(z.r.raised);
    const auto re = host::real_part(z.r[0]);
    for (int k = 0; k < 81; ++k) EXPECT_TRUE(std::isnan(re[k])) << k;
    EXPECT_EQ(re[81 + 2], 9.0);
}

TEST(RVZernike, ZeroRadiusGivesNonFiniteSamples) {
    auto z = run_zernike(2, 0, 0.0, 1.0);
    ASSERT_FALSE(z.r.raised);
    const auto re = host::real_part(z.r[0]);
    for (int k = 0; k < 81; ++k) EXPECT_FALSE(std::isfinite(re[k])) << k;
}

}  // namespace
}  // namespace rv
