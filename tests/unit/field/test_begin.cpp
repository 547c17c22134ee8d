// RVBegin through the local host.
#include <gtest/gtest.h>

#include <cmath>

#include "commands/commands.hpp"
#include "host/local/local_host.hpp"
#include "tests/support/command_harness.hpp"

namespace rv {
namespace {

using host::call;
using host::scalar;
using testing::command_name;
using testing::CommandFrame;

// Calls RVBegin with size, wavelength and grid dimension, and checks the N x (N+1) complex array
// it returns or the message it raises. The accepted cases look at the samples, the parameter
// column and the rounding of N. The failing ones reach the memory message through an impossible N,
// a simulated machine limit and a host array call made to fail, and they also check that no result
// is left. The simulated limit and the armed failure outlive the call, so each test resets them
// itself.
TEST(RVBegin, UniformEightByEightField) {
    auto a = scalar(0.01), b = scalar(633e-9), n = scalar(8);
    auto r = call(RVBegin, 1, {a.get(), b.get(), n.get()});
    ASSERT_FALSE(r.raised) << r.error;
    EXPECT_EQ(r.printed, "");
    const mxArray* F = r[0];
    ASSERT_NE(F, nullptr);
    EXPECT_EQ(mxGetM(F), 8u);
    EXPECT_EQ(mxGetN(F), 9u);
    EXPECT_TRUE(mxIsComplex(F));
    const auto re = host::real_part(F), im = host::imag_part(F);
    for (int k = 0; k < 64; ++k) {
        EXPECT_EQ(re[k], 1.0);
        EXPECT_EQ(im[k], 0.0);
    }
    // Storage is by columns, so the ninth column starts at element 64, right after the 8 x 8
    // samples.
    const double block[] = {0.01, 633e-9, 8, 0, 0, 0, 0, 0};
    for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(re[64 + k], block[k]) << k;
        EXPECT_EQ(im[64 + k], 0.0);
    }
}

TEST(RVBegin, GridDimensionRules) {
    struct Case {
        double N;
        const char* error;  // nullptr: accepted
        int rows = 0;
    };
    // The size rule comes first, as 7 is odd too but gets the size message. The odd 2147483647 and
    // 1073741823 part ways: at 16 bytes a sample, N(N+1) samples take about 2^66 bytes for the
    // first and just under 2^64 for the second. Fractions are cut off, so 8.999 passes as 8.
    const Case cases[] = {
        {7, "Grid dimension must be larger than 8x8 points."},
        {-4, "Grid dimension must be larger than 8x8 points."},
        {0, "Grid dimension must be larger than 8x8 points."},
        {NAN, "Grid dimension must be larger than 8x8 points."},
        {-INFINITY, "Grid dimension must be larger than 8x8 points."},
        {-1e10, "Grid dimension must be larger than 8x8 points."},
        {9, "Grid dimension must be an even number."},
        // No array of these could ever be made: memory, not evenness, whatever the saturated
        // value would have been.
        {1e10, "Not enough memory."},
        {2147483648.0, "Not enough memory."},
        {2147483647.0, "Not enough memory."},
        {INFINITY, "Not enough memory."},
        {1e308, "Not enough memory."},
        // Odd and makeable in principle: the evenness rule.
        {1073741823.0, "Grid dimension must be an even number."},
        {8.999, nullptr, 8},
        {10.9, nullptr, 10},
        {8, nullptr, 8},
    };
    auto a = scalar(-1), b = scalar(0);  // size and lambda are not tested
    for (const Case& c : cases) {
        auto n = scalar(c.N);
        auto r = call(RVBegin, 1, {a.get(), b.get(), n.get()});
        if (c.error) {
            EXPECT_EQ(r.error, c.error) << c.N;
            EXPECT_EQ(r[0], nullptr);
        } else {
            ASSERT_FALSE(r.raised) << c.N;
            EXPECT_EQ(mxGetM(r[0]), static_cast<std::size_t>(c.rows));
            EXPECT_EQ(host::field_params(r[0]).N, c.rows);
            EXPECT_EQ(host::field_params(r[0]).size, -1.0);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Field, CommandFrame, ::testing::Values("RVBegin"), command_name);

TEST(RVBegin, GridBeyondTheMachineIsRefusedBeforeTheHostIsAsked) {
    // 46340 x 46341 complex doubles are 34 GB; the machine is said to have 16 GB left.
    simulate_machine_memory(kLargeRequestBytes, std::size_t{16} << 30);
    auto s = scalar(1), n = scalar(46340);
    // Counted after the arguments are made, so that only requests from the command itself could
    // change it.
    const long requested = host::arrays_requested();
    auto r = call(RVBegin, 1, {s.get(), s.get(), n.get()});
    use_machine_memory();
    EXPECT_EQ(r.error, "Not enough memory.");
    EXPECT_EQ(r[0], nullptr);
    EXPECT_EQ(host::arrays_requested(), requested);
}

TEST(RVBegin, HostThatRaisesInsideItsArrayCallGivesTheMemoryMessage) {
    auto s = scalar(1), n = scalar(8);
    for (auto how : {host::ArrayFailure::kRaise, host::ArrayFailure::kNull}) {
        const long live = host::live_arrays();
        // Arms the failure for the next array request, hence after the scalars exist; the call
        // with 0 below disarms it.
        host::fail_array_at(1, how);
        auto r = call(RVBegin, 1, {s.get(), s.get(), n.get()});
        host::fail_array_at(0);
        EXPECT_EQ(r.error, "Not enough memory.");
        EXPECT_EQ(r[0], nullptr);
        EXPECT_EQ(host::live_arrays(), live);
    }
}

// 2e9 is even and fits a 32-bit int, so neither evenness nor saturation is involved. Its samples
// would take about 6.4e19 bytes, more than a 64-bit size can count.
TEST(RVBegin, HugeGridFailsCleanly) {
    // 46340 x 46341 complex doubles are 34 GB: the host cannot give them; no crash, no result.
    auto s = scalar(1), n = scalar(2e9);
    auto r = call(RVBegin, 1, {s.get(), s.get(), n.get()});
    EXPECT_EQ(r.error, "Not enough memory.");
    EXPECT_EQ(r[0], nullptr);
}

}  // namespace
}  // namespace rv
