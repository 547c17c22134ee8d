// RVForward through the local host: checks, parameter block, the separable evaluation against
// the term-by-term sum, limiting cases, and the physics: the closed-form diffraction integral of
// a rectangle at every output sample, a Gaussian beam's power and position, and the on-axis
// intensity behind a circular aperture.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "commands/commands.hpp"
#include "commands/direct/direct.hpp"
#include "host/local/local_host.hpp"
#include "numerics/cmatmul.hpp"
#include "numerics/parallel.hpp"
#include "tests/support/command_harness.hpp"
#include "tests/unit/direct/forward_reference.hpp"

namespace rv {
namespace {

struct SquareFactor {
    double re, im;
};
#include "tests/unit/direct/forward_square_reference.inc"

using host::ArrayPtr;
using host::call;
using host::FieldSpec;
using host::make_field;
using host::scalar;
using testing::command_name;
using testing::CommandFrame;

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

INSTANTIATE_TEST_SUITE_P(Direct, CommandFrame, ::testing::Values("RVForward", "RVSteps"),
                         command_name);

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

// A complex matrix in split storage, row-major, for the product tests.
struct SplitMatrix {
    std::size_t rows, cols;
    std::vector<double> re, im;
};

// C += A B written out element by element in the order the product promises: the products of
// each span of kCmatmulSpan inner indexes added up from 0, the span sums added to C in turn.
void naive_product(const SplitMatrix& A, bool a_real, const SplitMatrix& B, SplitMatrix& C) {
    for (std::size_t r = 0; r < C.rows; ++r)
        for (std::size_t c = 0; c < C.cols; ++c) {
            double& cr = C.re[r * C.cols + c];
            double& ci = C.im[r * C.cols + c];
            for (std::size_t s = 0; s < A.cols; s += kCmatmulSpan) {
                double sr = 0, si = 0;
                for (std::size_t k = s; k < std::min(A.cols, s + kCmatmulSpan); ++k) {
                    const double ar = A.re[r * A.cols + k], ai = a_real ? 0 : A.im[r * A.cols + k];
                    const double br = B.re[k * B.cols + c], bi = B.im[k * B.cols + c];
                    sr += ar * br - ai * bi;
                    si += ar * bi + ai * br;
                }
                cr += sr;
                ci += si;
            }
        }
}

// Equal bits, any NaN matching any NaN.
bool same_value(double a, double b) {
    return (std::isnan(a) && std::isnan(b)) || std::memcmp(&a, &b, sizeof a) == 0;
}

// The axis factor holds, bit for bit, the difference of the Fresnel integrals at the two edges
// of every cell, also where it takes over an edge's integrals from the cell before.
TEST(RVForward, AxisFactorIsTheFresnelDifferenceAtEveryCell) {
    struct Case {
        int Nin;
        double d;
        int Nout;
        double dout, w;
    };
    const Case cases[] = {
        {512, 1e-3 / 512, 512, 1e-3 / 512, 1.0 / std::sqrt(2 * 633e-9 * 0.05)},
        {200, 2e-5, 131, 2.3e-5, 1.0 / std::sqrt(2e-6 * 0.4)},
        {33, 0.1, 8, 0.0, 7.0},  // all output points at the centre
        {16, 1.0, 9, 3.0, std::numeric_limits<double>::infinity()},
    };
    for (const Case& c : cases) {
        const std::size_t n = static_cast<std::size_t>(c.Nin) * c.Nout;
        std::vector<double> re(n), im(n);
        forward_axis_factors(c.Nin, c.d, c.Nout, c.dout, c.w, 0, c.Nout, re.data(), im.data());
        std::size_t differ = 0;
        for (int i = 0; i < c.Nout; ++i)
            for (int k = 0; k < c.Nin; ++k) {
                const double X = static_cast<double>(k - c.Nin / 2) * c.d -
                                 static_cast<double>(i - c.Nout / 2) * c.dout;
                double Sp, Cp, Sm, Cm;
                fresnl((X + X + c.d) * c.w, &Sp, &Cp);
                fresnl((X + X - c.d) * c.w, &Sm, &Cm);
                const std::size_t p = static_cast<std::size_t>(i) * c.Nin + k;
                differ += !same_value(re[p], Cp - Cm) || !same_value(im[p], Sp - Sm);
            }
        EXPECT_EQ(differ, 0u) << c.Nin << " -> " << c.Nout;
    }
}

// The blocked product against the naive one, bit for bit: sizes that fill the register tiles,
// the cache tiles and the spans exactly, miss them by one, or stay below one of them; factors
// read in place or transposed, a real left factor, a C that already holds values.
TEST(ComplexProduct, AgreesBitForBitWithTheNaiveProduct) {
    struct Case {
        std::size_t rows, inner, cols;
        bool a_transposed, b_transposed, a_real, c_zero;
        bool integers;  // small integers: every order gives the exact sum
    };
    const Case cases[] = {
        {1, 1, 1, false, false, false, true, false},
        {2, 128, 8, false, false, false, true, false},      // one register tile, one span
        {3, 129, 9, false, false, false, false, false},     // one past each
        {32, 256, 128, false, true, false, true, false},    // one cache tile, two spans
        {33, 300, 130, false, false, false, false, false},  // edge tiles both ways, three spans
        {65, 64, 257, true, false, false, true, false},
        {7, 5, 200, false, true, true, false, false},  // a real left factor
        {130, 383, 17, true, true, false, false, false},
        {40, 700, 31, false, false, false, true, true},
    };
    unsigned seed = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.rows << " x " << c.inner << " x " << c.cols);
        auto fill = [&](std::size_t rows, std::size_t cols) {
            SplitMatrix m{rows, cols, random_values(rows * cols, ++seed),
                          random_values(rows * cols, ++seed)};
            if (c.integers)
                for (std::size_t k = 0; k < rows * cols; ++k) {
                    m.re[k] = std::round(8 * m.re[k]);
                    m.im[k] = std::round(8 * m.im[k]);
                }
            return m;
        };
        const SplitMatrix A = fill(c.rows, c.inner), B = fill(c.inner, c.cols);
        SplitMatrix want = fill(c.rows, c.cols);
        if (c.c_zero) {
            std::fill(want.re.begin(), want.re.end(), 0.0);
            std::fill(want.im.begin(), want.im.end(), 0.0);
        }
        SplitMatrix got = want;

