// RVPolarizer and RVBeamMix: Malus's law, superposition, the two-field messages and their order,
// the parameter blocks and the frame.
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

const char kField1[] = "Input field 1 is not a Rayvault field.";
const char kField2[] = "Input field 2 is not a Rayvault field.";

// The default curvature of 0 matters, because both commands refuse a curved field. fft_state is
// not set here, so a test that needs one writes it into the returned spec.
host::FieldSpec layout(int N = 8, double size = 1e-3, double lambda = 1e-6, double curvature = 0) {
    host::FieldSpec s;
    s.N = N;
    s.size = size;
    s.lambda = lambda;
    s.curvature = curvature;
    return s;
}

// Samples c * exp(i (0.4 k + offset)) * (1 + k/50): varied moduli and phases.
ArrayPtr field_of(Cx c, double offset, const host::FieldSpec& s = layout()) {
    // With the default N = 8 this gives 64 samples, and the modulus grows from |c| at k = 0 to
    // 2.26 |c| at k = 63.
    const int NN = s.N * s.N;
    std::vector<double> re(NN), im(NN);
    for (int k = 0; k < NN; ++k) {
        const Cx v = c * std::polar(1.0 + k / 50.0, 0.4 * k + offset);
        re[k] = v.real(), im[k] = v.imag();
    }
    return host::make_field(s, re, im);
}

// A field array has N rows and N + 1 columns. Taking N from the row count and reading N * N values
// leaves the extra column out, so comparisons see samples only.
std::vector<Cx> samples(const mxArray* F) {
    const auto re = host::real_part(F), im = host::imag_part(F);
    const std::size_t N = mxGetM(F);
    std::vector<Cx> s(N * N);
    for (std::size_t k = 0; k < N * N; ++k) s[k] = Cx(re[k], im[k]);
    return s;
}

// The angle goes first, in radians, then the x and y components. The local p keeps the angle's
// array alive until the call has returned.
host::CallResult polarize(double Phi, const mxArray* Fx, const mxArray* Fy) {
    auto p = scalar(Phi);
    return call(RVPolarizer, 1, {p.get(), Fx, Fy});
}

INSTANTIATE_TEST_SUITE_P(Polarization, CommandFrame, ::testing::Values("RVPolarizer", "RVBeamMix"),
                         command_name);

// Light linearly polarised at alpha through a polarizer at Phi: I = I0 cos^2(Phi - alpha).
TEST(RVPolarizer, MalusLaw) {
    // The angles include negative ones and a half turn. For alpha = 0 and Phi = pi the output
    // amplitude changes sign, but the intensity factor is still 1.
    const double alphas[] = {0.0, 0.3, -1.1, M_PI / 2, 2.5};
    const double Phis[] = {0.0, 0.3, M_PI / 4, 1.2, -0.7, M_PI};
    for (double alpha : alphas) {
        const Cx E0(0.8, -0.6);  // a common complex amplitude: its phase does not matter
        // Both components are real multiples of the same E0, which makes the light linear. The
        // projection is E0 (cos alpha cos Phi + sin alpha sin Phi) = E0 cos(Phi - alpha); alpha =
        // 0 with Phi = pi/4 passes half the intensity.
        auto Fx = field_of(E0 * std::cos(alpha), 0.0);
        auto Fy = field_of(E0 * std::sin(alpha), 0.0);
        const auto in = samples(field_of(E0, 0.0).get());
        for (double Phi : Phis) {
            auto r = polarize(Phi, Fx.get(), Fy.get());
            // ASSERT leaves the test here, so r[0] is not read after a refused call.
            ASSERT_FALSE(r.raised) << r.error;
            const auto out = samples(r[0]);
            const double malus = std::cos(Phi - alpha) * std::cos(Phi - alpha);
            for (std::size_t k = 0; k < out.size(); ++k)
                EXPECT_NEAR(std::norm(out[k]), malus * std::norm(in[k]), 1e-14)
                    << "alpha " << alpha << " Phi " << Phi << " k " << k;
        }
    }
}

