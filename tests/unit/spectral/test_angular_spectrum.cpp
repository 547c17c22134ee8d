// RVAngularSpectrum: the exact transfer function against a Rayleigh-Sommerfeld quadrature,
// plane waves (propagating and evanescent), the paraxial limit, reversibility, power, frame.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "commands/commands.hpp"
#include "tests/unit/spectral/spectral_test_util.hpp"

namespace rv {
namespace {

using host::call;
using host::FieldSpec;
using host::scalar;
using namespace testing_spectral;

const double kPi = 3.14159265358979323846;

std::vector<cd> run(CommandFn fn, double z, const host::ArrayPtr& F, FieldSpec* params = nullptr) {
    auto zz = scalar(z);
    auto r = call(fn, 1, {zz.get(), F.get()});
    EXPECT_FALSE(r.raised) << r.error;
    if (r.raised) return {};
    if (params) *params = host::field_params(r[0]);
    return samples(r[0]);
}

std::vector<cd> angular(double z, const host::ArrayPtr& F, FieldSpec* params = nullptr) {
    return run(RVAngularSpectrum, z, F, params);
}

std::vector<cd> random_samples(int N, unsigned seed) {
    std::mt19937 g(seed);
    std::uniform_real_distribution<double> u(-1, 1);
    std::vector<cd> s(static_cast<std::size_t>(N) * N);
    for (auto& v : s) v = cd(u(g), u(g));
    return s;
}

double power(const std::vector<cd>& s) {
    double p = 0;
    for (const cd& v : s) p += std::norm(v);
    return p;
}

// The plane wave of spatial frequency (a, b)/size on the grid of the field record.
std::vector<cd> plane_wave(int N, double size, int a, int b) {
    std::vector<cd> s(static_cast<std::size_t>(N) * N);
    const double dx = size / N;
    for (int i = 0; i < N; ++i)
        for (int j = 0; j < N; ++j) {
            const double x = (i - N / 2) * dx, y = (j - N / 2) * dx;
            s[static_cast<std::size_t>(i) * N + j] =
                std::polar(1.0, 2 * kPi * (a * x + b * y) / size);
        }
    return s;
}

// A plane wave is an eigenfunction of free space: exp(i 2 pi z sqrt(1/lambda^2 - f^2)) while it
// propagates, exp(-2 pi |z| sqrt(f^2 - 1/lambda^2)) once it is evanescent, for either sign of
// z. With 8 samples per wavelength the grid's highest frequencies are evanescent; the
// propagating cases reach angles far from the paraxial factor.
TEST(RVAngularSpectrum, PlaneWavesGetTheExactTransferFunction) {
    struct Case {
        int N, a, b;
        double z;  // in wavelengths
    };
    // f lambda = 8 sqrt(a^2 + b^2) / N
    const Case cases[] = {
        // propagating, up to 64 degrees from the axis
        {32, 0, 0, 7.3},
        {32, 3, -2, 2.6},
        {32, 0, 3, -1.7},
        {32, 3, 2, 0.9},
        {32, -2, 2, 11.1},
        {64, 5, -5, -5.2},
        {64, 7, 1, 3.3},
        {48, -5, 1, 2.0},
        // evanescent, the lone edge bin -N/2 among them
        {32, 5, 0, 0.4},
        {32, -4, -3, 0.3},
        {32, 5, 0, -0.4},
        {64, 12, 9, 0.25},
        {48, -11, 8, 0.5},
        {32, -16, 3, 0.05},
        {32, 2, -16, -0.05},
    };
    for (const Case& c : cases) {
        const double lambda = 6e-7, size = c.N * lambda / 8;  // 8 samples per wavelength
        const double z = c.z * lambda;
        auto F = field_of({c.N, size, lambda, 0, 0}, plane_wave(c.N, size, c.a, c.b));
        const auto out = angular(z, F);
        const double f2 = (c.a * c.a + c.b * c.b) / (size * size);
        const double s = 1 / (lambda * lambda) - f2;
        const cd H = s >= 0 ? std::polar(1.0, 2 * kPi * z * std::sqrt(s))
                            : cd(std::exp(-2 * kPi * std::fabs(z) * std::sqrt(-s)), 0.0);
        const auto in = plane_wave(c.N, size, c.a, c.b);
        double worst = 0;
        for (std::size_t k = 0; k < in.size(); ++k)
            worst = std::max(worst, std::abs(out[k] - in[k] * H));
        EXPECT_LT(worst, 1e-12) << c.N << " (" << c.a << ", " << c.b << ") z/lambda " << c.z
                                << " |H| " << std::abs(H);
    }
}

// The on-axis wave carries the whole plane-wave phase k z, once, with the sign of z: a uniform
// field comes back as exp(i 2 pi z / lambda) for z of either sign.
TEST(RVAngularSpectrum, UniformFieldGainsThePlaneWavePhaseOfTheSignedDistance) {
    const int N = 16;
    auto F = field_of({N, 1e-2, 633e-9, 0, 0}, std::vector<cd>(N * N, 1.0));
    for (double z : {0.3, -0.3, 12.5, -1e-7}) {
        const auto out = angular(z, F);
        const cd expected = std::polar(1.0, 2 * kPi * z / 633e-9);
        for (const cd& v : out) EXPECT_LT(std::abs(v - expected), 1e-9) << z;
    }
}

// A square aperture of 15 x 15 cells, 1.875 wavelengths a side, observed 3 wavelengths behind
// it: the
// Rayleigh-Sommerfeld integral of the first kind,
//   U(x, y, z) = integral of U0(xi, eta) z / (2 pi r^2) (1/r - i k) exp(i k r) d xi d eta,
// r^2 = (x - xi)^2 + (y - eta)^2 + z^2, of the cell-wise constant aperture, by 4 x 4-point
// Gauss-Legendre quadrature over each cell. The angular spectrum agrees within 0.5 % of the
// peak (what is left is the sampling, 8 per wavelength, and the periodic images of the grid);
// the paraxial transfer function of RVForvard is off by more than 10 %.
TEST(RVAngularSpectrum, AgreesWithRayleighSommerfeldWhereTheParaxialFactorFails) {
    const int N = 512;
    const double lambda = 1.0, d = lambda / 8, size = N * d, z = 3 * lambda;
    const double k = 2 * kPi / lambda;
    std::vector<cd> in(static_cast<std::size_t>(N) * N);
    std::vector<std::pair<double, double>> cells;
    for (int i = 0; i < N; ++i)
        for (int j = 0; j < N; ++j) {
            const double x = (i - N / 2) * d, y = (j - N / 2) * d;
            if (std::fabs(x) < lambda && std::fabs(y) < lambda) {
                in[static_cast<std::size_t>(i) * N + j] = 1.0;
                cells.emplace_back(x, y);
            }
        }
    ASSERT_EQ(cells.size(), 15u * 15u);
    auto F = field_of({N, size, lambda, 0, 0}, in);
    const auto as = angular(z, F);
    const auto par = run(RVForvard, z, F);

    const double node[4] = {-0.8611363115940526, -0.3399810435848563, 0.3399810435848563,
                            0.8611363115940526};
    const double weight[4] = {0.3478548451374538, 0.6521451548625461, 0.6521451548625461,
                              0.3478548451374538};
    auto rayleigh_sommerfeld = [&](double x, double y) {
        cd sum = 0;
        for (const auto& [cx, cy] : cells)
            for (int a = 0; a < 4; ++a)
                for (int b = 0; b < 4; ++b) {
                    const double dx = x - (cx + node[a] * d / 2), dy = y - (cy + node[b] * d / 2);
                    const double r = std::sqrt(dx * dx + dy * dy + z * z);
                    sum += weight[a] * weight[b] * z / (2 * kPi * r * r) * cd(1 / r, -k) *
                           std::polar(1.0, k * r);
                }
        return sum * (d / 2) * (d / 2);
    };
    double peak = 0, err_as = 0, err_par = 0;
    for (int i = N / 2 - 24; i <= N / 2 + 24; i += 4)
        for (int j = N / 2 - 24; j <= N / 2 + 24; j += 6) {
            const cd ref = rayleigh_sommerfeld((i - N / 2) * d, (j - N / 2) * d);
            const std::size_t s = static_cast<std::size_t>(i) * N + j;
            peak = std::max(peak, std::abs(ref));
            err_as = std::max(err_as, std::abs(as[s] - ref));
            err_par = std::max(err_par, std::abs(par[s] - ref));
        }
    EXPECT_GT(peak, 0.5);
    EXPECT_LT(err_as, 5e-3 * peak);
    EXPECT_GT(err_par, 0.1 * peak);
}

// Paraxial beams: the exact and the paraxial transfer function differ by pi z lambda^3 f^4 / 4,
// below 1e-4 rad here, so RVAngularSpectrum and RVForvard give the same field within 1e-4 of
// the peak, on even and odd grids (the odd one puts the inner axis half a bin off), for a beam
// off centre along both axes (a misplaced frequency on either axis would show), while the
// beam itself changes by far more than that.
TEST(RVAngularSpectrum, AgreesWithRVForvardInTheParaxialLimit) {
    struct Case {
        int N;
        double z;
    };
    const Case cases[] = {{128, 0.01}, {128, -0.02}, {127, 0.015}, {96, 0.03}, {101, -0.01}};
    for (const Case& c : cases) {
        const double d = 2e-3 / 128, lambda = 1.07e-6, w0 = 1e-4;
        std::vector<cd> s(static_cast<std::size_t>(c.N) * c.N);
        for (int i = 0; i < c.N; ++i)
            for (int j = 0; j < c.N; ++j) {
                const double x = (i - c.N / 2) * d - 1.5e-4, y = (j - c.N / 2) * d + 1e-4;
                s[static_cast<std::size_t>(i) * c.N + j] = std::exp(-(x * x + y * y) / (w0 * w0));
            }
        auto F = field_of({c.N, c.N * d, lambda, 0, 0}, s);
        const auto as = angular(c.z, F);
        // both apply the plane-wave phase of the signed z; RVForvard with 2 pi truncated to
        // 6.283185308, which this factor takes out
        const cd undo = std::polar(1.0, (2 * kPi - 6.283185308) / lambda * c.z);
        auto par = run(RVForvard, c.z, F);
        for (cd& v : par) v *= undo;
        EXPECT_LT(max_diff(as, par), 1e-4) << c.N << " z " << c.z;
        auto plane = s;
        for (cd& v : plane) v *= std::polar(1.0, 2 * kPi * c.z / lambda);
        EXPECT_GT(max_diff(as, plane), 0.1) << c.N << " z " << c.z;
    }
}

// With a spacing of a wavelength every bin propagates (the corner frequency is 0.71/lambda):
// the transfer function is a pure phase, so the power is kept and -z undoes +z, on even and
// odd grids. With evanescent bins (4 samples per wavelength) the power falls, and stays fallen
// whichever way one propagates.
TEST(RVAngularSpectrum, PropagatingFieldsKeepPowerAndComeBack) {
    for (int N : {64, 60, 63}) {
        const double lambda = 5e-7, size = N * lambda, z = 37.3 * lambda;
        const auto in = random_samples(N, N);
        auto F = field_of({N, size, lambda, 0, 0}, in);
        const auto there = angular(z, F);
        EXPECT_NEAR(power(there) / power(in), 1.0, 1e-12) << N;
        EXPECT_GT(max_diff(there, in), 0.5) << N;
        auto G = field_of({N, size, lambda, 0, 0}, there);
        EXPECT_LT(max_diff(angular(-z, G), in), 1e-12) << N;
    }
    const int N = 64;
    const double lambda = 5e-7, size = N * lambda / 4;
    const auto in = random_samples(N, 7);
    auto F = field_of({N, size, lambda, 0, 0}, in);
    for (double z : {2 * lambda, -2 * lambda}) {
        const auto out = angular(z, F);
        EXPECT_LT(power(out), 0.7 * power(in)) << z;
        auto G = field_of({N, size, lambda, 0, 0}, out);
        EXPECT_LT(power(angular(-z, G)), power(out)) << z;
    }
}

TEST(RVAngularSpectrum, ZeroDistanceParameterBlockAndRealField) {
    const int N = 24;
    FieldSpec spec{N, 1e-3, 6e-7, 0, 2.7};
    const auto in = random_samples(N, 3);
    auto F = field_of(spec, in);
    FieldSpec p;
    EXPECT_LT(max_diff(angular(0.0, F, &p), in), 1e-14);
    EXPECT_EQ(p.size, 1e-3);
    EXPECT_EQ(p.lambda, 6e-7);
    EXPECT_EQ(p.N, N);
    EXPECT_EQ(p.curvature, 0.0);
    EXPECT_EQ(p.fft_state, 2.0);
    EXPECT_EQ(samples(F.get()), in);  // the input is untouched

    // A real array (Octave's form of a field without imaginary parts) is the field with zeros.
    std::vector<double> re(in.size());
    std::vector<cd> as_complex(in.size());
    for (std::size_t k = 0; k < in.size(); ++k) as_complex[k] = re[k] = in[k].real();
    auto R = host::make_real_field(spec, re);
    EXPECT_EQ(angular(0.01, R), angular(0.01, field_of(spec, as_complex)));
}

// The checks of its own, in order; the counts, the banner and the kinds of scalar and field
// are the shared frame's (see test_spectral_frame.cpp).
TEST(RVAngularSpectrum, Frame) {
    auto F = host::make_field({8, 1e-3, 1e-6, 0, 0});
    auto spherical = host::make_field({8, 1e-3, 1e-6, 0.5, 0});
    auto z = scalar(0.1);
    auto zc = host::complex_matrix(1, 1, {0.1}, {1.0});
    auto zv = host::real_matrix(1, 2, {0.1, 0.2});
    auto not_field = host::real_matrix(8, 8);
    struct Case {
        int nlhs;
        std::vector<const mxArray*> in;
        const char* error;  // nullptr: no error
    };
    const Case cases[] = {
        {1, {zc.get(), F.get()}, "Input must be real scalar."},
        {1, {zv.get(), spherical.get()}, "Input must be real scalar."},
        {1, {z.get(), not_field.get()}, "Input field is not a Rayvault field."},
        {1, {z.get(), spherical.get()}, "No spherical coordinates allowed. Use RVConvert first"},
    };
    for (const Case& c : cases) {
        auto r = call(RVAngularSpectrum, c.nlhs, c.in);
        EXPECT_EQ(r.raised, c.error != nullptr) << c.in.size();
        if (c.error) {
            EXPECT_EQ(r.error, c.error);
        }
        EXPECT_EQ(r.printed, "") << (c.error ? c.error : "no error");
        if (c.error) {
            EXPECT_EQ(r[0], nullptr);
        }
    }
    // a NaN curvature is not 0 either
    auto nan_curv = host::make_field({8, 1e-3, 1e-6, std::nan(""), 0});
    EXPECT_EQ(call(RVAngularSpectrum, 1, {z.get(), nan_curv.get()}).error,
              "No spherical coordinates allowed. Use RVConvert first");
}

}  // namespace
}  // namespace rv