        // Stored transposed when asked, read back through swapped strides.
        auto stored = [](const SplitMatrix& m, bool transposed) {
            if (!transposed) return m;
            SplitMatrix t{m.cols, m.rows, m.re, m.im};
            for (std::size_t r = 0; r < m.rows; ++r)
                for (std::size_t k = 0; k < m.cols; ++k) {
                    t.re[k * m.rows + r] = m.re[r * m.cols + k];
                    t.im[k * m.rows + r] = m.im[r * m.cols + k];
                }
            return t;
        };
        const SplitMatrix As = stored(A, c.a_transposed), Bs = stored(B, c.b_transposed);
        const CMatrixView a{As.re.data(), c.a_real ? nullptr : As.im.data(),
                            c.a_transposed ? 1 : c.inner, c.a_transposed ? c.rows : 1};
        const CMatrixView b{Bs.re.data(), Bs.im.data(), c.b_transposed ? 1 : c.cols,
                            c.b_transposed ? c.inner : 1};
        ASSERT_EQ(Outcome::done, cmatmul_add(c.rows, c.inner, c.cols, a, b,
                                             CMatrixSpan{got.re.data(), got.im.data(), c.cols}));
        naive_product(A, c.a_real, B, want);
        std::size_t differ = 0;
        for (std::size_t k = 0; k < c.rows * c.cols; ++k)
            differ += !same_value(got.re[k], want.re[k]) || !same_value(got.im[k], want.im[k]);
        EXPECT_EQ(differ, 0u);

        if (c.integers && c.c_zero) {  // the naive product itself against std::complex
            for (std::size_t r = 0; r < c.rows; ++r)
                for (std::size_t j = 0; j < c.cols; ++j) {
                    std::complex<double> sum(0, 0);
                    for (std::size_t k = 0; k < c.inner; ++k)
                        sum += std::complex<double>(A.re[r * c.inner + k], A.im[r * c.inner + k]) *
                               std::complex<double>(B.re[k * c.cols + j], B.im[k * c.cols + j]);
                    ASSERT_EQ(want.re[r * c.cols + j], sum.real());
                    ASSERT_EQ(want.im[r * c.cols + j], sum.imag());
                }
        }
    }
}

