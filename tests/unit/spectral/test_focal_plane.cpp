// RVFocalPlane: the Airy pattern, a point in the pupil, a Gaussian pupil, the agreement with a
// thin lens and RVForvard, Parseval's theorem, frame and parameter block.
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

std::vector<cd> focal(double f, double new_size, double new_number, const host::ArrayPtr& F,
                      FieldSpec* params = nullptr) {
    auto a = scalar(f), b = scalar(new_size), c = scalar(new_number);
    auto r = call(RVFocalPlane, 1, {a.get(), b.get(), c.get(), F.get()});
    EXPECT_FALSE(r.raised) << r.error;
    if (r.raised) return {};
    if (params) *params = host::field_params(r[0]);
    return samples(r[0]);
}

// exp(i k f) / (i lambda f): the focal field of a unit area of the pupil at the centre.
cd focal_constant(double lambda, double f) {
    return std::polar(1.0, 2 * kPi * f / lambda) / cd(0.0, lambda * f);
}

double power(const std::vector<cd>& s) {
    double p = 0;
    for (const cd& v : s) p += std::norm(v);
    return p;
}

// A single lit sample at (x0, y0) in the pupil sends a plane wave to the focal plane:
// U(x', y') = d^2 exp(i k f) / (i lambda f) exp(i pi r'^2 / (lambda f))
//             exp(-i 2 pi (x0 x' + y0 y') / (lambda f)),
// on the output grid x'_p = (p - N' div 2) new_size / N'. Even and odd grids on both sides,
// both signs of f, a lit sample off centre along both axes.
TEST(RVFocalPlane, PointInThePupilGivesATiltedWaveOnTheOutputGrid) {
    struct Case {
        int N, Np, i0, j0;
        double f;
    };
    const Case cases[] = {{16, 8, 11, 3, 0.2},
                          {16, 9, 2, 9, -0.3},
                          {15, 64, 7, 12, 0.05},
                          {15, 77, 0, 14, 1.1},
                          {32, 40, 20, 9, 0.4}};
    for (const Case& c : cases) {
        const double size = 1e-3, lambda = 8.3e-7, new_size = 3e-4;
        const double d = size / c.N, dp = new_size / c.Np;
        std::vector<cd> in(static_cast<std::size_t>(c.N) * c.N);
        in[static_cast<std::size_t>(c.i0) * c.N + c.j0] = cd(0.6, -0.8);
        auto F = field_of({c.N, size, lambda, 0, 0}, in);
        const auto out = focal(c.f, new_size, c.Np, F);
        const double x0 = (c.i0 - c.N / 2) * d, y0 = (c.j0 - c.N / 2) * d;
        double worst = 0;
        for (int p = 0; p < c.Np; ++p)
            for (int q = 0; q < c.Np; ++q) {
                const double x = (p - c.Np / 2) * dp, y = (q - c.Np / 2) * dp;
                const double phase = kPi * (x * x + y * y) / (lambda * c.f) -
                                     2 * kPi * (x0 * x + y0 * y) / (lambda * c.f);
                const cd expected =
                    cd(0.6, -0.8) * d * d * focal_constant(lambda, c.f) * std::polar(1.0, phase);
                worst = std::max(worst,
                                 std::abs(out[static_cast<std::size_t>(p) * c.Np + q] - expected) /
                                     std::abs(expected));
            }
        EXPECT_LT(worst, 1e-8) << c.N << " -> " << c.Np << " f " << c.f;
    }
}

