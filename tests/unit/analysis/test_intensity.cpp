// RVIntensity and RVPhase through the local host.
#include <gtest/gtest.h>

#include <cmath>

#include "commands/commands.hpp"
#include "host/local/local_host.hpp"
#include "tests/support/command_harness.hpp"

namespace rv {
namespace {

using host::call;
using host::make_field;
using host::scalar;
using testing::command_name;
using testing::CommandFrame;

INSTANTIATE_TEST_SUITE_P(Analysis, CommandFrame,
                         ::testing::Values("RVIntensity", "RVPhase", "RVNormal", "RVStrehl",
                                           "RVPhaseUnwrap"),
                         command_name);

// An 8 x 8 field with a few distinct samples; sample k = i*8 + j.
std::vector<double> ramp_re() {
    std::vector<double> re(64);
    for (int k = 0; k < 64; ++k) re[k] = (k % 5) - 2.0;
    return re;
}
std::vector<double> ramp_im() {
    std::vector<double> im(64);
    for (int k = 0; k < 64; ++k) im[k] = (k % 3) * 0.5;
    return im;
}

TEST(RVIntensity, UnnormalisedIsModulusSquaredInSampleOrder) {
    auto F = make_field({8, 1, 1, 0.3, 2}, ramp_re(), ramp_im());
    auto f = scalar(0);
    auto r = call(RVIntensity, 1, {f.get(), F.get()});
    ASSERT_FALSE(r.raised) << r.error;
    EXPECT_FALSE(mxIsComplex(r[0]));
    EXPECT_EQ(mxGetM(r[0]), 8u);
    EXPECT_EQ(mxGetN(r[0]), 8u);
    const auto I = host::real_part(r[0]);
    const auto re = ramp_re(), im = ramp_im();
    for (int k = 0; k < 64; ++k) EXPECT_EQ(I[k], re[k] * re[k] + im[k] * im[k]) << k;
}

TEST(RVIntensity, NormalisationToOneAnd255) {
    // peak intensity 4 at sample 10 (2 + 0i); one NaN sample is skipped by the peak search
    std::vector<double> re(64, 1.0);
    re[10] = 2.0;
    re[20] = NAN;
    auto F = make_field({8}, re);
    struct Case {
        double flag;
        double peak;
    };
    for (const Case c : {Case{1, 1.0}, Case{1.7, 1.0}, Case{2, 255.0}, Case{2.9, 255.0}}) {
        auto f = scalar(c.flag);
        auto r = call(RVIntensity, 1, {f.get(), F.get()});
        ASSERT_FALSE(r.raised) << c.flag;
        const auto I = host::real_part(r[0]);
        EXPECT_EQ(I[10], c.peak);
        EXPECT_EQ(I[0], c.flag >= 2 ? (1.0 * 0.25) * 255.0 : 0.25);
        EXPECT_TRUE(std::isnan(I[20]));
    }
}

TEST(RVIntensity, ZeroFieldAndFlagRules) {
    auto Z = make_field({8}, std::vector<double>(64, 0.0));
    auto f0 = scalar(-0.9);
    auto r0 = call(RVIntensity, 1, {f0.get(), Z.get()});
    ASSERT_FALSE(r0.raised);
    for (double v : host::real_part(r0[0])) EXPECT_EQ(v, 0.0);
    for (double flag : {1.0, 2.0}) {
        auto f = scalar(flag);
        auto r = call(RVIntensity, 1, {f.get(), Z.get()});
        EXPECT_EQ(r.error, "Cannot normalize: Zero beam power.");
        EXPECT_EQ(r[0], nullptr);
    }
    // NaN is no flag at all: it is refused with the message of an out-of-range flag.
    for (double flag : {3.0, -1.0, -2.5, double(NAN), double(INFINITY), -double(INFINITY)}) {
        auto f = scalar(flag);
        EXPECT_EQ(call(RVIntensity, 1, {f.get(), Z.get()}).error, " flag must be 0, 1, or 2")
            << flag;
    }
}

TEST(RVIntensity, ArraysOfMoreThanTwoDimensionsAreNoFields) {
    // 8 x 3 x 3 has the 8 x 9 element count and, counted as the hosts count columns, the shape
    // of a field with its block in place.
    auto F = make_field({8});
    auto f = scalar(0);
    for (const std::vector<std::size_t>& dims :
         std::vector<std::vector<std::size_t>>{{8, 3, 3}, {8, 1, 9}, {8, 9, 1, 1}}) {
        auto A = host::reshaped(F.get(), dims);
        auto r = call(RVIntensity, 1, {f.get(), A.get()});
        if (dims.size() == 4) {  // trailing singletons: an ordinary 8 x 9 matrix
            EXPECT_FALSE(r.raised) << r.error;
        } else {
            EXPECT_EQ(r.error, "Input field is not a Rayvault field.") << dims[1];
            EXPECT_EQ(r[0], nullptr);
        }
    }
    // The flag still comes first, the shape test after it.
    auto A = host::reshaped(F.get(), {8, 3, 3});
    auto bad = host::real_matrix(1, 2);
    EXPECT_EQ(call(RVIntensity, 1, {bad.get(), A.get()}).error, "Input must be real scalar.");
}

TEST(RVIntensity, CheckOrder) {
    auto bad_flag = scalar(5);
    auto not_field = host::real_matrix(8, 8);
    // field type is tested before the flag value; the flag test needs the field
    EXPECT_EQ(call(RVIntensity, 1, {bad_flag.get(), not_field.get()}).error,
              "Input field is not a Rayvault field.");
    auto cflag = host::complex_matrix(1, 1, {1}, {1});
    EXPECT_EQ(call(RVIntensity, 1, {cflag.get(), not_field.get()}).error,
              "Input must be real scalar.");
}

TEST(RVIntensity, RealArrayFieldFromOctave) {
    auto F = host::make_real_field({8}, std::vector<double>(64, 3.0));
    auto f = scalar(0);
    auto r = call(RVIntensity, 1, {f.get(), F.get()});
    ASSERT_FALSE(r.raised) << r.error;
    for (double v : host::real_part(r[0])) EXPECT_EQ(v, 9.0);
}

TEST(RVPhase, AnglesAndTheZeroRealPartRule) {
    struct Case {
        double re, im, phase;
    };
    const Case cases[] = {
        {0, -2, 4.712388981}, {0, 2, 1.570796327},     {0, 0, 1.570796327}, {-0.0, 0, 1.570796327},
        {-1, 0, M_PI},        {-1, -0.0, -M_PI},       {1, 0, 0.0},         {0, NAN, 4.712388981},
        {1, 1, M_PI / 4},     {-1, -1, -3 * M_PI / 4},
    };
    const int n = sizeof(cases) / sizeof(cases[0]);
    std::vector<double> re(64, 1.0), im(64, 0.0);
    for (int k = 0; k < n; ++k) {
        re[k] = cases[k].re;
        im[k] = cases[k].im;
    }
    auto F = make_field({8}, re, im);
    auto r = call(RVPhase, 1, {F.get()});
    ASSERT_FALSE(r.raised) << r.error;
    const auto P = host::real_part(r[0]);
    for (int k = 0; k < n; ++k) {
        EXPECT_DOUBLE_EQ(P[k], cases[k].phase) << k;
        EXPECT_EQ(std::signbit(P[k]), std::signbit(cases[k].phase)) << k;
    }
    EXPECT_EQ(P[0], 4.712388981);  // the truncated constant, not 3*pi/2
    EXPECT_EQ(P[1], 1.570796327);
    EXPECT_EQ(P[63], 0.0);
}

TEST(RVPhase, CurvatureDoesNotMatter) {
    auto S = make_field({8, 1, 1, 2.5});
    EXPECT_FALSE(call(RVPhase, 1, {S.get()}).raised);
}

}  // namespace
}  // namespace rv
