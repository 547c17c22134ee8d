// RVForward through the local host: checks, parameter block, the separable evaluation against
// the term-by-term sum, limiting cases and the on-axis intensity behind a circular aperture.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "core/commands.hpp"
#include "host/local/local_host.hpp"
#include "tests/unit/direct/forward_reference.hpp"

namespace rv {
namespace {

using host::ArrayPtr;
using host::call;
using host::FieldSpec;
using host::make_field;
using host::scalar;

const char kBanner[] =
    "*****************************************************\n\n\tRayvault for Matlab Optical "
    "Toolbox\n\n\tRVForward propagates the field a distance using the direct integration "
    "method.\n\n\tUSAGE:\n\tFout = RVForward(z,NewSize,NewNumber,Fin);\n\n\twith:\n\tz    = "
    "propagation distance\n\tNewSize = a new grid size\n\tNewNumber = a new grid "
    "dimension\n\tFin  = input field\n\tFout = output field\n"
    "*****************************************************\n\n";
const char kMinMsg[] = "The minimum grid-dimension of a Rayvault field is 8";

host::CallResult forward(double z, double new_size, double new_number, const mxArray* F) {
    auto a = scalar(z), b = scalar(new_size), c = scalar(new_number);
    return call(RVForward, 1, {a.get(), b.get(), c.get(), F});
}

std::vector<double> random_values(std::size_t n, unsigned seed) {
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    std::vector<double> v(n);
    for (double& x : v) x = u(gen);
    return v;
}

TEST(RVForward, CountsAndBanner) {
    auto s = scalar(1);
    auto F = make_field({});
    auto none = call(RVForward, 1, {});
    EXPECT_FALSE(none.raised);
    EXPECT_EQ(none.printed, kBanner);
    EXPECT_EQ(none[0], nullptr);

    auto three = call(RVForward, 0, {s.get(), s.get(), F.get()});
    EXPECT_EQ(three.error, "expects four input arguments");
    EXPECT_EQ(three.printed, kBanner);

    for (int nlhs : {0, 2}) {
        auto r = call(RVForward, nlhs, {s.get(), s.get(), s.get(), F.get()});
        EXPECT_EQ(r.error, "expects one output argument");
        EXPECT_EQ(r.printed, kBanner);
    }
    auto ok = forward(1, 1, 8, F.get());
    EXPECT_FALSE(ok.raised) << ok.error;
    EXPECT_EQ(ok.printed, "");
}

TEST(RVForward, OrderOfChecks) {
    auto good = scalar(1), eight = scalar(8), seven = scalar(7);
    auto cplx = host::complex_matrix(1, 1, {1}, {1});
    auto vec = host::real_matrix(1, 2);
    auto F = make_field({});
    auto text = host::char_array("not a field");
    auto wrong_shape = host::complex_matrix(8, 8);  // no parameter block
    struct Case {
        const mxArray* args[4];
        const char* error;
    };
    const Case cases[] = {
        // The three scalars in order, each before the field.
        {{cplx.get(), good.get(), eight.get(), text.get()}, kRealScalarMsg},
        {{good.get(), vec.get(), eight.get(), text.get()}, kRealScalarMsg},
        {{good.get(), good.get(), cplx.get(), text.get()}, kRealScalarMsg},
        // The field's type before NewNumber, NewNumber before the field's shape.
        {{good.get(), good.get(), seven.get(), text.get()}, kNotFieldMsg},
        {{good.get(), good.get(), seven.get(), wrong_shape.get()}, kMinMsg},
        {{good.get(), good.get(), eight.get(), wrong_shape.get()}, kNotFieldMsg},
    };
    const long live = host::live_arrays();
    for (const Case& c : cases) {
        auto r = call(RVForward, 1, {c.args[0], c.args[1], c.args[2], c.args[3]});
        EXPECT_EQ(r.error, c.error);
        EXPECT_EQ(r.printed, "");
        EXPECT_EQ(r[0], nullptr);
    }
    EXPECT_EQ(host::live_arrays(), live);
}

TEST(RVForward, NewNumberIsTruncatedAndMustReachEight) {
    auto F = make_field({});
    for (double n : {7.9, 7.0, 0.0, -8.0, -1e12, std::nan("")}) {
        EXPECT_EQ(forward(1, 1, n, F.get()).error, kMinMsg) << n;
    }
    for (double n : {8.0, 8.9, 11.5}) {
        auto r = forward(1, 1, n, F.get());
        ASSERT_FALSE(r.raised) << n;
        const std::size_t Np = static_cast<std::size_t>(n);
        EXPECT_EQ(mxGetM(r[0]), Np);
        EXPECT_EQ(mxGetN(r[0]), Np + 1);
        EXPECT_TRUE(mxIsComplex(r[0]));
    }
}

TEST(RVForward, ParameterBlockOfTheNewGrid) {
    FieldSpec spec;
    spec.N = 8;
    spec.size = 2e-3;
    spec.lambda = 633e-9;
    spec.curvature = -4.5;
    spec.fft_state = -2.75;
    auto F = make_field(spec, random_values(64, 1), random_values(64, 2));
    auto r = forward(0.3, 5e-3, 10.7, F.get());
    ASSERT_FALSE(r.raised) << r.error;
    const auto re = host::real_part(r[0]), im = host::imag_part(r[0]);
    const double block[] = {5e-3, 633e-9, 10, -4.5, -2};
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(re[100 + k], block[k]) << k;
        EXPECT_EQ(im[100 + k], 0.0) << k;
    }
    for (int k = 105; k < 110; ++k) EXPECT_EQ(re[k], 0.0);
}

// The separable evaluation against the literal sum over all pairs of samples.
TEST(RVForward, AgreesWithTheTermByTermSum) {
    struct Case {
        int N, Np;
        double size, new_size, lambda, z, curvature;
        bool real_field;
    };
    const Case cases[] = {
        {8, 8, 1e-3, 1e-3, 1e-6, 0.05, 0, false},    // coinciding grids
        {9, 12, 2e-3, 3e-3, 633e-9, 0.4, 0, false},  // odd input, larger output
        {12, 8, 4e-3, 1e-3, 1e-6, 2.0, 2.5, false},  // curvature is not used
        {10, 9, 1e-3, 1.5e-3, 5e-7, 0.01, 0, true},  // real input array
        {8, 11, 1e-2, 1e-2, 1e-6, 1e-3, 0, false},   // many Fresnel zones per cell
        {200, 9, 5e-3, 1e-3, 1e-6, 0.5, 0, false},   // products over more than one block
        {8, 130, 1e-3, 4e-3, 1e-6, 0.2, 0, false},
    };
    unsigned seed = 10;
    for (const Case& c : cases) {
        FieldSpec spec;
        spec.N = c.N;
        spec.size = c.size;
        spec.lambda = c.lambda;
        spec.curvature = c.curvature;
        const std::size_t NN = static_cast<std::size_t>(c.N) * c.N;
        const auto er = random_values(NN, ++seed);
        const auto ei = c.real_field ? std::vector<double>(NN, 0.0) : random_values(NN, ++seed);
        ArrayPtr F = c.real_field ? host::make_real_field(spec, er) : make_field(spec, er, ei);
        auto r = forward(c.z, c.new_size, c.Np, F.get());
        ASSERT_FALSE(r.raised) << r.error;
        const auto re = host::real_part(r[0]), im = host::imag_part(r[0]);

        const std::size_t M = static_cast<std::size_t>(c.Np) * c.Np;
        std::vector<double> wr(M), wi(M), mag(M);
        reference::forward_quadruple(er.data(), c.real_field ? nullptr : ei.data(), c.N, c.size,
                                     c.lambda, c.z, c.new_size, c.Np, wr.data(), wi.data(),
                                     mag.data());
        double worst = 0, largest = 0;
        for (std::size_t p = 0; p < M; ++p) {
            worst = std::max(worst, std::hypot(re[p] - wr[p], im[p] - wi[p]) / mag[p]);
            largest = std::max(largest, std::hypot(wr[p], wi[p]));
        }
        EXPECT_LT(worst, 1e-14) << c.N << " -> " << c.Np;
        EXPECT_GT(largest, 0.05) << c.N << " -> " << c.Np;  // a result worth comparing
    }
}

// z = 0: the kernel is 1 on the input cell that holds the output point and 0 elsewhere.
TEST(RVForward, ZeroDistanceTakesTheSampleWhoseCellHoldsThePoint) {
    FieldSpec spec;
    spec.N = 8;
    spec.size = 7.0;  // input cells of width 1 centred on -4 .. 3
    std::vector<double> er(64), ei(64);
    for (int k = 0; k < 64; ++k) {
        er[k] = k + 1;
        ei[k] = -0.5 * k;
    }
    auto F = make_field(spec, er, ei);

    // Same grid: every sample comes back.
    auto same = forward(0, 7.0, 8, F.get());
    ASSERT_FALSE(same.raised);
    const auto same_re = host::real_part(same[0]), same_im = host::imag_part(same[0]);
    for (int k = 0; k < 64; ++k) {
        EXPECT_EQ(same_re[k], er[k]) << k;
        EXPECT_EQ(same_im[k], ei[k]) << k;
    }

    // Output spacing 2 on -8 .. 6: indexes 2..5 fall on input 0, 2, 4, 6; the rest outside.
    auto wide = forward(0, 14.0, 8, F.get());
    ASSERT_FALSE(wide.raised);
    const auto re = host::real_part(wide[0]), im = host::imag_part(wide[0]);
    const int source[8] = {-1, -1, 0, 2, 4, 6, -1, -1};
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 8; ++j) {
            const int k = source[i], l = source[j];
            const double want_re = (k < 0 || l < 0) ? 0.0 : er[k * 8 + l];
            const double want_im = (k < 0 || l < 0) ? 0.0 : ei[k * 8 + l];
            EXPECT_EQ(re[i * 8 + j], want_re) << i << "," << j;
            EXPECT_EQ(im[i * 8 + j], want_im) << i << "," << j;
        }