// Circular polarisation (Ey = i Ex): |out|^2 = |Ex|^2 (cos^2 + sin^2) at every angle.
TEST(RVPolarizer, CircularLightIsIndependentOfTheAngle) {
    auto Fx = field_of(1.0, 0.0);
    auto Fy = field_of(Cx(0, 1), 0.0);
    const auto in = samples(Fx.get());
    for (double Phi : {0.0, 0.5, 1.0, 2.0, -3.0}) {
        // The temporary call result lives until the end of this statement, so samples copies the
        // values out before it goes.
        const auto out = samples(polarize(Phi, Fx.get(), Fy.get())[0]);
        for (std::size_t k = 0; k < out.size(); ++k)
            EXPECT_NEAR(std::norm(out[k]), std::norm(in[k]), 1e-14) << Phi;
    }
}

TEST(RVPolarizer, SpecialAngles) {
    auto Fx = field_of(1.0, 0.0);
    auto Fy = field_of(Cx(0.5, 2), 1.0);
    const auto x = samples(Fx.get()), y = samples(Fy.get());
    const auto at0 = samples(polarize(0, Fx.get(), Fy.get())[0]);
    EXPECT_EQ(at0, x);  // cos 0 = 1, sin 0 = 0: Fx exactly
    const auto at90 = samples(polarize(M_PI / 2, Fx.get(), Fy.get())[0]);
    // One array serves as both components: at 45 degrees the output is x (cos + sin) = sqrt(2) x.
    const auto same = samples(polarize(M_PI / 4, Fx.get(), Fx.get())[0]);
    for (std::size_t k = 0; k < x.size(); ++k) {
        // Fy plus Fx times cos(pi/2) = 6.1e-17.
        EXPECT_NEAR(std::abs(at90[k] - y[k]), 6.123233995736766e-17 * std::abs(x[k]),
                    1e-15 * std::abs(y[k]));
        EXPECT_NEAR(std::abs(same[k] - std::sqrt(2.0) * x[k]), 0.0, 1e-15);
    }
}

TEST(BeamMix, SumAndMeanWavelength) {
    auto F1 = field_of(1.0, 0.0, layout(8, 1e-3, 1e-6));
    // The wavelengths differ on purpose. RVBeamMix accepts this and averages them, while
    // RVPolarizer would refuse the pair.
    auto F2 = field_of(Cx(-0.3, 0.2), 0.7, layout(8, 1e-3, 2e-6));
    auto r = call(RVBeamMix, 1, {F1.get(), F2.get()});
    ASSERT_FALSE(r.raised) << r.error;
    const auto a = samples(F1.get()), b = samples(F2.get()), s = samples(r[0]);
    // Exact comparison is justified, since each real and imaginary part is the result of a single
    // addition.
    for (std::size_t k = 0; k < s.size(); ++k) EXPECT_EQ(s[k], a[k] + b[k]) << k;
    EXPECT_EQ(host::field_params(r[0]).lambda, (1e-6 + 2e-6) * 0.5);
    EXPECT_EQ(host::field_params(r[0]).lambda, 1.5e-6);
    // Passing the same array twice must work as well; doubling is exact in binary floating point.
    auto twice = call(RVBeamMix, 1, {F1.get(), F1.get()});
    const auto d = samples(twice[0]);
    for (std::size_t k = 0; k < d.size(); ++k) EXPECT_EQ(d[k], 2.0 * a[k]) << k;
    // A field that Octave passed as a real array.
    auto R = host::make_real_field(layout());
    // The real field holds 1.0 in every sample, and its absent imaginary part has to count as
    // zero.
    const auto m = samples(call(RVBeamMix, 1, {F1.get(), R.get()})[0]);
    for (std::size_t k = 0; k < m.size(); ++k) EXPECT_EQ(m[k], a[k] + 1.0) << k;
}

