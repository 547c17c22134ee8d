// RVSteps through the local host: frame and messages, memory, parameter block, and the exact
// structure of a step (closing refraction, edge samples, pairing of lines).
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <random>
#include <vector>

#include "commands/commands.hpp"
#include "commands/direct/direct.hpp"
#include "host/local/local_host.hpp"
#include "test_steps_support.hpp"
#include "tests/support/command_harness.hpp"

namespace rv {
namespace {

using host::call;
using host::FieldSpec;
using host::make_field;
using host::scalar;

constexpr char kDzMsg[] = "Z must be a real scalar.";
constexpr char kStepsMsg[] = "Number of steps must be real scalar.";
constexpr char kSignMsg[] = "Number of steps must be a positive number.";
constexpr char kIndexMsg[] =
    "The complex refractive index array must be square and must have equal dimensions as the "
    "input field.";
constexpr char kSphericalMsg[] = "Spherical coordinates not allowed. Use RVConvert first.";

// 2 pi as the propagator's refraction phase uses it.
constexpr double kStepsTwoPi = 6.283185308;

std::vector<double> random_values(std::size_t n, double lo, double hi, unsigned seed) {
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> d(lo, hi);
    std::vector<double> v(n);
    for (double& x : v) x = d(gen);
    return v;
}

// The counts and the banner are the shared frame's (instantiated in test_forward.cpp).

// Each row breaks one argument more than the row before it would need: the first failing
// check in the command's order wins.
TEST(RVSteps, OrderOfChecks) {
    auto good = scalar(0.1), neg = scalar(-1), cplx = host::complex_matrix(1, 1, {1}, {1});
    auto nan = scalar(std::nan(""));
    auto sparse = host::sparse_matrix(1, 1, {1});
    auto F = make_field({});
    auto notfield = host::char_array("field");
    auto badshape = host::complex_matrix(8, 8);  // needs nine columns
    auto n = host::real_matrix(8, 8, std::vector<double>(64, 1.0));
    auto n_wrong = host::real_matrix(8, 9, std::vector<double>(72, 1.0));
    struct Case {
        const mxArray *dz, *Nsteps, *n, *F;
        const char* error;
    };
    const Case cases[] = {
        {cplx.get(), sparse.get(), n_wrong.get(), notfield.get(), kDzMsg},
        {good.get(), sparse.get(), n_wrong.get(), notfield.get(), kStepsMsg},
        {good.get(), cplx.get(), n.get(), F.get(), kStepsMsg},
        {good.get(), neg.get(), n_wrong.get(), notfield.get(), kNotFieldMsg},
        {good.get(), neg.get(), n_wrong.get(), badshape.get(), kSignMsg},
        {good.get(), nan.get(), n_wrong.get(), badshape.get(), kSignMsg},
        {good.get(), good.get(), n_wrong.get(), badshape.get(), kNotFieldMsg},
        {good.get(), good.get(), n_wrong.get(), F.get(), kIndexMsg},
    };
    for (const Case& c : cases) {
        auto r = call(RVSteps, 1, {c.dz, c.Nsteps, c.n, c.F});
        EXPECT_EQ(r.error, c.error);
        EXPECT_EQ(r[0], nullptr);
        EXPECT_EQ(r.printed, "");
    }
}

TEST(RVSteps, IndexArrayMustMatchTheGrid) {
    auto dz = scalar(0.1), one = scalar(1);
    auto F = make_field({});
    const std::vector<double> ones(100, 1.0);
    std::vector<host::ArrayPtr> refused;
    refused.push_back(host::real_matrix(7, 8, ones));
    refused.push_back(host::real_matrix(9, 9, ones));
    refused.push_back(host::real_matrix(64, 1, ones));
    // Not stored as N*N full doubles: refused rather than read beyond the data.
    refused.push_back(host::int32_matrix(8, 8, ones));
    // 8 x 1 x 8 and 8 x 8 x 1 x 2: the hosts count 8 columns and 16, but neither is N x N.
    refused.push_back(host::reshaped(host::real_matrix(8, 8, ones).get(), {8, 1, 8}));
    refused.push_back(host::reshaped(
        host::complex_matrix(8, 16, ones, std::vector<double>(128, 0.5)).get(), {8, 8, 1, 2}));
    refused.push_back(host::sparse_matrix(8, 8, {1.0, 2.0}));
    refused.push_back(host::char_array("12345678"));
    for (const auto& n : refused) {
        auto r = call(RVSteps, 1, {dz.get(), one.get(), n.get(), F.get()});
        EXPECT_EQ(r.error, kIndexMsg);
    }
}

TEST(RVSteps, StepCountTruncatesTowardZero) {
    auto dz = scalar(0.1);
    auto F = make_field({});
    auto n = host::real_matrix(8, 8, std::vector<double>(64, 1.0));
    for (double Nsteps : {-0.99, 0.0, 0.5, 2.7}) {
        auto s = scalar(Nsteps);
        auto r = call(RVSteps, 1, {dz.get(), s.get(), n.get(), F.get()});
        EXPECT_FALSE(r.raised) << Nsteps << ": " << r.error;
    }
    // A NaN count has no number of steps: refused as out of range, like a negative one.
    for (double Nsteps : {-1.0, -2.5, std::nan(""), -std::nan("")}) {
        auto s = scalar(Nsteps);
        EXPECT_EQ(call(RVSteps, 1, {dz.get(), s.get(), n.get(), F.get()}).error, kSignMsg);
    }
}

TEST(RVSteps, SphericalFieldsAreRefused) {
    auto dz = scalar(0.1), one = scalar(1);
    auto n = host::real_matrix(8, 8, std::vector<double>(64, 1.0));
    for (double curvature : {1e-300, -2.0, std::nan("")}) {
        FieldSpec spec;
        spec.curvature = curvature;
        auto F = make_field(spec);
        const long before = host::live_arrays();
        auto r = call(RVSteps, 1, {dz.get(), one.get(), n.get(), F.get()});
        EXPECT_EQ(r.error, kSphericalMsg) << curvature;
        EXPECT_EQ(r[0], nullptr);
        EXPECT_EQ(host::live_arrays(), before);
        EXPECT_EQ(steps_arrays_held(), 0);
    }
}

// The host's interrupt is asked for before and between the chunks of lines of every sweep (and of
// the passes before the first): a request seen at any of those polls ends the call with the
// host's interrupt, no output and nothing held, and the next call runs.
TEST(RVSteps, PollsForAnInterruptInEverySweep) {
    struct InterruptOff {
        ~InterruptOff() { host::interrupt_at_poll(0); }
    } off;
    FieldSpec spec;
    spec.N = 40;
    auto F = make_field(spec);
    auto n = host::complex_matrix(40, 40, random_values(1600, 1.0, 1.1, 31),
                                  random_values(1600, -0.01, 0.0, 32));
    auto dz = scalar(0.02);
    for (double Nsteps : {1.0, 5.0}) {
        auto s = scalar(Nsteps);
        const long before = host::interrupt_polls();
        auto r = call(RVSteps, 1, {dz.get(), s.get(), n.get(), F.get()});
        ASSERT_FALSE(r.raised || r.interrupted) << r.error;
        const long polls = host::interrupt_polls() - before;
        EXPECT_GE(polls, 2 * static_cast<long>(Nsteps)) << Nsteps;
        for (long k : {1L, polls / 2, polls}) {
            const long live = host::live_arrays();
            host::interrupt_at_poll(k);
            auto stopped = call(RVSteps, 1, {dz.get(), s.get(), n.get(), F.get()});
            host::interrupt_at_poll(0);
            EXPECT_TRUE(stopped.interrupted) << Nsteps << " poll " << k;
            EXPECT_FALSE(stopped.raised) << stopped.error;
            EXPECT_EQ(stopped[0], nullptr);
            stopped.out.clear();
            EXPECT_EQ(host::live_arrays(), live);
            EXPECT_EQ(steps_arrays_held(), 0);
        }
        auto again = call(RVSteps, 1, {dz.get(), s.get(), n.get(), F.get()});
        ASSERT_FALSE(again.raised || again.interrupted);
        EXPECT_EQ(steps_test::first_difference(host::real_part(again[0]), host::real_part(r[0])),
                  -1);
    }
}

// The work memory: a second buffer of samples and per-thread strips, which the command needs,
// and two tables (refraction factors, elimination coefficients), which only save time. Each work
// allocation failing in turn either ends the command with the memory message, no output and
// nothing left allocated, or, for a table, gives the same bits without it. Without the
// elimination table the command needs room for one block's coefficients per thread instead.
TEST(RVSteps, AllocationFailureEndsCleanlyOrDoesWithoutATable) {
    struct AllTables {
        ~AllTables() { steps_allow_tables(StepsTables{true, true}); }
    } reset;
    FieldSpec spec;
    spec.N = 24;
    spec.lambda = 1e-3;
    spec.size = 0.3;
    const std::size_t NN = 576;
    auto F = make_field(spec, random_values(NN, -1, 1, 21), random_values(NN, -1, 1, 22));
    auto dz = scalar(0.05), two = scalar(2);
    std::vector<host::ArrayPtr> media;
    media.push_back(host::real_matrix(24, 24, random_values(NN, 0.9, 1.2, 23)));
    media.push_back(host::complex_matrix(24, 24, random_values(NN, 0.9, 1.2, 24),
                                         random_values(NN, -0.05, 0.05, 25)));
    struct Setting {
        StepsTables allowed;
        int refused;  // allocations whose failure ends the call
    };
    const Setting settings[] = {{{true, true}, 2}, {{true, false}, 3}};
    for (const auto& n : media) {
        auto full = call(RVSteps, 1, {dz.get(), two.get(), n.get(), F.get()});
        ASSERT_FALSE(full.raised) << full.error;
        for (const Setting& set : settings) {
            steps_allow_tables(set.allowed);
            bool without_factors = false, without_coefficients = false;
            testing::FailureLoop loop;
            loop.limit = 100;
            // A call that did without a table gives the same bits; the loop ends once every
            // table it may use was had.
            loop.finished = [&](const host::CallResult& r) {
                EXPECT_EQ(
                    steps_test::first_difference(host::real_part(r[0]), host::real_part(full[0])),
                    -1);
                EXPECT_EQ(
                    steps_test::first_difference(host::imag_part(r[0]), host::imag_part(full[0])),
                    -1);
                const StepsTables used = steps_tables_used();
                if (used.refraction == set.allowed.refraction &&
                    used.elimination == set.allowed.elimination)
                    return true;  // no allocation was left to fail
                without_factors = without_factors || !used.refraction;
                without_coefficients = without_coefficients || !used.elimination;
                return false;
            };
            const int refused = testing::expect_allocation_failures(
                [&] {
                    auto r = call(RVSteps, 1, {dz.get(), two.get(), n.get(), F.get()});
                    EXPECT_EQ(steps_arrays_held(), 0);
                    return r;
                },
                loop);
            EXPECT_EQ(refused, set.refused);
            EXPECT_TRUE(without_factors);
            EXPECT_TRUE(without_coefficients || !set.allowed.elimination);
        }
    }
}

TEST(RVSteps, ParameterBlockAndInputsUntouched) {
    FieldSpec spec;
    spec.N = 10;
    spec.size = 2e-3;
    spec.lambda = 5e-7;
    spec.fft_state = -1.5;
    const auto re = random_values(100, -1, 1, 1), im = random_values(100, -1, 1, 2);
    auto F = make_field(spec, re, im);
    const auto n_re = random_values(100, 1.0, 1.5, 3), n_im = random_values(100, -0.1, 0, 4);
    auto n = host::complex_matrix(10, 10, n_re, n_im);
    auto dz = scalar(1e-4), three = scalar(3);
    const auto F_before = host::real_part(F.get());
    auto r = call(RVSteps, 1, {dz.get(), three.get(), n.get(), F.get()});
    ASSERT_FALSE(r.raised) << r.error;
    const auto p = host::field_params(r[0]);
    EXPECT_EQ(p.size, 2e-3);
    EXPECT_EQ(p.lambda, 5e-7);
    EXPECT_EQ(p.N, 10);
    EXPECT_EQ(p.curvature, 0.0);
    EXPECT_EQ(p.fft_state, -1.0);
    const auto out_re = host::real_part(r[0]), out_im = host::imag_part(r[0]);
    for (std::size_t k = 105; k < 110; ++k) {
        EXPECT_EQ(out_re[k], 0.0);
        EXPECT_EQ(out_im[k], 0.0);
    }
    EXPECT_EQ(host::real_part(F.get()), F_before);
    EXPECT_EQ(host::real_part(n.get()), n_re);
    EXPECT_EQ(host::imag_part(n.get()), n_im);
}

// No steps propagate over no distance: every sample comes back as it went in, whatever the
// medium, and the parameter block is carried over.
TEST(RVSteps, ZeroStepsReturnTheSamplesUnchanged) {
    FieldSpec spec;
    spec.N = 12;
    spec.lambda = 6.33e-7;
    const std::size_t NN = 144;
    const auto re = random_values(NN, -1, 1, 5), im = random_values(NN, -1, 1, 6);
    const auto n_re = random_values(NN, 0.5, 3.0, 7), n_im = random_values(NN, -1, 1, 8);
    auto F = make_field(spec, re, im);
    auto n = host::complex_matrix(12, 12, n_re, n_im);
    auto dz = scalar(3.7e-5);
    for (double Nsteps : {0.0, 0.9, -0.9}) {
        auto s = scalar(Nsteps);
        auto r = call(RVSteps, 1, {dz.get(), s.get(), n.get(), F.get()});
        ASSERT_FALSE(r.raised) << r.error;
        EXPECT_EQ(host::real_part(r[0]), host::real_part(F.get())) << Nsteps;
        EXPECT_EQ(host::imag_part(r[0]), host::imag_part(F.get())) << Nsteps;
    }
}

// A real field (Octave drops an all-zero imaginary part) and a real index give the same result
// as their complex forms with zero imaginary parts.
TEST(RVSteps, RealArraysReadAsZeroImaginaryParts) {
    FieldSpec spec;
    spec.N = 16;
    spec.lambda = 1e-3;
    const auto re = random_values(256, 0, 1, 9);
    const auto n_re = random_values(256, 1.0, 1.2, 10);
    auto Fc = make_field(spec, re, std::vector<double>(256, 0.0));
    auto Fr = host::make_real_field(spec, re);
    auto nc = host::complex_matrix(16, 16, n_re, std::vector<double>(256, 0.0));
    auto nr = host::real_matrix(16, 16, n_re);
    auto dz = scalar(0.01), s = scalar(4);
    auto a = call(RVSteps, 1, {dz.get(), s.get(), nc.get(), Fc.get()});
    auto b = call(RVSteps, 1, {dz.get(), s.get(), nr.get(), Fr.get()});
    ASSERT_FALSE(a.raised);
    ASSERT_FALSE(b.raised);
    EXPECT_EQ(host::real_part(a[0]), host::real_part(b[0]));
    EXPECT_EQ(host::imag_part(a[0]), host::imag_part(b[0]));
}

// Every solved line is zero at its grid indices 0, N - 2 and N - 1 and lines are solved in
// pairs up to N - 2, so after whole steps: for even N only the corner (N-1, N-1) survives on
// the outer rim and on line N - 2 of the first sweep; for odd N the 2 x 2 corner block of
// lines N - 2 and N - 1 is never written. Unwritten samples carry the input times the phase
// k (n_re - 1) z of the distance z = Nsteps dz.
TEST(RVSteps, EdgeSamplesAfterWholeSteps) {
    for (int N : {16, 15}) {
        const steps_test::Grid g{N, 1.0, 1e-3};
        steps_test::Samples in{random_values(g.samples(), 0.5, 1, 11),
                               random_values(g.samples(), -0.5, 0.5, 12)};
        const double n_val = 1.25;
        const std::vector<double> n_re(g.samples(), n_val);
        const int Nsteps = 3;
        const double dz = 0.02;
        const auto out = steps_test::propagate(g, in, dz, Nsteps, n_re, nullptr);
        const double k = kStepsTwoPi / g.lambda;
        const double phi = k * (n_val - 1.0) * Nsteps * dz;
        auto at = [&](int i, int j) { return static_cast<std::size_t>(i) * N + j; };
        const int first_kept = (N % 2 == 0) ? N - 1 : N - 2;
        for (int i = 0; i < N; ++i)
            for (int j = 0; j < N; ++j) {
                const std::size_t q = at(i, j);
                const bool kept = i >= first_kept && j >= first_kept;
                const bool rim = i == 0 || j == 0 || j >= N - 2 || i >= first_kept;
                if (kept) {
                    const std::complex<double> want =
                        std::complex<double>(in.re[q], in.im[q]) * std::polar(1.0, phi);
                    EXPECT_NEAR(out.re[q], want.real(), 1e-12) << N << " " << i << " " << j;
                    EXPECT_NEAR(out.im[q], want.imag(), 1e-12) << N << " " << i << " " << j;
                } else if (rim) {
                    EXPECT_EQ(out.re[q], 0.0) << N << " " << i << " " << j;
                    EXPECT_EQ(out.im[q], 0.0) << N << " " << i << " " << j;
                }
            }
        // The row at index N - 2 is a solved line of the second sweep for even N.
        if (N % 2 == 0) {
            EXPECT_NE(out.re[at(N - 2, N / 2)], 0.0);
        }
    }
}

}  // namespace
}  // namespace rv
