// RVGain: the saturated gain law, its limits, the exact e^0.5 example, and the frame.
#include <cmath>
#include <complex>

#include "tests/support/command_harness.hpp"

namespace rv {
namespace {

using host::ArrayPtr;
using host::call;
using host::scalar;
using testing::command_name;
using testing::CommandFrame;
using Cx = std::complex<double>;

// sqrt(e) to 20 digits (mpmath).
constexpr double kSqrtE = 1.6487212707001281468;

host::FieldSpec layout(int N = 8) {
    host::FieldSpec s;
    s.N = N;
    s.size = 1e-3;
    s.lambda = 1e-6;
    return s;
}

// A field whose sample k is v[k] (the rest 1).
ArrayPtr field_of(const std::vector<Cx>& v) {
    std::vector<double> re(64, 1.0), im(64, 0.0);
    for (std::size_t k = 0; k < v.size(); ++k) re[k] = v[k].real(), im[k] = v[k].imag();
    return host::make_field(layout(), re, im);
}

std::vector<Cx> gain(double Isat, double g, double L, const mxArray* F) {
    auto a = scalar(Isat), b = scalar(g), c = scalar(L);
    auto r = call(RVGain, 1, {a.get(), b.get(), c.get(), F});
    EXPECT_FALSE(r.raised) << r.error;
    std::vector<Cx> s;
    if (!r[0]) return s;
    const auto re = host::real_part(r[0]), im = host::imag_part(r[0]);
    for (int k = 0; k < 64; ++k) s.emplace_back(re[k], im[k]);
    return s;
}

INSTANTIATE_TEST_SUITE_P(Gain, CommandFrame, ::testing::Values("RVGain"), command_name);

// I = Isat = 1, gL = 2: Iout = e^{2/2} I, so every amplitude grows by e^{1/2}.
TEST(RVGain, UniformFieldExample) {
    auto F = host::make_field(layout());
    auto R = host::make_real_field(layout());
    for (const auto& field : {F.get(), R.get()}) {
        for (const Cx& s : gain(1, 2, 1, field)) {
            EXPECT_DOUBLE_EQ(s.real(), kSqrtE);
            EXPECT_EQ(s.imag(), 0.0);
        }
    }
}

TEST(RVGain, NoGainLeavesTheSamples) {
    std::vector<Cx> v;
    for (int k = 0; k < 64; ++k) v.push_back(std::polar(0.1 + k, 0.3 * k));
    auto F = field_of(v);
    for (const auto& [Isat, g, L] : {std::tuple{1.0, 0.0, 3.0}, std::tuple{2.0, 5.0, 0.0},
                                     std::tuple{0.0, 5.0, 3.0}, std::tuple{0.0, -4.0, 1.0}}) {
        const auto out = gain(Isat, g, L, F.get());
        for (int k = 0; k < 64; ++k) EXPECT_EQ(out[k], v[k]) << Isat << " " << g << " " << L;
    }
}

// Amplitude factor sqrt(exp(gL / (1 + I/Isat))): e^{gL/2} for I << Isat, e^{gL/4} at I = Isat,
// towards 1 for I >> Isat, where the added intensity Iout - I tends to gL Isat.
TEST(RVGain, Saturation) {
    const double Isat = 2.5, g = 3.0, L = 0.4, gL = g * L;
    const double weak = std::sqrt(1e-12 * Isat), at_sat = std::sqrt(Isat),
                 strong = std::sqrt(1e7 * Isat);
    auto F = field_of({Cx(weak, 0), Cx(0, at_sat), std::polar(strong, 2.0), Cx(0, 0), Cx(0, -0.0)});
    const auto out = gain(Isat, g, L, F.get());
    EXPECT_NEAR(std::abs(out[0]) / weak, std::exp(gL / 2), 1e-11);
    EXPECT_NEAR(std::abs(out[1]) / at_sat, std::exp(gL / 4), 1e-15);
    EXPECT_NEAR(std::norm(out[2]) - strong * strong, gL * Isat, 1e-5 * gL * Isat);
    EXPECT_EQ(out[3], Cx(0, 0));  // a zero sample stays zero
    EXPECT_EQ(std::abs(out[4]), 0.0);
    // The phase is kept.
    EXPECT_EQ(out[0].imag(), 0.0);
    EXPECT_EQ(out[1].real(), 0.0);
    EXPECT_NEAR(std::arg(out[2]), 2.0, 1e-15);
    // Stronger input, smaller gain but larger output.
    std::vector<Cx> ramp;
    for (int k = 0; k < 64; ++k) ramp.push_back(std::sqrt(Isat) * 0.1 * (k + 1));
    auto G = field_of(ramp);
    const auto r = gain(Isat, g, L, G.get());
    for (int k = 1; k < 64; ++k) {
        EXPECT_LT(std::abs(r[k]) / std::abs(ramp[k]), std::abs(r[k - 1]) / std::abs(ramp[k - 1]));
        EXPECT_GT(std::abs(r[k]), std::abs(r[k - 1]));
    }
    // Loss (gL < 0) saturates the same way.
    const auto loss = gain(Isat, -2.0, 1.0, F.get());
    EXPECT_NEAR(std::abs(loss[0]) / weak, std::exp(-1.0), 1e-11);
}

TEST(RVGain, OutOfRangeArgumentsGiveValuesNotMessages) {
    auto F = host::make_field(layout());       // I = 1
    const auto out = gain(-1, 1, 1, F.get());  // 1 + I/Isat = 0: an infinite exponent
    EXPECT_TRUE(std::isinf(out[0].real()));
    const auto nan = gain(NAN, 1, 1, F.get());
    EXPECT_TRUE(std::isnan(nan[0].real()));
}

TEST(RVGain, ParameterBlockIsCarried) {
    for (double curvature : {0.0, 0.5, double(NAN)}) {
        auto F = testing::odd_block_field(curvature);
        auto a = scalar(1), b = scalar(2), c = scalar(1);
        testing::expect_carried_block(call(RVGain, 1, {a.get(), b.get(), c.get(), F.get()})[0],
                                      curvature);
    }
}

}  // namespace
}  // namespace rv