// Infinities and NaNs reach exactly the elements they belong to: the zeros that pad the edge
// tiles never meet them in a sum that is kept.
TEST(ComplexProduct, NonFiniteValuesStayInTheirRowsAndColumns) {
    const std::size_t rows = 5, inner = 3, cols = 11;
    SplitMatrix A{rows, inner, random_values(rows * inner, 7), random_values(rows * inner, 8)};
    SplitMatrix B{inner, cols, random_values(inner * cols, 9), random_values(inner * cols, 10)};
    A.re[4 * inner + 1] = std::numeric_limits<double>::infinity();  // the last row
    B.im[2 * cols + 10] = std::nan("");                             // the last column
    SplitMatrix got{rows, cols, std::vector<double>(rows * cols), std::vector<double>(rows * cols)};
    SplitMatrix want = got;
    ASSERT_EQ(Outcome::done,
              cmatmul_add(rows, inner, cols, CMatrixView{A.re.data(), A.im.data(), inner, 1},
                          CMatrixView{B.re.data(), B.im.data(), cols, 1},
                          CMatrixSpan{got.re.data(), got.im.data(), cols}));
    naive_product(A, false, B, want);
    for (std::size_t r = 0; r < rows; ++r)
        for (std::size_t c = 0; c < cols; ++c) {
            const std::size_t k = r * cols + c;
            EXPECT_TRUE(same_value(got.re[k], want.re[k]) && same_value(got.im[k], want.im[k]))
                << r << "," << c;
            EXPECT_EQ(std::isfinite(got.re[k]) && std::isfinite(got.im[k]), r != 4 && c != 10)
                << r << "," << c;
        }
}

// Every thread count gives the naive product's bits, on a product large enough to be shared.
TEST(ComplexProduct, SameBitsForEveryThreadCount) {
    const std::size_t rows = 97, inner = 300, cols = 140;
    const SplitMatrix A{rows, inner, random_values(rows * inner, 21),
                        random_values(rows * inner, 22)};
    const SplitMatrix B{inner, cols, random_values(inner * cols, 23),
                        random_values(inner * cols, 24)};
    SplitMatrix want{rows, cols, std::vector<double>(rows * cols),
                     std::vector<double>(rows * cols)};
    naive_product(A, false, B, want);
    for (int threads : {1, 2, 3, 8}) {
        set_thread_count(threads);
        SplitMatrix got{rows, cols, std::vector<double>(rows * cols),
                        std::vector<double>(rows * cols)};
        ASSERT_EQ(Outcome::done,
                  cmatmul_add(rows, inner, cols, CMatrixView{A.re.data(), A.im.data(), inner, 1},
                              CMatrixView{B.re.data(), B.im.data(), cols, 1},
                              CMatrixSpan{got.re.data(), got.im.data(), cols}));
        EXPECT_EQ(got.re, want.re) << threads << " threads";
        EXPECT_EQ(got.im, want.im) << threads << " threads";
    }
    set_thread_count(0);
}

// Polls of the stop check until it says yes; 0: never.
int polls_left = 0;
bool stop_after_polls() { return polls_left > 0 && --polls_left == 0; }

// A stop asked for before the product or between its tiles ends it as stopped. Each loop asks
// once before it starts (so the first two polls are sure to come), and on one thread between
// every two of its chunks.
TEST(ComplexProduct, AStopEndsTheProduct) {
    const std::size_t n = 200;
    const auto re = random_values(n * n, 31), im = random_values(n * n, 32);
    std::vector<double> cr(n * n), ci(n * n);
    const CMatrixView M{re.data(), im.data(), n, 1};
    struct Case {
        int threads;
        std::vector<int> polls;
    };
    const Case cases[] = {{1, {1, 2, 3, 6, 15}}, {3, {1, 2}}};
    for (const Case& c : cases) {
        set_thread_count(c.threads);
        for (int polls : c.polls) {
            polls_left = polls;
            EXPECT_EQ(
                Outcome::stopped,
                cmatmul_add(n, n, n, M, M, CMatrixSpan{cr.data(), ci.data(), n}, stop_after_polls))
                << c.threads << " threads, " << polls << " polls";
        }
        polls_left = 0;
        EXPECT_EQ(Outcome::done, cmatmul_add(n, n, n, M, M, CMatrixSpan{cr.data(), ci.data(), n},
                                             stop_after_polls));
    }
    set_thread_count(0);
}

