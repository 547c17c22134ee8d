// RVSteps against analytic beam optics: free diffraction, a parabolic index duct, a uniform
// absorbing medium and the absorbing edge layers.
#include <gtest/gtest.h>

#include <cmath>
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

// In n = 1 a Gaussian waist w0 widens as w(z) = w0 sqrt(1 + (z/zR)^2), zR = pi w0^2/lambda,
// and a lossless medium keeps its power while the beam stays clear of the edge layers.
TEST(StepsPhysics, GaussianBeamWidensAsInFreeSpace) {
    const Grid g{128, 1.0, 1e-3};
    const double w0 = 0.05;
    const double zR = kPi * w0 * w0 / g.lambda;
    const Samples in = gaussian(g, w0);
    const double P0 = moments(g, in).power;
    const std::vector<double> n_re(g.samples(), 1.0);
    for (double z : {0.5 * zR, zR, 2.0 * zR}) {
        const int Nsteps = 100;
        const Samples out = propagate(g, in, z / Nsteps, Nsteps, n_re, nullptr);
        const auto m = moments(g, out);
        const double w = w0 * std::sqrt(1.0 + (z / zR) * (z / zR));
        EXPECT_NEAR(m.wx / w, 1.0, 0.02) << "z/zR = " << z / zR;
        EXPECT_NEAR(m.wy / w, 1.0, 0.02) << "z/zR = " << z / zR;
        EXPECT_NEAR(m.power / P0, 1.0, 1e-3) << "z/zR = " << z / zR;
        EXPECT_NEAR(m.xc, 0.0, 1e-3 * w0);
        EXPECT_NEAR(m.yc, 0.0, 1e-3 * w0);
    }
}

// A parabolic duct n = 1 - g^2 r^2/2 guides rays as x(z) = x0 cos(g_eff z). The propagator
// applies the phase k (n - 1) at three eighths of its rate per unit length (a quarter and a
// half of k dz/2 in every step), so the duct acts with g_eff^2 = 0.375 g^2. A displaced beam
// of the matched width sqrt(2/(k g_eff)) crosses the axis after a quarter period and arrives
// at -x0 after half a period with its width unchanged.
TEST(StepsPhysics, ParabolicIndexRefocusesWithTheDuctPeriod) {
    const Grid g{256, 1.0, 2e-3};
    const double k = 2 * kPi / g.lambda;
    const double g_eff = 0.3;
    const double g2 = g_eff * g_eff / 0.375;
    const double w_m = std::sqrt(2.0 / (k * g_eff));
    const double x0 = 0.05;
    std::vector<double> n_re(g.samples());
    for (int i = 0; i < g.N; ++i)
        for (int j = 0; j < g.N; ++j)
            n_re[static_cast<std::size_t>(i) * g.N + j] =
                1.0 - 0.5 * g2 * (g.x(i) * g.x(i) + g.x(j) * g.x(j));
    const Samples in = gaussian(g, w_m, x0, 0.0);
    const double half_period = kPi / g_eff;
    const int half_steps = 100;
    const double dz = half_period / half_steps;

    const auto quarter = moments(g, propagate(g, in, dz, half_steps / 2, n_re, nullptr));
    EXPECT_NEAR(quarter.xc / x0, 0.0, 0.02);
    const auto half = moments(g, propagate(g, in, dz, half_steps, n_re, nullptr));
    EXPECT_NEAR(half.xc / x0, -1.0, 0.02);
    EXPECT_NEAR(half.yc / x0, 0.0, 1e-3);
    EXPECT_NEAR(half.wx / w_m, 1.0, 0.03);
    EXPECT_NEAR(half.wy / w_m, 1.0, 0.03);
}

// The imaginary part of n enters each half step's diagonal as -k n_im against C = 2k/h, so a
// uniform n_im scales the amplitude by 1/(1 - n_im h/2) per half step: the power follows
// exp(n_im z), z in the grid's length unit. A negative imaginary part absorbs, a positive one
// amplifies.
TEST(StepsPhysics, UniformImaginaryIndexScalesPowerExponentially) {
    const Grid g{64, 1.0, 1e-3};
    const Samples in = gaussian(g, 0.08);
    const std::vector<double> n_re(g.samples(), 1.0);
    const double z = 2.0;
    const int Nsteps = 40;
    const double P_lossless = moments(g, propagate(g, in, z / Nsteps, Nsteps, n_re, nullptr)).power;
    for (double n_im : {-0.2, -0.05, 0.2}) {
        const std::vector<double> im(g.samples(), n_im);
        const double P = moments(g, propagate(g, in, z / Nsteps, Nsteps, n_re, &im)).power;
        EXPECT_NEAR(P / P_lossless / std::exp(n_im * z), 1.0, 5e-3) << n_im;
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