    // Output spacing 0.5: odd indexes sit on edges between two cells (0 times infinity), even
    // ones on the centres of input samples 2 .. 5.
    auto edge = forward(0, 3.5, 8, F.get());
    ASSERT_FALSE(edge.raised);
    const auto ere = host::real_part(edge[0]);
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 8; ++j)
            if (i % 2 == 1 || j % 2 == 1)
                EXPECT_TRUE(std::isnan(ere[i * 8 + j])) << i << "," << j;
            else
                EXPECT_EQ(ere[i * 8 + j], er[(2 + i / 2) * 8 + 2 + j / 2]) << i << "," << j;
}

TEST(RVForward, NegativeDistanceAndZeroSize) {
    FieldSpec spec;
    spec.N = 8;
    spec.size = 1e-3;
    auto F = make_field(spec, random_values(64, 3), random_values(64, 4));
    auto neg = forward(-0.1, 1e-3, 9, F.get());
    ASSERT_FALSE(neg.raised);
    const auto nre = host::real_part(neg[0]), nim = host::imag_part(neg[0]);
    for (int k = 0; k < 81; ++k) EXPECT_TRUE(std::isnan(nre[k]) && std::isnan(nim[k])) << k;

    // Every output point at the centre: all samples equal.
    auto point = forward(0.1, 0.0, 8, F.get());
    ASSERT_FALSE(point.raised);
    const auto pre = host::real_part(point[0]), pim = host::imag_part(point[0]);
    EXPECT_NE(pre[0], 0.0);
    for (int k = 1; k < 64; ++k) {
        EXPECT_EQ(pre[k], pre[0]) << k;
        EXPECT_EQ(pim[k], pim[0]) << k;
    }
}