// A uniformly lit disc of diameter D: the intensity is I0 (2 J1(v) / v)^2, v = pi D r /
// (lambda f), with I0 = (pi D^2 / 4)^2 / (lambda f)^2; its zeros lie at v = 3.8317 and
// 7.0156. The pupil spans 400 samples; the focal grid samples lambda f / D 25 times. The
// staircase edge of the sampled disc moves the zeros by 1e-4 and 4.3e-4 of their values (a
// one-axis sum over the lit cells of each column, solved for its zeros, gives 3.83209 and
// 7.01861), and its area differs from pi D^2 / 4 by less than 1e-3.
TEST(RVFocalPlane, AiryPatternZerosAndPeak) {
    const int N = 512, Np = 128;
    const double lambda = 1.07e-6, f = 0.1, D = 2e-3, d = D / 400, size = N * d;
    std::vector<cd> in(static_cast<std::size_t>(N) * N);
    int lit = 0;
    for (int i = 0; i < N; ++i)
        for (int j = 0; j < N; ++j) {
            const double x = (i - N / 2) * d, y = (j - N / 2) * d;
            if (x * x + y * y <= D * D / 4) {
                in[static_cast<std::size_t>(i) * N + j] = 1.0;
                ++lit;
            }
        }
    const double new_size = 2.6e-4, dp = new_size / Np;
    auto F = field_of({N, size, lambda, 0, 0}, in);
    const auto out = focal(f, new_size, Np, F);
    ASSERT_EQ(out.size(), static_cast<std::size_t>(Np) * Np);

    // Peak: the integral of the pupil, lit cells times d^2, over lambda f; and the disc's area.
    const cd centre = out[static_cast<std::size_t>(Np / 2) * Np + Np / 2];
    const cd expected = lit * d * d * focal_constant(lambda, f);
    EXPECT_LT(std::abs(centre - expected), 1e-12 * std::abs(expected));
    const double I0 = std::pow(kPi * D * D / 4, 2) / std::pow(lambda * f, 2);
    EXPECT_NEAR(std::norm(centre) / I0, 1.0, 2e-3);

    // Zeros along the four half-axes from the centre. Divided by the phase of the focal field,
    // exp(i k f) / i exp(i pi r'^2 / (lambda f)), the field is the real amplitude
    // sqrt(I0) 2 J1(v) / v, which changes sign at a zero; the parabola through the samples
    // around the sign change places it to a small fraction of a sample.
    const double v_per_sample = kPi * D * dp / (lambda * f);
    const int steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (const auto& s : steps) {
        auto A = [&](int m) {
            const int p = Np / 2 + s[0] * m, q = Np / 2 + s[1] * m;
            const double r = m * dp;
            const cd phase =
                std::polar(1.0, 2 * kPi * f / lambda + kPi * r * r / (lambda * f)) / cd(0.0, 1.0);
            const cd u = out[static_cast<std::size_t>(p) * Np + q] / phase / std::sqrt(I0);
            EXPECT_LT(std::fabs(u.imag()), 1e-9) << m;
            return u.real();
        };
        std::vector<double> zeros;
        for (int m = 1; m + 1 < Np / 2 && zeros.size() < 2; ++m) {
            if ((A(m) > 0) == (A(m + 1) > 0)) continue;
            // the parabola a t^2 + b t + c through t = -1, 0, 1 (samples m - 1, m, m + 1), its
            // root in [0, 1] by Newton's method from the chord
            const double y0 = A(m - 1), y1 = A(m), y2 = A(m + 1);
            const double a = 0.5 * (y0 + y2) - y1, b = 0.5 * (y2 - y0), c = y1;
            double t = y1 / (y1 - y2);
            for (int it = 0; it < 8; ++it) t -= (a * t * t + b * t + c) / (2 * a * t + b);
            zeros.push_back((m + t) * v_per_sample);
        }
        ASSERT_EQ(zeros.size(), 2u);
        EXPECT_NEAR(zeros[0] / 3.8317, 1.0, 6e-4) << s[0] << "," << s[1];
        EXPECT_NEAR(zeros[1] / 7.0156, 1.0, 6e-4) << s[0] << "," << s[1];
    }
}

