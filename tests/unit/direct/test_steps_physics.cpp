// RVSteps against analytic beam optics: the phase of a uniform medium, free diffraction, the
// period of a parabolic index profile, a uniform absorbing medium and the absorbing edge layers.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

#include "test_steps_support.hpp"

namespace rv {
namespace {

using steps_test::gaussian;
using steps_test::Grid;
using steps_test::moments;
using steps_test::propagate;
using steps_test::Samples;

constexpr double kPi = 3.14159265358979323846;

// A uniform index n adds the phase k (n - 1) z over the distance z = Nsteps dz and changes
// nothing else: against the same run in n = 1 every sample is turned by exactly that phase.
// n = 1.5 over 0.1 mm at 633 nm is 496.30 rad; the other rows take one step, a phase below
// pi (no 2 pi ambiguity) and an index below 1.
TEST(StepsPhysics, UniformMediumAddsThePhaseOfTheDistance) {
    struct Case {
        double n, z;
        int Nsteps;
    };
    const Case cases[] = {{1.5, 1e-4, 100}, {1.5, 1e-4, 1}, {1.002, 1e-4, 10}, {0.9, 5e-5, 7}};
    const Grid g{32, 1e-3, 633e-9};
    const Samples in = gaussian(g, 2e-4);
    const std::vector<double> vacuum(g.samples(), 1.0);
    for (const Case& c : cases) {
        const double dz = c.z / c.Nsteps;
        const Samples A = propagate(g, in, dz, c.Nsteps, vacuum, nullptr);
        const Samples B =
            propagate(g, in, dz, c.Nsteps, std::vector<double>(g.samples(), c.n), nullptr);
        const double phase = 2 * kPi / g.lambda * (c.n - 1.0) * c.z;
        const std::complex<double> turn = std::polar(1.0, phase);
        int compared = 0;
        for (std::size_t s = 0; s < g.samples(); ++s) {
            const std::complex<double> a(A.re[s], A.im[s]), b(B.re[s], B.im[s]);
            if (std::abs(a) < 1e-3) continue;
            EXPECT_NEAR(std::abs(b / a - turn), 0.0, 1e-6)
                << "n = " << c.n << ", Nsteps = " << c.Nsteps << ", k (n - 1) z = " << phase;
            ++compared;
        }
        EXPECT_GT(compared, 100);
    }
}

// In n = 1 a Gaussian waist w0 widens as w(z) = w0 sqrt(1 + (z/zR)^2), zR = pi w0^2/lambda,
// and a lossless medium keeps its power while the beam stays clear of the edge layers. The
// three-point second difference makes the beam spread by about (dx/w0)^2 less than that: with
// w0 = 12 samples the width falls short by 0.3 % at 2 zR.
TEST(StepsPhysics, GaussianBeamWidensAsInFreeSpace) {
    const Grid g{128, 1.0, 1e-3};
    const double w0 = 12 * g.spacing();
    const double zR = kPi * w0 * w0 / g.lambda;
    const Samples in = gaussian(g, w0);
    const double P0 = moments(g, in).power;
    const std::vector<double> n_re(g.samples(), 1.0);
    for (double z : {0.5 * zR, zR, 2.0 * zR}) {
        const int Nsteps = 100;
        const Samples out = propagate(g, in, z / Nsteps, Nsteps, n_re, nullptr);
        const auto m = moments(g, out);
        const double w = w0 * std::sqrt(1.0 + (z / zR) * (z / zR));
        EXPECT_NEAR(m.wx / w, 1.0, 0.005) << "z/zR = " << z / zR;
        EXPECT_NEAR(m.wy / w, 1.0, 0.005) << "z/zR = " << z / zR;
        EXPECT_NEAR(m.power / P0, 1.0, 1e-3) << "z/zR = " << z / zR;
        EXPECT_NEAR(m.xc, 0.0, 1e-3 * w0);
        EXPECT_NEAR(m.yc, 0.0, 1e-3 * w0);
    }
}

// In n = 1 - g^2 r^2/2 paraxial rays follow x(z) = x0 cos(g z): the pitch is 2 pi/g. A beam
// of the profile's own mode radius sqrt(2/(k g)), launched off axis, keeps its width while its
// centroid swings with that period; the pitch is read from the centroid's two axis crossings
// over seven eighths of a pitch, run in calls of a few steps like a script that records the
// beam on the way.
TEST(StepsPhysics, ParabolicIndexHasTheRayPitch) {
    const Grid g{128, 1.0, 1e-3};
    const double k = 2 * kPi / g.lambda;
    const double w_m = 12 * g.spacing();
    const double gg = 2.0 / (k * w_m * w_m);
    const double pitch = 2 * kPi / gg;
    const double x0 = w_m;
    std::vector<double> n_re(g.samples());
    for (int i = 0; i < g.N; ++i)
        for (int j = 0; j < g.N; ++j)
            n_re[static_cast<std::size_t>(i) * g.N + j] =
                1.0 - 0.5 * gg * gg * (g.x(i) * g.x(i) + g.x(j) * g.x(j));
    const int per_call = 4, calls = 24;
    const double dz = 0.875 * pitch / (per_call * calls);
    Samples E = gaussian(g, w_m, x0, 0.0);
    std::vector<double> z{0.0}, xc{moments(g, E).xc};
    for (int t = 1; t <= calls; ++t) {
        E = propagate(g, E, dz, per_call, n_re, nullptr);
        const auto m = moments(g, E);
        z.push_back(t * per_call * dz);
        xc.push_back(m.xc);
        EXPECT_NEAR(m.wx / w_m, 1.0, 0.03) << "z/pitch = " << z.back() / pitch;
        EXPECT_NEAR(m.wy / w_m, 1.0, 0.03) << "z/pitch = " << z.back() / pitch;
        EXPECT_NEAR(m.yc / x0, 0.0, 1e-3);
    }
    std::vector<double> crossings;
    for (std::size_t t = 0; t + 1 < xc.size(); ++t)
        if ((xc[t] > 0) != (xc[t + 1] > 0))
            crossings.push_back(z[t] - xc[t] * (z[t + 1] - z[t]) / (xc[t + 1] - xc[t]));
    ASSERT_EQ(crossings.size(), 2u);
    EXPECT_NEAR(2 * (crossings[1] - crossings[0]) / pitch, 1.0, 0.01);
    EXPECT_NEAR(crossings[0] / pitch, 0.25, 0.0025);
}

// The imaginary part of n enters each half step's diagonal as -k n_im against C = 2k/h, so a
// uniform n_im scales the amplitude by 1/(1 - n_im h/2) per half step: the power follows
// exp(n_im z), z in the grid's length unit, at every wavelength. A negative imaginary part
// absorbs, a positive one amplifies.
TEST(StepsPhysics, UniformImaginaryIndexScalesPowerExponentially) {
    const double z = 2.0;
    const int Nsteps = 40;
    for (double lambda : {1e-3, 2.5e-4}) {
        const Grid g{64, 1.0, lambda};
        const Samples in = gaussian(g, 0.08);
        const std::vector<double> n_re(g.samples(), 1.0);
        const double P_lossless =
            moments(g, propagate(g, in, z / Nsteps, Nsteps, n_re, nullptr)).power;
        for (double n_im : {-0.2, -0.05, 0.2}) {
            const std::vector<double> im(g.samples(), n_im);
            const double P = moments(g, propagate(g, in, z / Nsteps, Nsteps, n_re, &im)).power;
            EXPECT_NEAR(P / P_lossless / std::exp(n_im * z), 1.0, 5e-3)
                << "lambda = " << lambda << ", imag(n) = " << n_im;
        }
    }
}

// A beam launched inside any of the four edge layers is damped, while the same beam at the
// centre keeps its power.
TEST(StepsPhysics, EdgeLayersAbsorb) {
    const Grid g{64, 1.0, 1e-3};
    const std::vector<double> n_re(g.samples(), 1.0);
    const double w = 0.04, edge = 0.46;
    struct Place {
        double x, y;
    };
    const Place places[] = {{-edge, 0}, {edge, 0}, {0, -edge}, {0, edge}};
    for (const Place& pl : places) {
        const Samples in = gaussian(g, w, pl.x, pl.y);
        const double P0 = moments(g, in).power;
        const double P = moments(g, propagate(g, in, 0.05, 20, n_re, nullptr)).power;
        EXPECT_LT(P / P0, 0.4) << pl.x << ", " << pl.y;
    }
    const Samples centred = gaussian(g, w);
    const double P0 = moments(g, centred).power;
    EXPECT_NEAR(moments(g, propagate(g, centred, 0.05, 20, n_re, nullptr)).power / P0, 1.0, 1e-3);
}

}  // namespace
}  // namespace rv
