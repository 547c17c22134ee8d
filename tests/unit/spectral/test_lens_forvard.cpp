// RVLensForvard and RVConvert: the scaled grid against a plain lens-and-propagate run, the
// geometry of the new coordinate system, and the focus cases.
#include <gtest/gtest.h>

#include <cmath>

#include "core/commands.hpp"
#include "tests/unit/spectral/spectral_test_util.hpp"

namespace rv {
namespace {

using host::call;
using host::FieldSpec;
using host::scalar;
using namespace testing_spectral;

const double kPi = 3.14159265358979323846;

struct Out {
    std::vector<cd> s;
    FieldSpec p;
    std::string error;
};

Out run(CommandFn fn, std::vector<const mxArray*> in) {
    auto r = call(fn, 1, in);
    Out o;
    o.error = r.error;
    if (!r.raised) {
        o.s = samples(r[0]);
        o.p = host::field_params(r[0]);
    }
    return o;
}

Out lens_forvard(double f, double z, const host::ArrayPtr& F) {
    auto ff = scalar(f), zz = scalar(z);
    return run(RVLensForvard, {ff.get(), zz.get(), F.get()});
}

// A thin lens exp(-i pi r^2 / (lambda f)) then RVForvard over z, on the same grid, against
// RVLensForvard(f, z) then RVConvert on the grid scaled by Cs = 1/2 (z = f/2): every LF sample
// at an even offset from the centre lies on a sample of the plain grid.
TEST(RVLensForvard, AgreesWithALensAndAPlainPropagation) {
    const int N = 256;
    const double size = 1.0, lambda = 1e-3, w0 = 0.12, f = 20.0, z = 10.0;
    auto in = gaussian(N, size, w0);
    auto F = field_of({N, size, lambda, 0, 0}, in);
    const double dx = size / N;
    std::vector<cd> lensed(in.size());
    for (int i = 0; i < N; ++i)
        for (int j = 0; j < N; ++j) {
            const double x = (i - N / 2) * dx, y = (j - N / 2) * dx;
            lensed[i * N + j] =
                in[i * N + j] * std::polar(1.0, -kPi * (x * x + y * y) / (lambda * f));
        }
    auto L = field_of({N, size, lambda, 0, 0}, lensed);
    auto zz = scalar(z);
    auto plain = run(RVForvard, {zz.get(), L.get()});
    ASSERT_EQ(plain.error, "");

    Out lf = lens_forvard(f, z, F);
    ASSERT_EQ(lf.error, "");
    EXPECT_NEAR(lf.p.size, 0.5, 1e-8);
    auto S = field_of(lf.p, lf.s);
    Out conv = run(RVConvert, {S.get()});
    ASSERT_EQ(conv.error, "");
    EXPECT_EQ(conv.p.curvature, 0.0);
    EXPECT_EQ(conv.p.size, lf.p.size);

    // The plain result carries the plane-wave phase exp(i k z); the spherical one does not.
    const cd plane = std::polar(1.0, 6.283185308 / lambda * z);
    double worst = 0, peak = 0;
    for (int u = -N / 4; u < N / 4; ++u)
        for (int v = -N / 4; v < N / 4; ++v) {
            const cd a = conv.s[(N / 2 + 2 * u) * N + (N / 2 + 2 * v)];
            const cd b = plain.s[(N / 2 + u) * N + (N / 2 + v)] / plane;
            worst = std::max(worst, std::abs(a - b));
            peak = std::max(peak, std::abs(b));
        }
    // On-axis amplitude of the Gaussian beam: |q1 / (q1 + z)|, q0 = i zR at the lens,
    // 1/q1 = 1/q0 - 1/f.
    const double zR = kPi * w0 * w0 / lambda;
    const cd q1 = 1.0 / (1.0 / cd(0, zR) - 1.0 / f);
    EXPECT_NEAR(peak, std::abs(q1 / (q1 + z)), 1e-6);
    EXPECT_LT(worst / peak, 1e-4);
}

TEST(RVLensForvard, GeometryOfTheNewCoordinateSystem) {
    const int N = 16;
    const double size = 2e-3, lambda = 5e-7;
    auto in = gaussian(N, size, 4e-4);
    const double flatR = 10000000 * size * size / lambda;  // the radius given to a flat field
    struct Case {
        double curvature, f, z;
        double expect_curvature;  // 1/(f1 - z), f1 from 1/f1 = 1/f + 1/R
        double expect_scale;      // (f1 - z) / f1
    };
    auto make = [&](double g, double f, double z) {
        const double invf1 = 1 / f + (g == 0 ? 1 / flatR : g);
        const double f1 = 1 / invf1;
        return Case{g, f, z, 1 / (f1 - z), (f1 - z) / f1};
    };
    const Case cases[] = {make(0, 0.5, 0),   make(0, 0.5, 0.2),  make(0.8, 0.5, 0.1),
                          make(0, 0.5, 0.9), make(0, 0.5, -0.3), make(-2.0, -1.0, 0.05)};
    for (const Case& c : cases) {
        auto F = field_of({N, size, lambda, c.curvature, -1.5}, in);
        Out o = lens_forvard(c.f, c.z, F);
        ASSERT_EQ(o.error, "");
        EXPECT_NEAR(o.p.curvature, c.expect_curvature, 1e-12 * std::fabs(c.expect_curvature));
        EXPECT_NEAR(o.p.size, size * c.expect_scale, 1e-12 * size);
        EXPECT_EQ(o.p.lambda, lambda);
        EXPECT_EQ(o.p.fft_state, -1.0);
        // power is conserved on the scaled grid: sum |u|^2 * (size Cs)^2 stays
        double pin = 0, pout = 0;
        for (std::size_t k = 0; k < in.size(); ++k) {
            pin += std::norm(in[k]);
            pout += std::norm(o.s[k]);
        }
        EXPECT_NEAR(pout * c.expect_scale * c.expect_scale / pin, 1.0, 1e-9);
    }
    // z = 0: the samples stay (up to rounding), the grid keeps its size
    auto F = field_of({N, size, lambda, 0, 0}, in);
    Out o = lens_forvard(0.5, 0, F);
    EXPECT_LT(max_diff(o.s, in), 1e-14);
    EXPECT_EQ(o.p.size, size);
}

TEST(RVLensForvard, BehindTheFocusTheImageIsInvertedAndNegated) {
    // An asymmetric input: a Gaussian off the centre. Behind the focus (z > f1) the grid scale
    // is negative, so the image is inverted in storage order and every sample changes sign;
    // propagating with the same geometry on both sides of the focus must give mirror images.
    const int N = 32;
    const double size = 1.0, lambda = 1e-3;
    std::vector<cd> in(N * N);
    for (int i = 0; i < N; ++i)
        for (int j = 0; j < N; ++j) {
            const double x = (i - N / 2) / double(N) - 0.1, y = (j - N / 2) / double(N);
            in[i * N + j] = std::exp(-(x * x + 2 * y * y) / 0.01);
        }
    auto F = field_of({N, size, lambda, 0, 0}, in);
    // z1 = z / Cs; choose z so that Cs = -1 (z = 2 f1): z1 = -z, a propagation backwards
    const double f = 1.0;
    const double flatR = 10000000 * size * size / lambda;
    const double f1 = 1 / (1 / f + 1 / flatR);
    Out o = lens_forvard(f, 2 * f1, F);
    ASSERT_EQ(o.error, "");
    EXPECT_NEAR(o.p.size, -size, 1e-12);
    // The same as a plain propagation over -2 f1 without the plane-wave phase, reversed and
    // negated.
    auto zz = scalar(-2 * f1);
    Out plain = run(RVForvard, {zz.get(), F.get()});
    const cd plane = std::polar(1.0, 6.283185308 / lambda * 2 * f1);
    double worst = 0;
    for (int k = 0; k < N * N; ++k)
        worst = std::max(worst, std::abs(o.s[N * N - 1 - k] - (-plain.s[k] / plane)));
    EXPECT_LT(worst, 1e-9);
}

TEST(RVLensForvard, TheFocusItselfAndAZeroFocalLengthAreRefused) {
    const int N = 16;
    auto F = field_of({N, 1.0, 1e-3, 0, 0}, gaussian(N, 1.0, 0.2));
    auto G = field_of({N, 1.0, 1e-3, 0.25, 0}, gaussian(N, 1.0, 0.2));
    const double flatR = 10000000 * 1.0 * 1.0 / 1e-3;
    const double f1 = (flatR * 2.0) / (flatR + 2.0);  // the effective focal length of f = 2
    struct Case {
        double f, z;
        const host::ArrayPtr* field;
        const char* error;
    };
    const Case cases[] = {
        {2.0, f1, &F, "Cannot propagate to the focus itself: z equals the effective focal length."},
        {-4.0, 0.0, &G, nullptr},  // f = -1/g: cancelled curvature, a finite flat radius
        {0.0, 1.0, &F, "The effective focal length is zero."},
        {0.0, 0.0, &F, "The effective focal length is zero."},
        {2.0, 1.0, &F, nullptr},
    };
    const long live = host::live_arrays();
    for (const Case& c : cases) {
        Out o = lens_forvard(c.f, c.z, *c.field);
        if (c.error) {
            EXPECT_EQ(o.error, c.error) << c.f << " " << c.z;
        } else {
            ASSERT_EQ(o.error, "");
            for (const cd& v : o.s) EXPECT_TRUE(std::isfinite(v.real()) && std::isfinite(v.imag()));
            EXPECT_TRUE(std::isfinite(o.p.size) && std::isfinite(o.p.curvature));
        }
    }
    EXPECT_EQ(host::live_arrays(), live);
    // f = -1/g: 1/f1 = 1/f + g = 0 is replaced by the flat radius, so the new curvature is tiny
    Out o = lens_forvard(-4.0, 0.0, G);
    EXPECT_NEAR(o.p.curvature, 1e-3 / 10000000, 1e-18);
}

TEST(RVConvert, SphericalPhaseAboutTheGridCentre) {
    for (int N : {16, 15}) {
        const double size = 4e-3, lambda = 8e-7, h = 2.5;
        std::vector<cd> in(N * N);
        for (int k = 0; k < N * N; ++k) in[k] = cd(std::cos(0.7 * k), std::sin(0.3 * k));
        auto F = field_of({N, size, lambda, h, 3.9}, in);
        Out o = run(RVConvert, {F.get()});
        ASSERT_EQ(o.error, "");
        EXPECT_EQ(o.p.curvature, 0.0);
        EXPECT_EQ(o.p.fft_state, 3.0);
        EXPECT_EQ(o.p.size, size);
        const double pi_used = 6.2831852 / 2;  // the toolbox's 2 pi here
        for (int i = 0; i < N; ++i)
            for (int j = 0; j < N; ++j) {
                const double x = (i - N / 2) * size / N, y = (j - N / 2) * size / N;
                // the converging front exp(-i k r^2 / (2 R)), R = 1/h, as a lens of focal
                // length R would write it
                const cd expected =
                    in[i * N + j] * std::polar(1.0, -pi_used * h * (x * x + y * y) / lambda);
                EXPECT_LT(std::abs(o.s[i * N + j] - expected), 1e-12) << i << " " << j;
            }
        EXPECT_EQ(o.s[(N / 2) * N + N / 2], in[(N / 2) * N + N / 2]);
        EXPECT_EQ(host::field_params(F.get()).curvature, h);  // the input keeps its curvature
    }
}

TEST(RVConvert, FlatFieldIsCopiedAndConvertingTwiceChangesNothing) {
    const int N = 8;
    std::vector<cd> in(N * N);
    for (int k = 0; k < N * N; ++k) in[k] = cd(k, -k);
    for (double zero : {0.0, -0.0}) {
        auto F = field_of({N, 1, 1, zero, -1.5}, in);
        Out o = run(RVConvert, {F.get()});
        EXPECT_EQ(o.s, in);
        EXPECT_EQ(o.p.fft_state, -1.0);
    }
    auto G = field_of({N, 1, 1e-3, 4.0, 0}, in);
    Out once = run(RVConvert, {G.get()});
    auto H = field_of(once.p, once.s);
    Out twice = run(RVConvert, {H.get()});
    EXPECT_EQ(twice.s, once.s);
    // NaN curvature is "spherical": the phase is NaN everywhere
    auto Nn = field_of({N, 1, 1e-3, NAN, 0}, in);
    Out nan = run(RVConvert, {Nn.get()});
    EXPECT_TRUE(std::isnan(nan.s[1].real()));
    EXPECT_EQ(nan.p.curvature, 0.0);
}

}  // namespace
}  // namespace rv
