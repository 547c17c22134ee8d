// RVLensForvard and RVConvert: off-axis beams against a plain lens-and-propagate run and the
// geometric image, the centre of the mirrored image, the geometry of the new coordinate system,
// and the focus cases.
#include <gtest/gtest.h>

#include <cmath>

#include "commands/commands.hpp"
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

// Intensity centroid in the field's own coordinates, x = (i - N div 2) size / N with the stored
// size, and likewise y along j.
struct Centroid {
    double x, y;
};
Centroid centroid(const std::vector<cd>& s, int N, double size) {
    double sum = 0, sx = 0, sy = 0;
    for (int i = 0; i < N; ++i)
        for (int j = 0; j < N; ++j) {
            const double I = std::norm(s[static_cast<std::size_t>(i) * N + j]);
            sum += I;
            sx += I * (i - N / 2);
            sy += I * (j - N / 2);
        }
    return {sx / sum * size / N, sy / sum * size / N};
}

// A Gaussian of 1/e^2 intensity radius w0 about (x0, y0).
std::vector<cd> offset_gaussian(int N, double size, double w0, double x0, double y0) {
    std::vector<cd> s(static_cast<std::size_t>(N) * N);
    const double dx = size / N;
    for (int i = 0; i < N; ++i)
        for (int j = 0; j < N; ++j) {
            const double x = (i - N / 2) * dx - x0, y = (j - N / 2) * dx - y0;
            s[static_cast<std::size_t>(i) * N + j] = std::exp(-(x * x + y * y) / (w0 * w0));
        }
    return s;
}