// A Gaussian pupil exp(-r^2 / w^2) focuses to
// U(r') = exp(i k f) / (i lambda f) exp(i pi r'^2 / (lambda f)) pi w^2 exp(-(pi w r' / (lambda
// f))^2), which a thin lens and RVForvard give on the pupil's own grid. RVFocalPlane gives it on
// that grid (same size and N) for several f, both signs, and on a grid four times finer, where
// every fourth sample is a sample of the coarse grid. What separates the two commands, 1.5e-4
// of the peak at f = 0.2, grows with f: it is the plane-wave phase k f, which RVForvard forms
// with 6.283185308 for 2 pi.
TEST(RVFocalPlane, AgreesWithLensAndForvardAndWithTheGaussianFocus) {
    const int N = 128;
    const double size = 2e-3, lambda = 1.07e-6, w = 2.5e-4, d = size / N;
    auto F = field_of({N, size, lambda, 0, 0}, gaussian(N, size, w));
    auto analytic = [&](double f, double x, double y) {
        const double r2 = x * x + y * y;
        return focal_constant(lambda, f) * std::polar(1.0, kPi * r2 / (lambda * f)) * kPi * w * w *
               std::exp(-kPi * kPi * w * w * r2 / (lambda * f * lambda * f));
    };
    for (double f : {0.05, 0.1, 0.2, -0.1}) {
        // the thin lens exp(-i k r^2 / (2 f)), then RVForvard over f
        auto lensed = gaussian(N, size, w);
        for (int i = 0; i < N; ++i)
            for (int j = 0; j < N; ++j) {
                const double x = (i - N / 2) * d, y = (j - N / 2) * d;
                lensed[static_cast<std::size_t>(i) * N + j] *=
                    std::polar(1.0, -kPi * (x * x + y * y) / (lambda * f));
            }
        auto L = field_of({N, size, lambda, 0, 0}, lensed);
        auto ff = scalar(f);
        auto P = call(RVForvard, 1, {ff.get(), L.get()});
        ASSERT_FALSE(P.raised) << P.error;
        auto fft = samples(P[0]);
        // both apply exp(i k f) with the sign of f; RVForvard with 2 pi truncated to
        // 6.283185308, which this factor takes out
        const cd undo = std::polar(1.0, (2 * kPi - 6.283185308) / lambda * f);
        for (cd& v : fft) v *= undo;
        const double peak = kPi * w * w / (lambda * std::fabs(f));

        const auto same = focal(f, size, N, F);
        EXPECT_LT(max_diff(same, fft), 5e-4 * peak) << f;

        const int Np = 4 * 64;
        const auto fine = focal(f, 64 * d, Np, F);
        double to_fft = 0, to_analytic = 0;
        for (int p = 0; p < Np; ++p)
            for (int q = 0; q < Np; ++q) {
                const cd u = fine[static_cast<std::size_t>(p) * Np + q];
                const double x = (p - Np / 2) * d / 4, y = (q - Np / 2) * d / 4;
                to_analytic = std::max(to_analytic, std::abs(u - analytic(f, x, y)));
                if (p % 4 == 0 && q % 4 == 0) {
                    const int m = p / 4 + 32, n = q / 4 + 32;  // the same position, d apart
                    to_fft =
                        std::max(to_fft, std::abs(u - fft[static_cast<std::size_t>(m) * N + n]));
                }
            }
        EXPECT_LT(to_fft, 5e-4 * peak) << f;
        EXPECT_LT(to_analytic, 1e-6 * peak) << f;
    }
}

// Parseval: the focal field is a trigonometric sum with period lambda f / d, so a grid of
// that side holds the whole pattern and, with at least N samples, keeps the power exactly:
// sum |U|^2 d'^2 = sum |E|^2 d^2. A finer grid over a smaller side that still holds a
// Gaussian focus keeps it too.
TEST(RVFocalPlane, KeepsThePowerOnAGridThatHoldsThePattern) {
    const double size = 1e-3, lambda = 6e-7, f = 0.3;
    for (int N : {64, 33}) {
        std::mt19937 g(N);
        std::uniform_real_distribution<double> u(-1, 1);
        std::vector<cd> in(static_cast<std::size_t>(N) * N);
        for (auto& v : in) v = cd(u(g), u(g));
        auto F = field_of({N, size, lambda, 0, 0}, in);
        const double d = size / N, period = lambda * f / d;
        for (int Np : {N, N + 36, N + 13}) {
            const auto out = focal(f, period, Np, F);
            const double dp = period / Np;
            EXPECT_NEAR(power(out) * dp * dp / (power(in) * d * d), 1.0, 1e-12)
                << N << " -> " << Np;
        }
    }
    const int N = 128;
    const double w = 1e-4, d = size / N;
    auto G = field_of({N, size, lambda, 0, 0}, gaussian(N, size, w));
    const double spot = lambda * f / (kPi * w);  // 1/e amplitude radius of the focus
    const int Np = 150;
    const double new_size = 12 * spot, dp = new_size / Np;
    const auto out = focal(f, new_size, Np, G);
    EXPECT_NEAR(power(out) * dp * dp / (power(samples(G.get())) * d * d), 1.0, 1e-9);
}