// The whole integration gives the same bits on 1, 2, 3 and 8 threads, and stops when asked.
TEST(RVForward, SameBitsForEveryThreadCount) {
    struct Case {
        int N, Np;
        double new_size;
    };
    const Case cases[] = {{128, 130, 1.2e-3}, {150, 64, 3e-3}, {40, 300, 0.5e-3}};
    for (const Case& c : cases) {
        FieldSpec spec;
        spec.N = c.N;
        spec.size = 1e-3;
        spec.lambda = 633e-9;
        const std::size_t NN = static_cast<std::size_t>(c.N) * c.N;
        auto F = make_field(spec, random_values(NN, c.N), random_values(NN, c.Np));
        std::vector<double> first_re, first_im;
        for (int threads : {1, 2, 3, 8}) {
            set_thread_count(threads);
            auto r = forward(0.05, c.new_size, c.Np, F.get());
            ASSERT_FALSE(r.raised) << r.error;
            const auto re = host::real_part(r[0]), im = host::imag_part(r[0]);
            if (threads == 1) {
                first_re = re;
                first_im = im;
            }
            EXPECT_EQ(re, first_re) << c.N << " -> " << c.Np << ", " << threads << " threads";
            EXPECT_EQ(im, first_im) << c.N << " -> " << c.Np << ", " << threads << " threads";
        }
    }
    set_thread_count(0);
}

TEST(RVForward, AStopEndsTheIntegration) {
    const int N = 128;
    const std::size_t NN = static_cast<std::size_t>(N) * N;
    const auto er = random_values(NN, 41), ei = random_values(NN, 42);
    Field in;
    in.N = N;
    in.re = er.data();
    in.im = ei.data();
    in.size = 1e-3;
    in.lambda = 633e-9;
    std::vector<double> re(NN), im(NN);
    const FieldOut out{N, re.data(), im.data()};
    // Before the factor, before either product's packing or tiles; on one thread also between
    // the chunks of each.
    struct Case {
        int threads;
        std::vector<int> polls;
    };
    const Case cases[] = {{3, {1, 2, 3, 4, 5}}, {1, {2, 6, 9, 14}}};
    for (const Case& c : cases) {
        set_thread_count(c.threads);
        for (int polls : c.polls) {
            polls_left = polls;
            EXPECT_EQ(forward_integrate(in, 0.05, 1e-3, out, stop_after_polls), kInterrupted)
                << c.threads << " threads, " << polls << " polls";
        }
    }
    set_thread_count(0);
    polls_left = 0;
    EXPECT_EQ(forward_integrate(in, 0.05, 1e-3, out, stop_after_polls), nullptr);
}

// The user's interrupt, seen between two chunks of work on any thread count, ends the command
// with the host's interrupt: no result, no memory left behind, and the next call runs.
TEST(RVForward, InterruptBetweenChunksEndsTheCommand) {
    FieldSpec spec;
    spec.N = 128;
    spec.size = 1e-3;
    spec.lambda = 633e-9;
    auto F = make_field(spec, random_values(128 * 128, 51), random_values(128 * 128, 52));
    for (int threads : {1, 3}) {
        set_thread_count(threads);
        for (long k : {1, 3, 5}) {
            const long live = host::live_arrays();
            host::interrupt_at_poll(k);
            auto r = forward(0.05, 1e-3, 128, F.get());
            host::interrupt_at_poll(0);
            EXPECT_TRUE(r.interrupted) << threads << " threads, poll " << k;
            EXPECT_FALSE(r.raised) << r.error;
            EXPECT_EQ(r[0], nullptr);
            EXPECT_EQ(host::live_arrays(), live);
        }
        auto again = forward(0.05, 1e-3, 128, F.get());
        EXPECT_FALSE(again.raised || again.interrupted) << again.error;
    }
    set_thread_count(0);
}

