// RVFresnel and RVLensFresnel through the local host: checks, parameter blocks, and the physics
// of the cell-wise constant field: every output sample against the closed-form Fresnel integral
// of square apertures and gratings (Fresnel integrals from an mpmath table), a vanishing
// distance, the power of a contained beam and of a random phase screen, the FFT convolution
// against a direct sum (even and odd N), and beams with known analytic propagation.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "commands/commands.hpp"
#include "host/local/local_host.hpp"
#include "numerics/fft.hpp"
#include "numerics/fresnel.hpp"
#include "numerics/parallel.hpp"
#include "tests/support/command_harness.hpp"
#include "tests/unit/convolution/convolution_reference.inc"

namespace rv {
namespace {

using cplx = std::complex<double>;
using host::ArrayPtr;
using host::call;
using host::FieldSpec;
using host::make_field;
using host::scalar;
using testing::command_name;
using testing::CommandFrame;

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

// Where the k-th sample of an N-grid of spacing d sits, as the field record has it.
double grid_x(int k, int N, double d) { return (k - N / 2) * d; }

// The plane-wave phase exp(i k z) as the commands compute it (k with 2 pi = 6.283185308).
cplx plane_wave(double lambda, double z) {
    const double kz = kTwoPiTruncated / lambda * z;
    return {std::cos(kz), std::sin(kz)};
}

// The propagation of the cell-wise constant field written as a plain sum over the cells: cell
// (i, j) covers the square of side d = size / N centred on sample (i, j), and the value at
// sample (p, u) is sum E(i, j) K(p - i) K(u - j) exp(i k z) with the exact cell integral
// K(D) K(G) = -(i/2) f(D) f(G), f(D) = F(c (D + 1/2)) - F(c (D - 1/2)), F = C + i S.
std::vector<cplx> convolution_by_sum(const std::vector<cplx>& E, int N, double size, double lambda,
                                     double z) {
    const double d = size / N;
    const double c = d * std::sqrt(2.0 / (lambda * z));
    auto F = [&](double x) {
        double S, C;
        fresnl(x, &S, &C);
        return cplx(C, S);
    };
    std::vector<cplx> f(2 * N - 1);
    for (int D = -(N - 1); D <= N - 1; ++D) f[D + N - 1] = F(c * (D + 0.5)) - F(c * (D - 0.5));
    const cplx phase = plane_wave(lambda, z);
    std::vector<cplx> out(N * N);
    for (int p = 0; p < N; ++p)
        for (int u = 0; u < N; ++u) {
            cplx acc = 0;
            for (int i = 0; i < N; ++i)
                for (int j = 0; j < N; ++j)
                    acc += E[i * N + j] * f[p - i + N - 1] * f[u - j + N - 1];
            out[p * N + u] = phase * cplx(0, -0.5) * acc;
        }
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

// The counts, the banners and the kinds of scalar and field are the shared frame's; the orders
// below are the commands' own.
INSTANTIATE_TEST_SUITE_P(Convolution, CommandFrame, ::testing::Values("RVFresnel", "RVLensFresnel"),
                         command_name);

TEST(RVFresnel, OrderOfChecks) {
    auto one = scalar(1), neg = scalar(-1), zero = scalar(0);
    auto cplx_z = host::complex_matrix(1, 1, {1}, {1});
    auto F = make_field({});
    auto text = host::char_array("no field");
    auto wrong_shape = host::complex_matrix(8, 8);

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

TEST(RVLensFresnel, OrderOfChecks) {
    auto one = scalar(1), neg = scalar(-1);
    auto cplx_s = host::complex_matrix(1, 1, {1}, {1});
    auto F = make_field({});
    auto text = host::char_array("no field");
    auto wrong_shape = host::complex_matrix(8, 8);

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

    // z has no real-scalar check, but an argument with no numeric value at all is refused, once
    // the field's type is known and before its shape is.
    auto empty = host::real_matrix(0, 0);
    const Case no_value[] = {
        {cplx_s.get(), empty.get(), text.get(), kRealScalarMsg},
        {one.get(), empty.get(), text.get(), kNotFieldMsg},
        {one.get(), empty.get(), wrong_shape.get(), kDistanceMsg},
    };
    for (const Case& c : no_value)
        EXPECT_EQ(call(RVLensFresnel, 1, {c.f, c.z, c.F}).error, c.error);
    std::vector<ArrayPtr> no_number;
    no_number.push_back(host::real_matrix(0, 0));
    no_number.push_back(host::real_matrix(1, 0));
    no_number.push_back(host::class_array(mxCELL_CLASS, 0, 0));
    no_number.push_back(host::class_array(mxCELL_CLASS, 1, 1));
    no_number.push_back(host::class_array(mxSTRUCT_CLASS, 1, 1));
    no_number.push_back(host::class_array(mxFUNCTION_CLASS, 1, 1));
    no_number.push_back(host::char_array(""));
    no_number.push_back(host::class_array(mxSINGLE_CLASS, 0, 0));
    for (const auto& z : no_number) {
        auto r = call(RVLensFresnel, 1, {one.get(), z.get(), F.get()});
        EXPECT_EQ(r.error, kDistanceMsg);
        EXPECT_EQ(r[0], nullptr);
    }

    // z is read as the first real value of whatever is passed.
    auto z_cplx = host::complex_matrix(1, 1, {0.5}, {3});
    auto z_vec = host::real_matrix(1, 2, {0.5, -7});
    auto f = scalar(4);
    auto ref = lens_fresnel(4, 0.5, F.get());
    ASSERT_FALSE(ref.raised) << ref.error;
    auto z_single = host::class_array(mxSINGLE_CLASS, 1, 1, {0.5});
    for (const mxArray* z : {z_cplx.get(), z_vec.get(), z_single.get()}) {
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

// ---- the closed form -------------------------------------------------------------------------

// Fresnel integrals from the mpmath table of convolution_reference.inc (made by
// gen_convolution_reference.py): F(c (m + 1/2)), F = C + i S,
// for any integer m with |m + 1/2| <= mmax + 1/2 (F is odd).
struct EdgeTable {
    const double* C;
    const double* S;
    int mmax;
};
const EdgeTable kSquareEdges{kSquareC, kSquareS, 128};
const EdgeTable kShortEdges{kShortC, kShortS, 64};
const EdgeTable kGratingEdges{kGratingC, kGratingS, 128};

cplx edge(const EdgeTable& t, int m) {
    const int k = m >= 0 ? m : -m - 1;
    EXPECT_LE(k, t.mmax);
    if (k > t.mmax) return 0.0;
    const cplx v(t.C[k], t.S[k]);
    return m >= 0 ? v : -v;
}

// The integral of the one-dimensional kernel exp(i pi (x - xi)^2 / (lambda z)), over the cells
// lo .. hi, [(lo - 1/2) d, (hi + 1/2) d], at the sample p, times sqrt(2 / (lambda z)):
// F(c (p - lo + 1/2)) - F(c (p - hi - 1/2)).
cplx strip(const EdgeTable& t, int p, int lo, int hi) {
    return edge(t, p - lo) - edge(t, p - hi - 1);
}

constexpr double kCell = 7.8125e-6, kLambda500 = 500e-9;

// A square of K x K open cells (samples 1) centred on the grid's centre sample N/2: every output
// sample is the closed-form integral over the square, -(i/2) X(p) X(u) exp(i k z), X the strip
// integral of the K columns. The first case tells a kernel of the wrong cells from the right one:
// 33 cells on a 128-grid at Fresnel number a^2 / (lambda z) = 13.29 (a the half-width), on-axis
// intensity 0.97206, where a kernel of cells size/(N-1) with a four-neighbour mean gives 1.242.
// Odd N follows the same definition: sample i at (i - N div 2) d.
TEST(RVFresnel, SquareApertureEqualsTheClosedFormAtEverySample) {
    struct Case {
        int N, K;
        double z;
        const EdgeTable* t;
    };
    const Case cases[] = {
        {128, 33, 2.5e-3, &kSquareEdges}, {127, 33, 2.5e-3, &kSquareEdges},
        {64, 21, 0.1e-3, &kShortEdges},   {63, 21, 0.1e-3, &kShortEdges},
        {128, 1, 2.5e-3, &kSquareEdges},  // a single cell
    };
    for (const Case& c : cases) {
        const int N = c.N, lo = N / 2 - (c.K - 1) / 2, hi = N / 2 + (c.K - 1) / 2;
        FieldSpec spec;
        spec.N = N;
        spec.size = N * kCell;
        spec.lambda = kLambda500;
        std::vector<double> re(static_cast<std::size_t>(N) * N, 0.0);
        for (int i = lo; i <= hi; ++i)
            for (int j = lo; j <= hi; ++j) re[i * N + j] = 1.0;
        auto F = host::make_real_field(spec, re);
        auto r = fresnel(c.z, F.get());
        ASSERT_FALSE(r.raised) << r.error;
        const auto s = samples(r[0]);
        const cplx phase = plane_wave(kLambda500, c.z);
        double worst = 0;
        for (int p = 0; p < N; ++p)
            for (int u = 0; u < N; ++u) {
                const cplx want =
                    cplx(0, -0.5) * strip(*c.t, p, lo, hi) * strip(*c.t, u, lo, hi) * phase;
                worst = std::max(worst, std::abs(s[p * N + u] - want));
            }
        EXPECT_LT(worst, 1e-12) << "N = " << N << ", K = " << c.K;
        if (c.K == 33 && N == 128) {
            EXPECT_NEAR(std::norm(s[(N / 2) * N + N / 2]), 0.97205625864, 1e-10);
        }
    }
}

// A grating of period 4 cells (2 open, 2 closed) across x, open along y, at z = 0.1 um, where a
// cell spans many Fresnel zones: the field stays the grating, with the Fresnel ripples of its
// edges. Every sample equals the closed form; the grating's Fourier component along the central
// row keeps 101 % of its amplitude (the ripples), where the four-neighbour mean kept 49 %.
TEST(RVFresnel, GratingKeepsItsModulationAtAShortDistance) {
    const int N = 128;
    const double z = 0.1e-6;
    FieldSpec spec;
    spec.N = N;
    spec.size = N * kCell;
    spec.lambda = kLambda500;
    std::vector<double> re(static_cast<std::size_t>(N) * N, 0.0);
    for (int i = 0; i < N; ++i)
        for (int j = 0; j < N; ++j) re[i * N + j] = (i % 4 < 2) ? 1.0 : 0.0;
    auto F = host::make_real_field(spec, re);
    auto r = fresnel(z, F.get());
    ASSERT_FALSE(r.raised) << r.error;
    const auto s = samples(r[0]);
    const cplx phase = plane_wave(kLambda500, z);
    double worst = 0;
    for (int p = 0; p < N; ++p) {
        cplx X = 0;
        for (int lo = 0; lo < N; lo += 4) X += strip(kGratingEdges, p, lo, lo + 1);
        for (int u = 0; u < N; ++u) {
            const cplx want = cplx(0, -0.5) * X * strip(kGratingEdges, u, 0, N - 1) * phase;
            worst = std::max(worst, std::abs(s[p * N + u] - want));
        }
    }
    // The table's edges c (m + 1/2) reach 6300 here, where an ulp of c moves F by 6e-13.
    EXPECT_LT(worst, 1e-11);

    cplx in_c = 0, out_c = 0;
    for (int i = 0; i < N; ++i) {
        const cplx w = std::polar(1.0, -2 * kPi * i / 4);
        in_c += re[i * N + N / 2] * w;
        out_c += s[i * N + N / 2] / phase * w;
    }
    const double kept = std::abs(out_c) / std::abs(in_c);
    EXPECT_GT(kept, 0.99);
    EXPECT_LT(kept, 1.03);
}

// A distance so short that every cell holds countless Fresnel zones returns the field itself
// (times the plane-wave phase), for even and odd N.
TEST(RVFresnel, VanishingDistanceReturnsTheField) {
    for (int N : {16, 15}) {
        FieldSpec spec;
        spec.N = N;
        spec.size = 1e-3;
        spec.lambda = 1e-6;
        const std::size_t NN = static_cast<std::size_t>(N) * N;
        const auto re = random_values(NN, 40 + N), im = random_values(NN, 60 + N);
        auto F = make_field(spec, re, im);
        for (double z : {1e-24, 1e-40}) {
            auto r = fresnel(z, F.get());
            ASSERT_FALSE(r.raised) << r.error;
            const auto s = samples(r[0]);
            const cplx phase = plane_wave(spec.lambda, z);
            double worst = 0;
            for (std::size_t k = 0; k < NN; ++k)
                worst = std::max(worst, std::abs(s[k] - cplx(re[k], im[k]) * phase));
            EXPECT_LT(worst, 1e-14) << "N = " << N << ", z = " << z;
        }
    }
}

// ---- the convolution ---------------------------------------------------------------------------

// The FFT convolution on the doubled grid is linear: it equals the plain sum over all cells, with
// the kernel offsets -(N-1) .. N-1, for even and odd N and from a few to many zones per cell.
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
        // the engine's buffers too are taken afresh by each call
        const int failures = testing::expect_allocation_failures(
            [&] { return lens ? lens_fresnel(1.0, 0.1, F.get()) : fresnel(0.1, F.get()); });
        // the padded field, the kernel axis and the engine's buffers
        EXPECT_GE(failures, 3) << lens;
    }
    EXPECT_EQ(host::live_arrays(), live);
}

// ---- threads ---------------------------------------------------------------------------------

struct ThreadCountReset {
    ~ThreadCountReset() { set_thread_count(0); }
};

// The bit patterns of every element of a returned field, real and imaginary parts.
std::vector<std::uint64_t> bits_of(const mxArray* F) {
    std::vector<std::uint64_t> b;
    for (const auto& part : {host::real_part(F), host::imag_part(F)})
        for (double v : part) {
            std::uint64_t u;
            std::memcpy(&u, &v, sizeof u);
            b.push_back(u);
        }
    return b;
}

// The passes over the grid run in chunks that follow from the grid alone: 1, 2, 3 and 8
// threads give the bits of one thread, on grids that split into several chunks (even and odd
// N, a doubled axis with the large prime factor 257, and one whose Fresnel integrals take
// several chunks too), for both commands.
TEST(ConvolutionCommands, SameBitsForEveryThreadCount) {
    ThreadCountReset reset;
    for (int N : {256, 255, 257, 640}) {
        FieldSpec spec;
        spec.N = N;
        spec.size = 5e-3;
        spec.lambda = 633e-9;
        spec.curvature = 0.1;
        const std::size_t NN = static_cast<std::size_t>(N) * N;
        auto F = make_field(spec, random_values(NN, 70 + N), random_values(NN, 90 + N));
        for (bool lens : {false, true}) {
            auto run = [&](int threads) {
                set_thread_count(threads);
                auto r = lens ? lens_fresnel(2.0, 0.5, F.get()) : fresnel(0.3, F.get());
                EXPECT_FALSE(r.raised) << r.error;
                return r.raised ? std::vector<std::uint64_t>() : bits_of(r[0]);
            };
            const auto one = run(1);
            ASSERT_FALSE(one.empty());
            for (int threads : {2, 3, 8})
                EXPECT_TRUE(run(threads) == one)
                    << "N = " << N << ", lens " << lens << ", " << threads << " threads";
        }
    }
}

struct InterruptOff {
    ~InterruptOff() { host::interrupt_at_poll(0); }
};

// An interrupt seen at any poll ends either command with the host's interrupt and no result;
// the next call gives the bits of an uninterrupted one. One thread, on which the polls fall at
// the same places in every run, on a grid whose passes take several chunks; then three threads,
// with the interrupt at the first polls.
TEST(ConvolutionCommands, InterruptAtEveryPollEndsTheCommand) {
    ThreadCountReset reset;
    InterruptOff off;
    const int N = 256;
    FieldSpec spec;
    spec.N = N;
    spec.size = 5e-3;
    spec.lambda = 633e-9;
    const std::size_t NN = static_cast<std::size_t>(N) * N;
    auto F = make_field(spec, random_values(NN, 11), random_values(NN, 12));
    for (bool lens : {false, true}) {
        auto run = [&] { return lens ? lens_fresnel(2.0, 0.5, F.get()) : fresnel(0.3, F.get()); };
        set_thread_count(1);
        const long before = host::interrupt_polls();
        auto ref = run();
        ASSERT_FALSE(ref.raised || ref.interrupted) << ref.error;
        const long polls = host::interrupt_polls() - before;
        EXPECT_GE(polls, 6) << lens;  // every pass, between its chunks, and between transforms
        const auto want = bits_of(ref[0]);
        for (int threads : {1, 3}) {
            set_thread_count(threads);
            const long last = threads == 1 ? polls : 3;
            for (long k = 1; k <= last; ++k) {
                const long live = host::live_arrays();
                host::interrupt_at_poll(k);
                auto r = run();
                host::interrupt_at_poll(0);
                EXPECT_TRUE(r.interrupted) << lens << " k = " << k << ": " << r.error;
                EXPECT_FALSE(r.raised) << lens << " k = " << k;
                EXPECT_EQ(r[0], nullptr);
                r.out.clear();
                EXPECT_EQ(host::live_arrays(), live);
                auto again = run();
                ASSERT_FALSE(again.raised || again.interrupted) << again.error;
                EXPECT_TRUE(bits_of(again[0]) == want) << lens << " k = " << k;
            }
        }
    }
}

// ---- physics ---------------------------------------------------------------------------------

// The power sum |E|^2 over the samples.
double power(const std::vector<cplx>& v) {
    double p = 0;
    for (const cplx& x : v) p += std::norm(x);
    return p;
}

std::vector<double> gaussian(int N, double d, double w0) {
    std::vector<double> re(static_cast<std::size_t>(N) * N);
    for (int i = 0; i < N; ++i)
        for (int j = 0; j < N; ++j) {
            const double x = grid_x(i, N, d), y = grid_x(j, N, d);
            re[static_cast<std::size_t>(i) * N + j] = std::exp(-(x * x + y * y) / (w0 * w0));
        }
    return re;
}

// A Gaussian on the grid keeps its power, less the light that the edges of the cells (the field
// is constant on each) diffract into the grid's replica orders. Far enough away those orders
// lie off the grid, and the power left is the main order's: per axis
// q = int |E^(f)|^2 sinc^2(f d) df / int |E^(f)|^2 df, E^(f) ~ exp(-pi^2 w0^2 f^2), about
// 1 - d^2 / (12 w0^2). A narrow waist of 4 samples (q^2 = 0.98969) over 2 and 5 Rayleigh
// ranges; a four-neighbour mean of the kernel would take a further 3 % (0.961).
TEST(RVFresnel, ContainedGaussianKeepsItsPower) {
    const int N = 128;
    const double d = 1e-5, lambda = 1e-6, w0 = 4 * d;
    FieldSpec spec;
    spec.N = N;
    spec.size = N * d;
    spec.lambda = lambda;
    const auto re = gaussian(N, d, w0);
    auto F = host::make_real_field(spec, re);
    double p0 = 0;
    for (double v : re) p0 += v * v;

    // q by Simpson's rule over |f| <= 4 / d (the Gaussian is below 1e-270 beyond 1 / d).
    const int steps = 80000;
    const double h = 8.0 / d / steps;
    double num = 0, den = 0;
    for (int k = 0; k <= steps; ++k) {
        const double f = -4.0 / d + k * h, wt = (k == 0 || k == steps) ? 1 : (k % 2 ? 4 : 2);
        const double g = std::exp(-2 * kPi * kPi * w0 * w0 * f * f);
        const double sinc = f == 0 ? 1.0 : std::sin(kPi * f * d) / (kPi * f * d);
        num += wt * g * sinc * sinc;
        den += wt * g;
    }
    const double q = num / den;
    EXPECT_NEAR(q * q, 0.989675, 1e-6);

    const double zR = kPi * w0 * w0 / lambda;
    for (double z : {2 * zR, 5 * zR}) {
        auto r = fresnel(z, F.get());
        ASSERT_FALSE(r.raised);
        EXPECT_NEAR(power(samples(r[0])) / p0, q * q, 1e-6) << "z = " << z / zR << " zR";
    }
    // A wider waist of 10 samples keeps its power to 0.4 % from 0.1 zR on, where a cell spans
    // a thirtieth of the first Fresnel zone (d^2 / (lambda z) <= 0.03) or less. (Closer in,
    // with d^2 / (lambda z) from about 0.1 to 1, the fine structure that the cells' edges
    // diffract falls between the samples, and the samples' power swings by a few per cent
    // about the field's.)
    const double w1 = 10 * d, zR1 = kPi * w1 * w1 / lambda;
    const auto re1 = gaussian(N, d, w1);
    auto F1 = host::make_real_field(spec, re1);
    double p1 = 0;
    for (double v : re1) p1 += v * v;
    for (double z : {0.1 * zR1, 0.3 * zR1, 0.5 * zR1, 1.5 * zR1}) {
        auto r = fresnel(z, F1.get());
        ASSERT_FALSE(r.raised);
        EXPECT_NEAR(power(samples(r[0])) / p1, 1.0, 4e-3) << "z = " << z / zR1 << " zR";
    }
}

// A per-sample random phase on the central quarter of the grid, after 1 cm (d = 20 um,
// lambda = 500 nm: the light of one cell spreads over about 12 cells, far inside the grid).
// The power stays, up to the statistics of the screen and the power of the cells' sinc tails
// (about 0.6 %) that leaves the grid; the four-neighbour mean kept 25 % of it.
TEST(RVFresnel, RandomPhaseScreenKeepsItsPower) {
    const int N = 128;
    FieldSpec spec;
    spec.N = N;
    spec.size = N * 20e-6;
    spec.lambda = kLambda500;
    std::mt19937 gen(5);
    std::uniform_real_distribution<double> u(-kPi, kPi);
    std::vector<double> re(static_cast<std::size_t>(N) * N, 0.0), im(re.size(), 0.0);
    for (int i = N / 4; i < 3 * N / 4; ++i)
        for (int j = N / 4; j < 3 * N / 4; ++j) {
            const double phi = u(gen);
            re[i * N + j] = std::cos(phi);
            im[i * N + j] = std::sin(phi);
        }
    auto F = make_field(spec, re, im);
    auto r = fresnel(1e-2, F.get());
    ASSERT_FALSE(r.raised);
    const double kept = power(samples(r[0])) / (N * N / 4);
    EXPECT_GT(kept, 0.95);
    EXPECT_LT(kept, 1.03);
}

// A Gaussian beam exp(-r^2 / w0^2) with its waist on the input plane: with q0 = -i zR,
// zR = pi w0^2 / lambda, the paraxial field after z is (q0 / q) exp(i k r^2 / (2 q)) exp(ikz),
// q = q0 + z, at the grid positions of the field record, over the whole grid (the kernel
// covers every offset and the beam stays on the grid).
TEST(RVFresnel, GaussianBeamFollowsItsAnalyticPropagation) {
    const int N = 256;
    const double d = 1e-5, lambda = 1e-6, w0 = 20 * d;
    FieldSpec spec;
    spec.N = N;
    spec.size = d * N;
    spec.lambda = lambda;
    auto F = host::make_real_field(spec, gaussian(N, d, w0));
    const double zR = kPi * w0 * w0 / lambda, k = 2 * kPi / lambda;
    for (double z : {0.3 * zR, 1.0 * zR}) {
        auto r = fresnel(z, F.get());
        ASSERT_FALSE(r.raised);
        const auto s = samples(r[0]);
        const cplx q0(0, -zR), q = q0 + z;
        const cplx phase = plane_wave(lambda, z);
        double worst = 0;
        for (int i = 0; i < N; ++i)
            for (int j = 0; j < N; ++j) {
                const double x = grid_x(i, N, d), y = grid_x(j, N, d);
                const cplx want =
                    q0 / q * std::exp(cplx(0, k * (x * x + y * y)) / (2.0 * q)) * phase;
                worst = std::max(worst, std::abs(s[i * N + j] - want));
            }
        EXPECT_LT(worst, 1e-3) << "z = " << z;
    }
}

// Behind a circular aperture of radius R lit by a plane wave the paraxial on-axis intensity is
// I(z) = 4 sin^2(pi R^2 / (2 lambda z)), for Fresnel numbers R^2 / (lambda z) from 1 to 10.
TEST(RVFresnel, OnAxisIntensityBehindACircularAperture) {
    const int N = 512;
    const double d = 1e-5, lambda = 1e-6, R = 150 * d;
    FieldSpec spec;
    spec.N = N;
    spec.size = d * N;
    spec.lambda = lambda;
    std::vector<double> re(static_cast<std::size_t>(N) * N, 0.0);
    for (int i = 0; i < N; ++i)
        for (int j = 0; j < N; ++j) {
            const double x = grid_x(i, N, d), y = grid_x(j, N, d);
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

// A Gaussian waist exp(-r^2 / w0^2) behind a lens f, after z: with 1/q1 = 1/q0 - 1/f,
// q0 = -i zR, q = q1 + z, the field is (q1 / q) exp(i k r^2 / (2 q)) exp(i k z). The output of
// RVLensFresnel, on its shrunken grid (spacing size_out / N), times the converging phase
// exp(-i pi h r^2 / lambda) of its curvature h, is that field, the plane-wave phase of the real
// distance z included (not that of the equivalent distance z1).
TEST(RVLensFresnel, FocusedGaussianBeamOnTheShrinkingGrid) {
    const int N = 256;
    const double d = 5e-5, lambda = 1e-6, w0 = 30 * d;
    FieldSpec spec;
    spec.N = N;
    spec.size = d * N;
    spec.lambda = lambda;
    spec.fft_state = 2.5;
    auto F = host::make_real_field(spec, gaussian(N, d, w0));
    const double zR = kPi * w0 * w0 / lambda, k = 2 * kPi / lambda;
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
        const cplx phase = plane_wave(lambda, z);
        const double dout = p.size / N;
        const auto s = samples(r[0]);
        double worst = 0, peak = 0;
        for (int i = 0; i < N; ++i)
            for (int j = 0; j < N; ++j) {
                const double x = grid_x(i, N, dout), y = grid_x(j, N, dout), r2 = x * x + y * y;
                const cplx want = q1 / q * std::exp(cplx(0, k * r2) / (2.0 * q)) * phase;
                const cplx got = s[i * N + j] * std::polar(1.0, -kPi * p.curvature * r2 / lambda);
                worst = std::max(worst, std::abs(got - want));
                peak = std::max(peak, std::abs(want));
            }
        EXPECT_LT(worst, 2e-3 * peak) << "z = " << z;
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
    // f = 0: the propagation distance is -0 and the samples are not numbers.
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
// z1 = z F / (F - z), divided by the scale factor w = (F - z) / F, with the plane-wave phase of
// the real distance z in place of that of z1.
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
    const cplx rephase = plane_wave(spec.lambda, z) / plane_wave(spec.lambda, z1);
    const auto a = samples(lens[0]), b = samples(plain[0]);
    for (std::size_t k = 0; k < a.size(); ++k) {
        const cplx want = b[k] * rephase / w;
        EXPECT_LT(std::abs(a[k] - want), 1e-12 * std::abs(want) + 1e-15) << k;
    }
    const auto p = host::field_params(lens[0]);
    EXPECT_NEAR(p.size, spec.size * w, 1e-15);
    EXPECT_NEAR(p.curvature, 1.0 / (Fc - z), 1e-12);
}

}  // namespace
}  // namespace rv