TEST(RVForward, MissingWorkMemoryEndsWithTheMemoryMessage) {
    FieldSpec spec;
    spec.N = 8;
    auto F = host::make_real_field(spec, random_values(64, 5));
    const long live = host::live_arrays();
    int failures = 0;
    for (long k = 1; k < 20; ++k) {
        fail_allocation_at(k);
        auto r = forward(1, 1, 8, F.get());
        fail_allocation_at(0);
        if (!r.raised) break;
        EXPECT_EQ(r.error, kNoMemoryMsg) << k;
        EXPECT_EQ(r[0], nullptr);
        ++failures;
    }
    EXPECT_GE(failures, 6);  // the factor, its transpose, the partial product, the zero parts
    EXPECT_EQ(host::live_arrays(), live);
}

// Behind a circular aperture of radius R lit by a plane wave the paraxial on-axis intensity is
// I(z) = 4 sin^2(pi R^2 / (2 lambda z)). The disc is laid out in the propagator's cells
// (width size / (N - 1)); R = 400 cells keeps the staircase edge within a small phase per cell
// even at Fresnel number 10.
TEST(RVForward, OnAxisIntensityBehindACircularAperture) {
    const int N = 1024;
    const double d = 1e-5, lambda = 1e-6, R = 400 * d;
    FieldSpec spec;
    spec.N = N;
    spec.size = d * (N - 1);
    spec.lambda = lambda;
    std::vector<double> er(static_cast<std::size_t>(N) * N, 0.0);
    for (int i = 0; i < N; ++i)
        for (int j = 0; j < N; ++j) {
            const double x = (i - N / 2) * d, y = (j - N / 2) * d;
            if (x * x + y * y <= R * R) er[static_cast<std::size_t>(i) * N + j] = 1.0;
        }
    auto F = host::make_real_field(spec, er);
    const double pi = 3.141592653589793;
    for (double NF : {1.0, 1.3, 2.2, 3.0, 3.7, 4.5, 5.6, 6.5, 7.8, 9.0, 10.0}) {
        const double z = R * R / (lambda * NF);
        auto r = forward(z, 0.0, 8, F.get());  // NewSize 0: every output sample on the axis
        ASSERT_FALSE(r.raised);
        const double a = host::real_part(r[0])[0], b = host::imag_part(r[0])[0];
        const double want = 4.0 * std::pow(std::sin(pi * NF / 2.0), 2);
        EXPECT_NEAR(a * a + b * b, want, 0.02 * 4.0) << "Fresnel number " << NF;
    }
}

}  // namespace
}  // namespace rv