// z = 0: the kernel is 1 on the input cell that holds the output point and 0 elsewhere.
TEST(RVForward, ZeroDistanceTakesTheSampleWhoseCellHoldsThePoint) {
    FieldSpec spec;
    spec.N = 8;
    spec.size = 8.0;  // input cells of width 1 centred on -4 .. 3
    std::vector<double> er(64), ei(64);
    for (int k = 0; k < 64; ++k) {
        er[k] = k + 1;
        ei[k] = -0.5 * k;
    }
    auto F = make_field(spec, er, ei);

    // Same grid: every sample comes back.
    auto same = forward(0, 8.0, 8, F.get());
    ASSERT_FALSE(same.raised);
    const auto same_re = host::real_part(same[0]), same_im = host::imag_part(same[0]);
    for (int k = 0; k < 64; ++k) {
        EXPECT_EQ(same_re[k], er[k]) << k;
        EXPECT_EQ(same_im[k], ei[k]) << k;
    }

    // Output spacing 2 on -8 .. 6: indexes 2..5 fall on input 0, 2, 4, 6; the rest outside.
    auto wide = forward(0, 16.0, 8, F.get());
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
    auto edge = forward(0, 4.0, 8, F.get());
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
    const int failures =
        testing::expect_allocation_failures([&] { return forward(1, 1, 8, F.get()); });
    EXPECT_GE(failures, 6);  // the factor, the partial product, each product's packed panels
    EXPECT_EQ(host::live_arrays(), live);
}

