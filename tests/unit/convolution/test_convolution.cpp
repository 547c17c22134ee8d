// RVFresnel and RVLensFresnel through the local host: checks, parameter blocks, the FFT
// convolution against a direct sum (even and odd N), and beams with known analytic propagation.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <random>
#include <vector>

#include "core/commands.hpp"
#include "host/local/local_host.hpp"
#include "numerics/fresnel.hpp"

namespace rv {
namespace {

using cplx = std::complex<double>;
using host::ArrayPtr;
using host::call;
using host::FieldSpec;
using host::make_field;
using host::scalar;

const char kFresnelBanner[] =
    "*****************************************************\n\n\tRayvault for Matlab Optical "
    "Toolbox\n\n\tRVFresnel propagates the field a distance using the convolution "
    "method.\n\n\tUSAGE:\n\tFout = RVFresnel(z,Fin);\n\n\twith:\n\tz    = propagation "
    "distance\n\tFin  = input field\n\tFout = output field\n"
    "*****************************************************\n\n";
const char kLensBanner[] =
    "*****************************************************\n\n\tRayvault for Matlab Optical "
    "Toolbox\n\n\tRVLensFresnel propagates the field in spherical coordinates.\n\n\tUSAGE:\n\tFout "
    "= RVLensFresnel(f,z,Fin);\n\n\twith:\n\tf = the focal distance of the lens that determines "
    "the curvature of the coordinate system\n\tz = propagation distance\n\tFin  = input "
    "field\n\tFout = output field\n*****************************************************\n\n";
const char kZeroMsg[] = "Argument must be larger than zero.";
const char kLensZeroMsg[] = "2nd argument must be larger than zero.";
const char kFocusMsg[] = "Cannot propagate behind the focus in RVLensFresnel (use RVLensForvard).";

constexpr double kPi = 3.141592653589793;
constexpr double kTwoPiTruncated = 6.283185308;

host::CallResult fresnel(double z, const mxArray* F) {
    auto a = scalar(z);
    return call(RVFresnel, 1, {a.get(), F});
}

host::CallResult lens_fresnel(double f, double z, const mxArray* F) {
    auto a = scalar(f), b = scalar(z);
    return call(RVLensFresnel, 1, {a.get(), b.get(), F});
}

std::vector<double> random_values(std::size_t n, unsigned seed) {
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    std::vector<double> v(n);
    for (double& x : v) x = u(gen);
    return v;
}

std::vector<cplx> samples(const mxArray* F) {
    const auto re = host::real_part(F), im = host::imag_part(F);
    const std::size_t N = mxGetM(F);
    std::vector<cplx> s(N * N);
    for (std::size_t k = 0; k < N * N; ++k) s[k] = {re[k], im[k]};
    return s;
}

// The convolution written as a plain sum: Z(p, u) = sum E(i, j) K(p - i, u - j) with the cell
// integrals K(D, G) = -(i/2) f(D) f(G), D, G in -h .. h-1, each f from its own two edges, and
// the output the mean of Z over the four cells around each sample times exp(i k z).
std::vector<cplx> convolution_by_sum(const std::vector<cplx>& E, int N, double size, double lambda,
                                     double z) {
    const int h = N / 2;
    const double d = size / (N - 1.0);
    const double c = 2.0 * (std::sqrt(1.0 / ((lambda + lambda) * z)) * d);
    std::vector<cplx> f(2 * h);
    for (int D = -h; D < h; ++D) {
        double S0, C0, S1, C1;
        fresnl(c * D, &S0, &C0);
        fresnl(c * (D + 1), &S1, &C1);
        f[D + h] = {C1 - C0, S1 - S0};
    }
    auto K = [&](int D, int G) -> cplx {
        if (D < -h || D >= h || G < -h || G >= h) return 0.0;
        return cplx(0, -0.5) * f[D + h] * f[G + h];
    };
    auto Z = [&](int p, int u) {
        cplx acc = 0;
        for (int i = 0; i < N; ++i)
            for (int j = 0; j < N; ++j) acc += E[i * N + j] * K(p - i, u - j);
        return acc;
    };
    const double kz = kTwoPiTruncated / lambda * z;
    const cplx phase(std::cos(kz), std::sin(kz));
    std::vector<cplx> out(N * N);
    for (int r = 0; r < N; ++r)
        for (int t = 0; t < N; ++t)
            out[r * N + t] = phase * 0.25 * (Z(r, t) + Z(r - 1, t) + Z(r - 1, t - 1) + Z(r, t - 1));
    return out;
}

double max_abs(const std::vector<cplx>& v) {
    double m = 0;
    for (const cplx& x : v) m = std::max(m, std::abs(x));
    return m;
}

double max_diff(const std::vector<cplx>& a, const std::vector<cplx>& b) {
    double m = 0;
    for (std::size_t k = 0; k < a.size(); ++k) m = std::max(m, std::abs(a[k] - b[k]));
    return m;
}

// ---- checks ----------------------------------------------------------------------------------

TEST(RVFresnel, CountsBannerAndOrderOfChecks) {
    auto one = scalar(1), neg = scalar(-1), zero = scalar(0);
    auto cplx_z = host::complex_matrix(1, 1, {1}, {1});
    auto F = make_field({});
    auto text = host::char_array("no field");
    auto wrong_shape = host::complex_matrix(8, 8);

    auto none = call(RVFresnel, 1, {});
    EXPECT_FALSE(none.raised);
    EXPECT_EQ(none.printed, kFresnelBanner);
    auto three = call(RVFresnel, 1, {one.get(), one.get(), F.get()});
    EXPECT_EQ(three.error, "RVFresnel expects two input arguments");
    EXPECT_EQ(three.printed, kFresnelBanner);
    auto no_out = call(RVFresnel, 0, {one.get(), F.get()});
    EXPECT_EQ(no_out.error, "RVFresnel expects one output argument");
    EXPECT_EQ(no_out.printed, kFresnelBanner);

    struct Case {
        const mxArray* z;
        const mxArray* F;
        const char* error;
    };
    const Case cases[] = {
        {cplx_z.get(), text.get(), kRealScalarMsg},  // z first
        {neg.get(), text.get(), kNotFieldMsg},       // then the field's type
        {neg.get(), wrong_shape.get(), kZeroMsg},    // then z > 0
        {zero.get(), F.get(), kZeroMsg},
        {one.get(), wrong_shape.get(), kNotFieldMsg},  // then the field's shape
    };
    const long live = host::live_arrays();
    for (const Case& c : cases) {
        auto r = call(RVFresnel, 1, {c.z, c.F});
        EXPECT_EQ(r.error, c.error);
        EXPECT_EQ(r.printed, "");
        EXPECT_EQ(r[0], nullptr);
    }
    EXPECT_EQ(host::live_arrays(), live);
}

TEST(RVLensFresnel, CountsBannerAndOrderOfChecks) {
    auto one = scalar(1), neg = scalar(-1);
    auto cplx_s = host::complex_matrix(1, 1, {1}, {1});
    auto F = make_field({});
    auto text = host::char_array("no field");
    auto wrong_shape = host::complex_matrix(8, 8);

    auto none = call(RVLensFresnel, 1, {});
    EXPECT_FALSE(none.raised);
    EXPECT_EQ(none.printed, kLensBanner);
    auto two = call(RVLensFresnel, 1, {one.get(), F.get()});
    EXPECT_EQ(two.error, "expects three input arguments");
    auto no_out = call(RVLensFresnel, 2, {one.get(), one.get(), F.get()});
    EXPECT_EQ(no_out.error, "expects one output argument");
    EXPECT_EQ(no_out.printed, kLensBanner);

    struct Case {
        const mxArray* f;
        const mxArray* z;
        const mxArray* F;
        const char* error;
    };
    const Case cases[] = {
        {cplx_s.get(), neg.get(), text.get(), kRealScalarMsg},  // only f is a checked scalar
        {one.get(), neg.get(), text.get(), kNotFieldMsg},
        {one.get(), neg.get(), wrong_shape.get(), kLensZeroMsg},
        {one.get(), one.get(), wrong_shape.get(), kNotFieldMsg},
    };
    for (const Case& c : cases) {
        auto r = call(RVLensFresnel, 1, {c.f, c.z, c.F});
        EXPECT_EQ(r.error, c.error);
        EXPECT_EQ(r[0], nullptr);
    }

    // z is read as the first real value of whatever is passed.
    auto z_cplx = host::complex_matrix(1, 1, {0.5}, {3});
    auto z_vec = host::real_matrix(1, 2, {0.5, -7});
    auto f = scalar(4);
    auto ref = lens_fresnel(4, 0.5, F.get());
    ASSERT_FALSE(ref.raised) << ref.error;
    for (const mxArray* z : {z_cplx.get(), z_vec.get()}) {
        auto r = call(RVLensFresnel, 1, {f.get(), z, F.get()});
        ASSERT_FALSE(r.raised) << r.error;
        EXPECT_EQ(host::real_part(r[0]), host::real_part(ref[0]));
    }
}

TEST(RVFresnel, ParameterBlockAndCurvatureNotUsed) {
    FieldSpec spec;
    spec.N = 10;
    spec.size = 2e-3;
    spec.lambda = 633e-9;
    spec.fft_state = 3.75;
    const auto re = random_values(100, 1), im = random_values(100, 2);
    auto flat = make_field(spec, re, im);
    spec.curvature = -2.5;
    auto curved = make_field(spec, re, im);
    auto a = fresnel(0.2, flat.get()), b = fresnel(0.2, curved.get());
    ASSERT_FALSE(a.raised || b.raised);
    const auto pa = host::real_part(a[0]), pb = host::real_part(b[0]);
    const double block[] = {2e-3, 633e-9, 10, -2.5, 3};
    for (int k = 0; k < 5; ++k) EXPECT_EQ(pb[100 + k], block[k]) << k;
    for (int k = 0; k < 5; ++k) EXPECT_EQ(host::imag_part(b[0])[100 + k], 0.0) << k;
    EXPECT_EQ(pa[103], 0.0);
    for (int k = 0; k < 100; ++k) EXPECT_EQ(pa[k], pb[k]) << k;
}

// ---- the convolution ---------------------------------------------------------------------------

// Odd N reads and writes every sample at its own position, like even N.
TEST(RVFresnel, AgreesWithTheConvolutionWrittenAsASum) {
    struct Case {
        int N;
        double size, lambda, z;
        bool real_field;
    };
    const Case cases[] = {
        {8, 1e-3, 1e-6, 0.05, false},  {9, 1e-3, 1e-6, 0.05, false},
        {12, 2e-3, 633e-9, 0.3, true}, {11, 2e-3, 633e-9, 0.3, false},
        {7, 1e-3, 5e-7, 2.0, false},   {10, 5e-3, 1e-6, 1e-3, false},  // many zones per cell
    };
    unsigned seed = 20;
    for (const Case& c : cases) {
        FieldSpec spec;
        spec.N = c.N;
        spec.size = c.size;
        spec.lambda = c.lambda;
        const std::size_t NN = static_cast<std::size_t>(c.N) * c.N;
        const auto re = random_values(NN, ++seed);
        const auto im = c.real_field ? std::vector<double>(NN, 0.0) : random_values(NN, ++seed);
        ArrayPtr F = c.real_field ? host::make_real_field(spec, re) : make_field(spec, re, im);
        auto r = fresnel(c.z, F.get());
        ASSERT_FALSE(r.raised) << r.error;
        std::vector<cplx> E(NN);
        for (std::size_t k = 0; k < NN; ++k) E[k] = {re[k], im[k]};
        const auto want = convolution_by_sum(E, c.N, c.size, c.lambda, c.z);
        const auto got = samples(r[0]);
        EXPECT_GT(max_abs(want), 0.1) << c.N;
        EXPECT_LT(max_diff(got, want), 1e-13 * c.N * max_abs(want)) << "N = " << c.N;
    }
}

TEST(RVFresnel, ZeroFieldSingleSampleAndNaNDistance) {
    FieldSpec spec;
    spec.N = 16;
    spec.size = 1e-3;
    spec.lambda = 1e-6;
    auto zero = make_field(spec, std::vector<double>(256, 0.0));
    auto r0 = fresnel(0.1, zero.get());
    ASSERT_FALSE(r0.raised);
    for (const cplx& s : samples(r0[0])) EXPECT_EQ(s, cplx(0.0, 0.0));

    // One lit sample: the output is symmetric about it in both axes.
    for (int N : {16, 15}) {
        spec.N = N;
        const int i0 = 6, j0 = 7;
        std::vector<double> re(N * N, 0.0);
        re[i0 * N + j0] = 1.0;
        auto F = make_field(spec, re);
        auto r = fresnel(0.05, F.get());
        ASSERT_FALSE(r.raised);
        const auto s = samples(r[0]);
        const double peak = max_abs(s);
        for (int a = 1; a <= 5; ++a)
            for (int b = -5; b <= 5; ++b) {
                const cplx v = s[(i0 + a) * N + j0 + b];
                EXPECT_LT(std::abs(v - s[(i0 - a) * N + j0 + b]), 1e-13 * peak) << N;
                EXPECT_LT(std::abs(v - s[(i0 + b) * N + j0 + a]), 1e-13 * peak) << N;
            }
    }

    auto F = make_field(spec, random_values(225, 3));
    auto rn = fresnel(std::nan(""), F.get());
    ASSERT_FALSE(rn.raised);
    for (const cplx& v : samples(rn[0])) EXPECT_TRUE(std::isnan(v.real()));
}

TEST(ConvolutionCommands, MissingWorkMemoryEndsWithTheMemoryMessage) {
    FieldSpec spec;
    spec.N = 8;
    spec.size = 1e-3;
    spec.lambda = 1e-6;
    auto F = make_field(spec, random_values(64, 4));
    const long live = host::live_arrays();
    for (bool lens : {false, true}) {
        int failures = 0;
        for (long k = 1; k < 30; ++k) {
            fail_allocation_at(k);
            auto r = lens ? lens_fresnel(1.0, 0.1, F.get()) : fresnel(0.1, F.get());
            fail_allocation_at(0);
            if (!r.raised) break;
            EXPECT_EQ(r.error, kNoMemoryMsg) << k;
            EXPECT_EQ(r[0], nullptr);
            ++failures;
        }
        EXPECT_GE(failures, 4) << lens;  // the four work grids at least
    }
    EXPECT_EQ(host::live_arrays(), live);
}

// ---- physics ---------------------------------------------------------------------------------

// A Gaussian beam exp(-r^2 / w0^2) with its waist on the input plane: with q0 = -i zR,
// zR = pi w0^2 / lambda, the paraxial field after z is (q0 / q) exp(i k r^2 / (2 q)) exp(ikz),
// q = q0 + z. Positions are in the propagator's cells, of width size / (N - 1). The comparison
// covers the central half of the grid: the kernel reaches N/2 cells, so nearer the grid's edge
// the cut-off kernel window lies across the beam.
TEST(RVFresnel, GaussianBeamFollowsItsAnalyticPropagation) {
    const int N = 256;
    const double d = 1e-5, lambda = 1e-6, w0 = 20 * d;
    FieldSpec spec;
    spec.N = N;
    spec.size = d * (N - 1);
    spec.lambda = lambda;
    std::vector<double> re(N * N);
    for (int i = 0; i < N; ++i)
        for (int j = 0; j < N; ++j) {
            const double x = (i - N / 2) * d, y = (j - N / 2) * d;
            re[i * N + j] = std::exp(-(x * x + y * y) / (w0 * w0));
        }
    auto F = host::make_real_field(spec, re);
    const double zR = kPi * w0 * w0 / lambda, k = 2 * kPi / lambda;
    for (double z : {0.3 * zR, 1.0 * zR}) {
        auto r = fresnel(z, F.get());
        ASSERT_FALSE(r.raised);
        const auto s = samples(r[0]);
        const cplx q0(0, -zR), q = q0 + z;
        const double kz = kTwoPiTruncated / lambda * z;
        double worst = 0;
        for (int i = N / 4; i < 3 * N / 4; ++i)
            for (int j = N / 4; j < 3 * N / 4; ++j) {
                const double x = (i - N / 2) * d, y = (j - N / 2) * d;
                const cplx want = q0 / q * std::exp(cplx(0, k * (x * x + y * y)) / (2.0 * q)) *
                                  cplx(std::cos(kz), std::sin(kz));
                worst = std::max(worst, std::abs(s[i * N + j] - want));
            }
        EXPECT_LT(worst, 3e-3) << "z = " << z;
    }
}

// Behind a circular aperture of radius R lit by a plane wave the paraxial on-axis intensity is
// I(z) = 4 sin^2(pi R^2 / (2 lambda z)), for Fresnel numbers R^2 / (lambda z) from 1 to 10.
TEST(RVFresnel, OnAxisIntensityBehindACircularAperture) {
    const int N = 512;
    const double d = 1e-5, lambda = 1e-6, R = 150 * d;
    FieldSpec spec;
    spec.N = N;
    spec.size = d * (N - 1);
    spec.lambda = lambda;
    std::vector<double> re(static_cast<std::size_t>(N) * N, 0.0);
    for (int i = 0; i < N; ++i)
        for (int j = 0; j < N; ++j) {
            const double x = (i - N / 2) * d, y = (j - N / 2) * d;
            if (x * x + y * y <= R * R) re[static_cast<std::size_t>(i) * N + j] = 1.0;
        }
    auto F = host::make_real_field(spec, re);
    for (double NF : {1.0, 2.2, 3.7, 5.6, 7.8, 10.0}) {
        auto r = fresnel(R * R / (lambda * NF), F.get());
        ASSERT_FALSE(r.raised);
        const cplx axis = samples(r[0])[(N / 2) * N + N / 2];
        const double want = 4.0 * std::pow(std::sin(kPi * NF / 2.0), 2);
        EXPECT_NEAR(std::norm(axis), want, 0.02 * 4.0) << "Fresnel number " << NF;
    }
}

// ---- spherical coordinates ---------------------------------------------------------------------

// A Gaussian waist behind a lens f, after z: the beam parameter 1/q1 = 1/q0 - 1/f, q = q1 + z
// gives the intensity (w0 / w)^2 exp(-2 r^2 / w^2) at the physical position r, which sample i
// of the shrunken output grid stands for (output cells size_out / (N - 1)); central half only.
TEST(RVLensFresnel, FocusedGaussianBeamOnTheShrinkingGrid) {
    const int N = 256;
    const double d = 5e-5, lambda = 1e-6, w0 = 30 * d;
    FieldSpec spec;
    spec.N = N;
    spec.size = d * (N - 1);
    spec.lambda = lambda;
    spec.fft_state = 2.5;
    std::vector<double> re(N * N);
    for (int i = 0; i < N; ++i)
        for (int j = 0; j < N; ++j) {
            const double x = (i - N / 2) * d, y = (j - N / 2) * d;
            re[i * N + j] = std::exp(-(x * x + y * y) / (w0 * w0));
        }
    auto F = host::make_real_field(spec, re);
    const double zR = kPi * w0 * w0 / lambda;
    const double f = 1.0;
    for (double z : {0.5, 0.8}) {
        auto r = lens_fresnel(f, z, F.get());
        ASSERT_FALSE(r.raised) << r.error;
        const auto p = host::field_params(r[0]);
        // The coordinate system follows the geometric focus of the lens (the input is flat).
        EXPECT_NEAR(p.size, spec.size * (f - z) / f, 1e-6 * spec.size);
        EXPECT_NEAR(p.curvature, 1.0 / (f - z), 1e-6 / (f - z));
        EXPECT_EQ(p.lambda, lambda);
        EXPECT_EQ(p.N, N);
        EXPECT_EQ(p.fft_state, 2.0);

        const cplx q1 = 1.0 / (1.0 / cplx(0, -zR) - 1.0 / f), q = q1 + z;
        const double w2 = lambda / (kPi * (1.0 / q).imag());  // w^2
        const double dout = p.size / (N - 1);
        const auto s = samples(r[0]);
        double worst = 0;
        for (int i = N / 4; i < 3 * N / 4; ++i)
            for (int j = N / 4; j < 3 * N / 4; ++j) {
                const double x = (i - N / 2) * dout, y = (j - N / 2) * dout;
                const double want = w0 * w0 / w2 * std::exp(-2 * (x * x + y * y) / w2);
                worst = std::max(worst, std::abs(std::norm(s[i * N + j]) - want));
            }
        EXPECT_LT(worst, 5e-3 * w0 * w0 / w2) << "z = " << z;
    }
}

TEST(RVLensFresnel, FocusGeometry) {
    FieldSpec spec;
    spec.N = 16;
    spec.size = 1e-3;
    spec.lambda = 1e-6;
    auto F = make_field(spec, random_values(256, 7), random_values(256, 8));
    // The focus between the planes (0 < F <= z) is refused after the checks.
    for (double f : {0.5, 1.0, 0.999}) {
        auto r = lens_fresnel(f, 1.0, F.get());
        EXPECT_EQ(r.error, kFocusMsg) << f;
        EXPECT_EQ(r[0], nullptr);
    }
    // f equal to z is moved by 1e-100, which for tiny distances puts the focus just beyond z.
    auto tiny = lens_fresnel(1e-90, 1e-90, F.get());
    EXPECT_FALSE(tiny.raised) << tiny.error;
    // A diverging lens: the grid grows and the curvature is negative.
    auto div = lens_fresnel(-0.5, 1.0, F.get());
    ASSERT_FALSE(div.raised);
    const auto p = host::field_params(div[0]);
    // (The flat input stands for a radius of 1e7 size^2 / lambda: F = -0.5 to 1e-7.)
    EXPECT_NEAR(p.size, 3e-3, 1e-9);
    EXPECT_NEAR(p.curvature, -1.0 / 1.5, 1e-7);
    // f = 0: the propagation distance is 0 and the samples are not numbers.
    auto f0 = lens_fresnel(0.0, 1.0, F.get());
    ASSERT_FALSE(f0.raised);
    for (const cplx& v : samples(f0[0])) EXPECT_TRUE(std::isnan(v.real()));
    // A field in spherical coordinates with a lens that cancels its curvature (f + R = 0):
    // F becomes the flat-front radius 1e7 size^2 / lambda and the grid hardly changes.
    spec.curvature = 2.0;
    auto curved = make_field(spec, random_values(256, 7));
    auto flat = lens_fresnel(-0.5, 0.1, curved.get());
    ASSERT_FALSE(flat.raised);
    const double B = 1e7 * spec.size * spec.size / spec.lambda;
    EXPECT_NEAR(host::field_params(flat[0]).size, spec.size * (B - 0.1) / B, 1e-15);
}

// In a converging system the samples are the plain convolution over the equivalent distance
// z1 = z F / (F - z), divided by the scale factor w = (F - z) / F.
TEST(RVLensFresnel, IsTheConvolutionOverTheEquivalentDistance) {
    FieldSpec spec;
    spec.N = 12;
    spec.size = 2e-3;
    spec.lambda = 5e-7;
    spec.curvature = 0.25;  // R = 4
    auto F = make_field(spec, random_values(144, 9), random_values(144, 10));
    const double f = 2.0, z = 0.6;
    const double Fc = f * 4.0 / (f + 4.0), z1 = z * Fc / (Fc - z), w = (Fc - z) / Fc;
    auto lens = lens_fresnel(f, z, F.get());
    auto plain = fresnel(z1, F.get());
    ASSERT_FALSE(lens.raised || plain.raised);
    const auto a = samples(lens[0]), b = samples(plain[0]);
    for (std::size_t k = 0; k < a.size(); ++k)
        EXPECT_LT(std::abs(a[k] - b[k] / w), 1e-12 * std::abs(b[k] / w) + 1e-15) << k;
    const auto p = host::field_params(lens[0]);
    EXPECT_NEAR(p.size, spec.size * w, 1e-15);
    EXPECT_NEAR(p.curvature, 1.0 / (Fc - z), 1e-12);
}

}  // namespace
}  // namespace rv