TEST(RVFocalPlane, ParameterBlockAndRealField) {
    const int N = 16;
    FieldSpec spec{N, 1e-3, 6e-7, 0, -1.5};
    std::vector<double> re(N * N);
    for (int k = 0; k < N * N; ++k) re[k] = std::cos(0.3 * k);
    std::vector<cd> as_complex(re.begin(), re.end());
    auto R = host::make_real_field(spec, re);
    const auto before = host::real_part(R.get());
    FieldSpec p;
    const auto from_real = focal(0.2, 5e-4, 9.9, R, &p);
    EXPECT_EQ(p.N, 9);
    EXPECT_EQ(p.size, 5e-4);
    EXPECT_EQ(p.lambda, 6e-7);
    EXPECT_EQ(p.curvature, 0.0);
    EXPECT_EQ(p.fft_state, -1.0);
    EXPECT_EQ(from_real, focal(0.2, 5e-4, 9, field_of(spec, as_complex)));
    EXPECT_EQ(host::real_part(R.get()), before);  // the input is untouched
}

// The checks of its own, in order; the counts, the banner and the kinds of scalar and field
// are the shared frame's (see test_spectral_frame.cpp).
TEST(RVFocalPlane, Frame) {
    auto F = host::make_field({8, 1e-3, 1e-6, 0, 0});
    auto spherical = host::make_field({8, 1e-3, 1e-6, -2.0, 0});
    auto f = scalar(0.1), zero = scalar(0.0), s = scalar(1e-4), n = scalar(16);
    auto seven = scalar(7.9), negative = scalar(-16), huge = scalar(3e9);
    auto nan = scalar(std::nan(""));
    auto zc = host::complex_matrix(1, 1, {0.1}, {1.0});
    auto sparse = host::sparse_matrix(1, 1, {16.0});
    auto wrong_shape = host::complex_matrix(8, 8);
    auto text = host::char_array("field");
    const char* kSpherical = "No spherical coordinates allowed. Use RVConvert first";
    const char* kZeroF = "The focal length must not be zero.";
    const char* kMinN = "The minimum grid-dimension of a Rayvault field is 8";
    const char* kField = "Input field is not a Rayvault field.";
    const char* kScalar = "Input must be real scalar.";
    struct Case {
        int nlhs;
        std::vector<const mxArray*> in;
        const char* error;  // nullptr: no error
    };
    const Case cases[] = {
        {1, {zc.get(), s.get(), n.get(), F.get()}, kScalar},
        {1, {f.get(), zc.get(), n.get(), F.get()}, kScalar},
        {1, {f.get(), s.get(), sparse.get(), F.get()}, kScalar},
        // the field's type before the scalar tests, these before its shape
        {1, {zero.get(), s.get(), n.get(), text.get()}, kField},
        {1, {zero.get(), s.get(), seven.get(), wrong_shape.get()}, kZeroF},
        {1, {f.get(), s.get(), seven.get(), wrong_shape.get()}, kMinN},
        {1, {f.get(), s.get(), negative.get(), F.get()}, kMinN},
        {1, {f.get(), s.get(), n.get(), wrong_shape.get()}, kField},
        {1, {f.get(), s.get(), n.get(), spherical.get()}, kSpherical},
        {1, {f.get(), s.get(), huge.get(), F.get()}, "Not enough memory."},
        {1, {nan.get(), s.get(), n.get(), F.get()}, nullptr},  // no range on f beyond 0
    };
    for (const Case& c : cases) {
        auto r = call(RVFocalPlane, c.nlhs, c.in);
        EXPECT_EQ(r.raised, c.error != nullptr) << (c.error ? c.error : "success");
        if (c.error) {
            EXPECT_EQ(r.error, c.error);
        }
        EXPECT_EQ(r.printed, "") << (c.error ? c.error : "no error");
        if (c.error) {
            EXPECT_EQ(r[0], nullptr);
        }
    }
}

}  // namespace
}  // namespace rv