// Behind a circular aperture of radius R lit by a plane wave the paraxial on-axis intensity is
// I(z) = 4 sin^2(pi R^2 / (2 lambda z)). The disc is laid out in the field's cells (width
// size / N); R = 400 cells keeps the staircase edge within a small phase per cell even at
// Fresnel number 10.
TEST(RVForward, OnAxisIntensityBehindACircularAperture) {
    const int N = 1024;
    const double d = 1e-5, lambda = 1e-6, R = 400 * d;
    FieldSpec spec;
    spec.N = N;
    spec.size = d * N;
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

// A plane wave through a rectangle of whole open cells: the sum over the cells is the Fresnel
// integral over the rectangle, U = (-i/2) g(x) g(y) with g a difference of Fresnel integrals at
// the rectangle's edges (forward_square_reference.py, decimal arithmetic). Every output sample
// is compared, so the cell width, the output positions and the sign of the kernel all count.
TEST(RVForward, RectangleOfOpenCellsGivesTheClosedFormIntegral) {
    struct Case {
        const char* name;
        int N;
        double size, lambda, z;
        int k_lo, k_hi, l_lo, l_hi;
        int Np;
        double new_size;
        const SquareFactor* gx;
        const SquareFactor* gy;
        double on_axis;  // intensity at the centre sample, 0: not quoted
    };
    // Behind the centred 33-cell square at Fresnel number (16.5 d)^2 / (lambda z) = 13.29 the
    // on-axis intensity is 4 (C(u)^2 + S(u)^2)^2 with u = sqrt(2 * 13.29): 0.97205626.
    const Case cases[] = {
        {"square33", 128, 1e-3, 5e-7, 2.5e-3, 48, 80, 48, 80, 128, 1e-3, k_square33_gx,
         k_square33_gy, 0.97205626},
        {"rect_wide", 128, 1e-3, 5e-7, 4e-3, 40, 72, 60, 80, 96, 1.5e-3, k_rect_wide_gx,
         k_rect_wide_gy, 0},
        {"rect_odd", 75, 0.9e-3, 633e-9, 6e-3, 20, 44, 33, 52, 50, 0.6e-3, k_rect_odd_gx,
         k_rect_odd_gy, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FieldSpec spec;
        spec.N = c.N;
        spec.size = c.size;
        spec.lambda = c.lambda;
        std::vector<double> er(static_cast<std::size_t>(c.N) * c.N, 0.0);
        for (int k = c.k_lo; k <= c.k_hi; ++k)
            for (int l = c.l_lo; l <= c.l_hi; ++l) er[static_cast<std::size_t>(k) * c.N + l] = 1;
        auto F = host::make_real_field(spec, er);
        auto r = forward(c.z, c.new_size, c.Np, F.get());
        ASSERT_FALSE(r.raised) << r.error;
        const auto re = host::real_part(r[0]), im = host::imag_part(r[0]);
        double worst = 0;
        for (int i = 0; i < c.Np; ++i)
            for (int j = 0; j < c.Np; ++j) {
                // (-i/2) gx gy
                const double pr = c.gx[i].re * c.gy[j].re - c.gx[i].im * c.gy[j].im;
                const double pi = c.gx[i].re * c.gy[j].im + c.gx[i].im * c.gy[j].re;
                const std::size_t p = static_cast<std::size_t>(i) * c.Np + j;
                worst = std::max(worst, std::hypot(re[p] - 0.5 * pi, im[p] + 0.5 * pr));
            }
        EXPECT_LT(worst, 1e-12);
        if (c.on_axis > 0) {
            const std::size_t p = static_cast<std::size_t>(c.Np / 2) * c.Np + c.Np / 2;
            EXPECT_NEAR(re[p] * re[p] + im[p] * im[p], c.on_axis, 1e-8);
        }
    }
}

// A Gaussian beam exp(-r^2 / w0^2), off the axis at (x0, y0) and tilted by (tx, ty), on grids of
// other sizes and dimensions. Power sum |E|^2 (size / N)^2 on each field's own grid is kept; the
// centroid moves along the straight line (x0 + tx z, y0 + ty z) of geometric optics.
TEST(RVForward, GaussianBeamKeepsItsPowerAndFollowsItsRay) {
    const double lambda = 1e-6, w0 = 2e-4, pi = 3.141592653589793;
    const double zR = pi * w0 * w0 / lambda;
    struct Case {
        int N;
        double size;
        int Np;
        double new_size, z, x0, y0, tx, ty;
    };
    // Input cells of w0 / 13: the staircase of the cell-wise constant field scatters a fraction
    // (d / w0)^2 / 6 = 0.1 % of the power to angles beyond the output grids.
    const Case cases[] = {
        {256, 4e-3, 256, 4e-3, 3 * zR, 0.3e-3, -0.2e-3, 0, 0},  // the input's own grid
        {256, 4e-3, 64, 8e-3, 3 * zR, 0.6e-3, 0.4e-3, 0, 0},    // coarser and wider
        {256, 4e-3, 200, 5e-3, zR, -0.5e-3, 0.7e-3, 0, 0},      // finer and wider
        {256, 4e-3, 256, 4e-3, zR, 0.8e-3, -0.5e-3, 0.5e-3, 1e-3},
        {256, 4e-3, 64, 4e-3, zR, 0.8e-3, -0.5e-3, 0.5e-3, 1e-3},
        {201, 3e-3, 150, 3.6e-3, zR, -0.4e-3, 0.3e-3, -1e-3, 0.5e-3},  // odd grids
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.N << " -> " << c.Np << ", z = " << c.z);
        const double d = c.size / c.N, k0 = 2 * pi / lambda;
        const std::size_t NN = static_cast<std::size_t>(c.N) * c.N;
        std::vector<double> er(NN), ei(NN);
        double p_in = 0;
        for (int k = 0; k < c.N; ++k)
            for (int l = 0; l < c.N; ++l) {
                const double x = (k - c.N / 2) * d, y = (l - c.N / 2) * d;
                const double a =
                    std::exp(-(std::pow(x - c.x0, 2) + std::pow(y - c.y0, 2)) / (w0 * w0));
                const double ph = k0 * (c.tx * x + c.ty * y);
                er[static_cast<std::size_t>(k) * c.N + l] = a * std::cos(ph);
                ei[static_cast<std::size_t>(k) * c.N + l] = a * std::sin(ph);
                p_in += a * a * d * d;
            }
        FieldSpec spec;
        spec.N = c.N;
        spec.size = c.size;
        spec.lambda = lambda;
        auto F = make_field(spec, er, ei);
        auto r = forward(c.z, c.new_size, c.Np, F.get());
        ASSERT_FALSE(r.raised) << r.error;
        const auto re = host::real_part(r[0]), im = host::imag_part(r[0]);
        const double dp = c.new_size / c.Np;
        double p_out = 0, mx = 0, my = 0;
        for (int i = 0; i < c.Np; ++i)
            for (int j = 0; j < c.Np; ++j) {
                const std::size_t p = static_cast<std::size_t>(i) * c.Np + j;
                const double I = re[p] * re[p] + im[p] * im[p];
                p_out += I * dp * dp;
                mx += I * (i - c.Np / 2) * dp * dp * dp;
                my += I * (j - c.Np / 2) * dp * dp * dp;
            }
        EXPECT_NEAR(p_in / (pi * w0 * w0 / 2), 1.0, 1e-9);  // a well-sampled input
        EXPECT_NEAR(p_out / p_in, 1.0, 5e-3);
        EXPECT_NEAR(mx / p_out, c.x0 + c.tx * c.z, 0.5e-6);
        EXPECT_NEAR(my / p_out, c.y0 + c.ty * c.z, 0.5e-6);
    }
}

}  // namespace
}  // namespace rv
