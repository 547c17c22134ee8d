// RVSteps gives exactly the bits of the scheme solved line after line on one thread
// (test_steps_serial.hpp), on every grid shape, medium and step count below, with and without
// its precomputed tables.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/memory.hpp"
#include "numerics/parallel.hpp"
#include "test_steps_serial.hpp"
#include "test_steps_support.hpp"

namespace rv {
namespace {

using steps_test::first_difference;
using steps_test::Grid;
using steps_test::Samples;

// The medium's imaginary part: none, one value everywhere, or a different value per sample.
enum class Loss { none, uniform, varying };

struct Case {
    int N, Nsteps;
    double size, lambda, dz;
    Loss loss;
};

// Smith's division takes its first branch where |re| >= |im| of the divisor: the diagonal is
// -2/dx2 + i C and C = 8 pi/(lambda dz), so dz = 4 pi dx2/lambda puts the two parts level and
// the rows with dz near it run both branches along a line.
const Case kCases[] = {
    {5, 1, 1.0, 1e-3, 0.05, Loss::varying},     {6, 2, 1.0, 1e-3, 0.05, Loss::none},
    {7, 3, 0.3, 1e-3, 0.02, Loss::varying},     {8, 1, 0.3, 1e-3, 0.05, Loss::uniform},
    {13, 2, 0.3, 1e-3, 0.03, Loss::varying},    {16, 4, 0.3, 1e-3, 4.4, Loss::varying},
    {16, 3, 0.3, 1e-3, -4.4, Loss::uniform},    {17, 2, 0.3, 1e-3, 3.0, Loss::none},
    {24, 2, 0.3, 1e-3, -0.04, Loss::varying},   {33, 5, 1.0, 5e-4, 0.01, Loss::uniform},
    {40, 2, 1e-3, 633e-9, 1e-5, Loss::varying}, {41, 2, 0.3, 1e-3, 0.02, Loss::none},
    {64, 3, 1.0, 1e-3, 0.03, Loss::varying},    {64, 2, 1.0, 1e-3, 0.8, Loss::uniform},
    {100, 2, 5e-3, 1e-6, 2e-4, Loss::varying},  {127, 1, 1.0, 1e-3, 0.1, Loss::none},
    {16, 0, 0.3, 1e-3, 0.05, Loss::varying},    {129, 2, 1.0, 1e-3, 0.05, Loss::varying},
};

std::vector<double> random_values(std::size_t n, double lo, double hi, std::mt19937& gen) {
    std::uniform_real_distribution<double> d(lo, hi);
    std::vector<double> v(n);
    for (double& x : v) x = d(gen);
    return v;
}

struct Problem {
    Grid g;
    Samples in;
    std::vector<double> n_re, n_im;
    const std::vector<double>* loss() const { return n_im.empty() ? nullptr : &n_im; }
};

Problem make_problem(const Case& c, unsigned seed) {
    std::mt19937 gen(seed);
    Problem p{Grid{c.N, c.size, c.lambda}, {}, {}, {}};
    const std::size_t NN = p.g.samples();
    p.in = Samples{random_values(NN, -1, 1, gen), random_values(NN, -1, 1, gen)};
    p.n_re = random_values(NN, 0.9, 1.3, gen);
    if (c.loss == Loss::uniform) p.n_im.assign(NN, -0.013);
    if (c.loss == Loss::varying) p.n_im = random_values(NN, -0.05, 0.05, gen);
    return p;
}

Samples serial(const Case& c, const Problem& p) {
    steps_test::SerialRun r{
        c.N, c.size, c.lambda, p.n_re.data(), p.loss() ? p.n_im.data() : nullptr, p.in.re, p.in.im};
    steps_test::serial_steps(r, c.Nsteps, c.dz);
    return Samples{r.re, r.im};
}

std::string describe(const Case& c) {
    return "N=" + std::to_string(c.N) + " Nsteps=" + std::to_string(c.Nsteps) +
           " dz=" + std::to_string(c.dz) + " loss=" + std::to_string(static_cast<int>(c.loss));
}

// The four ways to run: with both tables, with either, with none.
const StepsTables kTableChoices[] = {{true, true}, {false, true}, {true, false}, {false, false}};

struct AllTables {
    ~AllTables() { steps_allow_tables(StepsTables{true, true}); }
};

TEST(StepsExact, SameBitsAsTheSerialSchemeWithAndWithoutTables) {
    AllTables reset;
    unsigned seed = 1;
    for (const Case& c : kCases) {
        const Problem p = make_problem(c, seed++);
        const Samples want = serial(c, p);
        for (const StepsTables& allowed : kTableChoices) {
            steps_allow_tables(allowed);
            Message status = "not run";
            const Samples got =
                steps_test::propagate(p.g, p.in, c.dz, c.Nsteps, p.n_re, p.loss(), 0, &status);
            ASSERT_EQ(status, nullptr) << describe(c);
            const StepsTables used = steps_tables_used();
            if (c.Nsteps > 1) {
                EXPECT_EQ(used.refraction, allowed.refraction) << describe(c);
                EXPECT_EQ(used.elimination, allowed.elimination) << describe(c);
            } else {  // one step uses every value once and takes no table
                EXPECT_FALSE(used.refraction || used.elimination) << describe(c);
            }
            EXPECT_EQ(first_difference(got, want), -1)
                << describe(c) << " tables " << allowed.refraction << allowed.elimination;
        }
    }
}

// Grids large enough to be split over threads, in chunks of 32 lines: the bits are those of the
// serial scheme for every thread count, with and without the tables.
TEST(StepsExact, SameBitsForEveryThreadCount) {
    struct Reset {
        ~Reset() {
            set_thread_count(0);
            steps_allow_tables(StepsTables{true, true});
        }
    } reset;
    const Case cases[] = {{128, 2, 1.0, 1e-3, 0.05, Loss::varying},
                          {131, 2, 1.0, 1e-3, 0.05, Loss::uniform},
                          {190, 2, 0.3, 1e-3, 0.002, Loss::none}};
    unsigned seed = 50;
    for (const Case& c : cases) {
        const Problem p = make_problem(c, seed++);
        const Samples want = serial(c, p);
        for (int threads : {1, 2, 3, 8}) {
            set_thread_count(threads);
            for (const StepsTables& allowed : kTableChoices) {
                steps_allow_tables(allowed);
                const Samples got =
                    steps_test::propagate(p.g, p.in, c.dz, c.Nsteps, p.n_re, p.loss());
                EXPECT_EQ(first_difference(got, want), -1)
                    << describe(c) << " threads " << threads << " tables " << allowed.refraction
                    << allowed.elimination;
            }
        }
    }
}

// A real field (no imaginary array) reads as imaginary parts +0.
TEST(StepsExact, RealFieldSameBitsAsZeroImaginaryParts) {
    const Case c{20, 2, 0.3, 1e-3, 0.05, Loss::varying};
    Problem p = make_problem(c, 99);
    p.in.im.assign(p.g.samples(), 0.0);
    const Samples want = serial(c, p);
    Samples real_in{p.in.re, {}};
    const Samples got = steps_test::propagate(p.g, real_in, c.dz, c.Nsteps, p.n_re, p.loss());
    EXPECT_EQ(first_difference(got, want), -1);
}

}  // namespace
}  // namespace rv