// The grid tests of both commands, in their order; all but the first come after the output
// was created, which the host then discards.
TEST(TwoFields, MessagesAndTheirOrder) {
    struct Case {
        host::FieldSpec a, b;
        const char* polarizer;  // nullptr: accepted
        const char* beam_mix;
    };
    // NaN compares unequal even to itself, so two fields with the same NaN size must still be
    // refused. The last case is the opposite: -0.0 and 0.0 compare equal, so both commands accept
    // it.
    const double nan = NAN;
    // RVBeamMix has no wavelength test. A pair differing only in wavelength passes there, and one
    // that also has a curved field gets the curvature message instead.
    const Case cases[] = {
        {layout(8), layout(10), "Input fields must have equal grid dimensions.",
         "Unequal grid dimensions."},
        {layout(8), layout(10, 2, 2, 0.5), "Input fields must have equal grid dimensions.",
         "Unequal grid dimensions."},
        {layout(8, 1), layout(8, 2), "Input fields must have equal grid sizes.",
         "Input field(s) have unequal grid sizes."},
        {layout(8, nan), layout(8, nan), "Input fields must have equal grid sizes.",
         "Input field(s) have unequal grid sizes."},
        {layout(8, 1, 1e-6), layout(8, 1, 2e-6), "Input fields must have equal wave lengths.",
         nullptr},
        {layout(8, 1e-3, 1e-6, 0.5), layout(8),
         "One of the input fields has spherical coordinates.",
         "Input field(s) have spherical coordinates (use RVConvert first)."},
        {layout(8), layout(8, 1e-3, 1e-6, nan),
         "One of the input fields has spherical coordinates.",
         "Input field(s) have spherical coordinates (use RVConvert first)."},
        // Size before curvature; size before wavelength; wavelength before curvature.
        {layout(8, 1, 1e-6, 0.5), layout(8, 2), "Input fields must have equal grid sizes.",
         "Input field(s) have unequal grid sizes."},
        {layout(8, 1, 1e-6), layout(8, 2, 2e-6), "Input fields must have equal grid sizes.",
         "Input field(s) have unequal grid sizes."},
        {layout(8, 1, 1e-6), layout(8, 1, 2e-6, 0.5), "Input fields must have equal wave lengths.",
         "Input field(s) have spherical coordinates (use RVConvert first)."},
        {layout(8, 1, 1e-6, -0.0), layout(8, 1, 1e-6, 0.0), nullptr, nullptr},
    };
    // Counted before any field exists. Inputs and results are released at the end of each pass, so
    // a higher count after the loop means a refused call kept its output.
    const long live = host::live_arrays();
    for (const Case& c : cases) {
        auto A = host::make_field(c.a), B = host::make_field(c.b);
        auto p = polarize(0.4, A.get(), B.get());
        auto m = call(RVBeamMix, 1, {A.get(), B.get()});
        for (auto* r : {&p, &m}) {
            // The address tells which command r belongs to, and so which expected message applies.
            const char* want = r == &p ? c.polarizer : c.beam_mix;
            SCOPED_TRACE(r == &p ? "RVPolarizer" : "RVBeamMix");
            if (want) {
                EXPECT_EQ(r->error, want);
                EXPECT_TRUE(testing::no_outputs(*r));
            } else {
                EXPECT_FALSE(r->raised) << r->error;
            }
            // Holds for accepted and refused calls alike: errors are reported through the message,
            // not printed.
            EXPECT_EQ(r->printed, "");
        }
    }
    EXPECT_EQ(host::live_arrays(), live);
}

// Both take the first field's block: its size, curvature (0) and truncated fft_state.
TEST(TwoFields, ParameterBlock) {
    auto A = testing::odd_block_field(0.0);
    // Size and wavelength have to match those of A, or RVPolarizer would refuse the pair. Equal
    // wavelengths also make the mean taken by RVBeamMix equal to A's own value.
    host::FieldSpec s = layout(8, 0.7, 633e-9);
    s.fft_state = 5.9;
    auto B = host::make_field(s);
    testing::expect_carried_block(polarize(1, A.get(), B.get())[0], 0.0);
    testing::expect_carried_block(call(RVBeamMix, 1, {A.get(), B.get()})[0], 0.0);
    // With the order swapped, B comes first and its fft_state of 5.9 arrives as 5, which shows
    // that the block follows the argument order.
    auto P = polarize(1, B.get(), A.get());
    EXPECT_EQ(host::field_params(P[0]).fft_state, 5.0);
}

}  // namespace
}  // namespace rv