// An off-axis Gaussian through a lens of focal length f to the plane where the grid scale is
// Cs = (f1 - z) / f1: in front of the lens (z < 0), before the focus, and behind it (Cs < 0,
// for a converging and for a diverging lens, where z runs back through the virtual focus).
// Reference: a thin lens exp(-i pi r^2 / (lambda f)) and RVForvard over z on a grid of the
// same spacing and four times the side, which holds the beam at every plane. Geometry puts the
// beam's centroid on the ray parallel to the axis, x0 (1 - z/f): the image is inverted behind
// a focus and upright elsewhere, read with the stored size. With |Cs| = 2^n every sample of the
// smaller grid lies on one of the larger.
TEST(RVLensForvard, OffAxisBeamAgreesWithALensAndAPlainPropagation) {
    const int N = 128, M = 4 * N;
    const double size = 1.0, lambda = 6e-4, w0 = 0.06;
    const double x0 = 16 * size / N, y0 = 8 * size / N;  // (+16, +8) cells
    auto F = field_of({N, size, lambda, 0, 0}, offset_gaussian(N, size, w0, x0, y0));
    struct Case {
        double f, Cs;
    };
    const Case cases[] = {{10, 2}, {10, 0.5}, {10, -0.5}, {10, -1}, {10, -2}, {-10, -1}, {-10, 2}};
    for (const Case& c : cases) {
        const double flatR = 10000000 * size * size / lambda;
        const double f1 = 1 / (1 / c.f + 1 / flatR);
        const double z = f1 * (1 - c.Cs);
        Out lf = lens_forvard(c.f, z, F);
        ASSERT_EQ(lf.error, "");
        EXPECT_NEAR(lf.p.size, std::fabs(c.Cs) * size, 1e-12) << c.f << " " << c.Cs;
        EXPECT_NEAR(lf.p.curvature, 1 / (f1 - z), 1e-12);

        const Centroid lc = centroid(lf.s, N, lf.p.size);
        // the ray's height over its height at the lens; the command's f1 differs from f by
        // the flat radius, a few 1e-10 of the image height here
        const double geo = 1 - z / c.f;
        EXPECT_NEAR(lc.x, x0 * geo, 1e-8 * size) << c.f << " " << c.Cs;
        EXPECT_NEAR(lc.y, y0 * geo, 1e-8 * size) << c.f << " " << c.Cs;

        std::vector<cd> lensed = offset_gaussian(M, M * size / N, w0, x0, y0);
        const double dx = size / N;
        for (int i = 0; i < M; ++i)
            for (int j = 0; j < M; ++j) {
                const double x = (i - M / 2) * dx, y = (j - M / 2) * dx;
                lensed[static_cast<std::size_t>(i) * M + j] *=
                    std::polar(1.0, -kPi * (x * x + y * y) / (lambda * c.f));
            }
        auto L = field_of({M, M * size / N, lambda, 0, 0}, lensed);
        auto zz = scalar(z);
        Out plain = run(RVForvard, {zz.get(), L.get()});
        ASSERT_EQ(plain.error, "");
        const Centroid pc = centroid(plain.s, M, M * size / N);
        EXPECT_NEAR(pc.x, x0 * geo, 1e-10 * size) << c.f << " " << c.Cs;
        EXPECT_NEAR(pc.y, y0 * geo, 1e-10 * size) << c.f << " " << c.Cs;

        // Sample by sample after RVConvert, times the plane-wave phase exp(i k z) that
        // RVLensForvard leaves out: the spherical sample at offset a lies at a |Cs| spacings of
        // the plain grid.
        const cd plane_wave = std::polar(1.0, 6.283185308 / lambda * z);
        auto S = field_of(lf.p, lf.s);
        Out conv = run(RVConvert, {S.get()});
        ASSERT_EQ(conv.error, "");
        const int step_lf = std::fabs(c.Cs) < 1 ? static_cast<int>(1 / std::fabs(c.Cs)) : 1;
        const int step_plain = std::fabs(c.Cs) < 1 ? 1 : static_cast<int>(std::fabs(c.Cs));
        double worst = 0, peak = 0;
        for (int u = -N / 4; u < N / 4; ++u)
            for (int v = -N / 4; v < N / 4; ++v) {
                const cd a = conv.s[static_cast<std::size_t>(N / 2 + step_lf * u) * N +
                                    (N / 2 + step_lf * v)] *
                             plane_wave;
                const cd b = plain.s[static_cast<std::size_t>(M / 2 + step_plain * u) * M +
                                     (M / 2 + step_plain * v)];
                worst = std::max(worst, std::abs(a - b));
                peak = std::max(peak, std::abs(b));
            }
        EXPECT_LT(worst / peak, 5e-5) << c.f << " " << c.Cs;
    }
}

// Behind a focus the image is mirrored about the centre sample N div 2, the point about which
// RVConvert lays the spherical phase: a beam on the axis stays on it, for even and odd N.
TEST(RVLensForvard, OnAxisBeamStaysOnTheCentreSampleBehindTheFocus) {
    for (int N : {64, 63}) {
        // a beam that stays far inside the grid in the equivalent propagation (|z1| <= 60)
        const double size = 1.0, lambda = 2.5e-4, f = 20;
        auto F = field_of({N, size, lambda, 0, 0}, gaussian(N, size, 0.1));
        for (double z : {30.0, 45.0, 100.0}) {
            Out o = lens_forvard(f, z, F);
            ASSERT_EQ(o.error, "");
            EXPECT_GT(o.p.size, 0);
            const Centroid c = centroid(o.s, N, o.p.size);
            EXPECT_NEAR(c.x, 0, 1e-12 * size) << N << " " << z;
            EXPECT_NEAR(c.y, 0, 1e-12 * size) << N << " " << z;
            std::size_t best = 0;
            for (std::size_t k = 0; k < o.s.size(); ++k)
                if (std::abs(o.s[k]) > std::abs(o.s[best])) best = k;
            EXPECT_EQ(best, static_cast<std::size_t>(N / 2) * N + N / 2) << N << " " << z;
        }
    }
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
        EXPECT_NEAR(o.p.size, size * std::fabs(c.expect_scale), 1e-12 * size);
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
