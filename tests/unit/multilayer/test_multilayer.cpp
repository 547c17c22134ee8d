// RVTransmitMultilayer and RVReflectMultilayer through the local host: banners, the order of
// their checks, the polarization flag, sample multiplication and the parameter block.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <random>
#include <string>
#include <vector>

#include "commands/commands.hpp"
#include "host/local/local_host.hpp"
#include "tests/support/command_harness.hpp"

namespace rv {
namespace {

using cd = std::complex<double>;
using host::ArrayPtr;
using host::call;
using host::FieldSpec;
using host::make_field;
using host::scalar;
using testing::command_name;
using testing::CommandFrame;

// Runs the same checks on the transmitting and the reflecting film command by looping over
// kCommands. Each test starts from an Args whose defaults are accepted, replaces some arguments
// and passes list() to the host call. With the default empty layer columns the film is a bare
// interface, so fresnel supplies the expected factor on the samples. Tests with real layers
// compare two runs or look only at what is carried over.
struct FilmCommand {
    CommandFn fn;
    bool reflect;
};

const FilmCommand kCommands[] = {
    {RVTransmitMultilayer, false},
    {RVReflectMultilayer, true},
};

// Bare-interface Fresnel coefficient for angle th from index n0 onto ns (real indices):
// rho from the tilted admittances, tau scaled to carry the power fraction.
double fresnel(bool reflect, bool p, double n0, double ns, double th) {
    // Snell's law gives the angle in the substrate. It has no real solution once n0 sin(th)
    // exceeds ns, so callers must stay below total reflection.
    const double t = std::asin(n0 * std::sin(th) / ns);
    const double e0 = p ? n0 / std::cos(th) : n0 * std::cos(th);
    const double es = p ? ns / std::cos(t) : ns * std::cos(t);
    // The factor sqrt(es / e0) makes the squares of the two coefficients add up to 1. For s light
    // with n0 = 1.2, ns = 1.9, th = 0.9, e0 is 0.746 and es 1.651, giving rho = -0.378 and tau =
    // 0.926.
    return reflect ? (e0 - es) / (e0 + es) : std::sqrt(es / e0) * 2 * e0 / (e0 + es);
}

// The seven arguments, each replaceable.
struct Args {
    ArrayPtr P = scalar(0), N0 = scalar(1), Ns = scalar(1.5);
    // Zero rows in both columns means no layers, and equal lengths satisfy the row check.
    ArrayPtr N = host::real_matrix(0, 1), d = host::real_matrix(0, 1);
    ArrayPtr Th = scalar(0.3), F = make_field({});
    // The pointers are borrowed from the members, so the Args must outlive the call and keep its
    // members unchanged during it.
    std::vector<const mxArray*> list() const {
        return {P.get(), N0.get(), Ns.get(), N.get(), d.get(), Th.get(), F.get()};
    }
};

INSTANTIATE_TEST_SUITE_P(Multilayer, CommandFrame,
                         ::testing::Values("RVTransmitMultilayer", "RVReflectMultilayer"),
                         command_name);

// Each case breaks one argument and also everything checked after it, so only the first check
// in the command's order can give the expected message.
TEST(Multilayer, OrderOfChecks) {
    auto cplx = [] { return host::complex_matrix(1, 1, {1}, {0.5}); };
    auto pair = [] { return host::real_matrix(1, 2, {1, 1}); };
    auto sparse = [] { return host::sparse_matrix(1, 1, {1}); };
    auto two_cols = [] { return host::real_matrix(2, 2, {1, 1, 1, 1}); };
    auto notfield = [] { return host::char_array("not a field"); };
    auto badshape = [] { return host::complex_matrix(8, 8); };
    // The enumerators follow the order of the checks, not of the arguments: the angle is the sixth
    // argument but is checked before the layer index. The comparisons with <= below rely on this
    // order.
    enum Stage { kP, kN0, kNs, kTh, kN, kdReal, kdCols, kdRows, kFinType, kFinShape, kPValue, kOk };
    struct Case {
        Stage stage;
        const char* error;
    };
    const Case cases[] = {
        {kP, "Polarisation state must be a real scalar."},
        {kN0, "Incident refractive index must be a real scalar."},
        {kNs, "Substrate refractive index must be a (complex) scalar."},
        {kTh, "angle of incidence must be a real scalar."},
        {kN, "Expects one column in refractive index vector."},
        {kdReal, "layer thickness must be a real vector"},
        {kdCols, "Expects one column in layer thickness vector."},
        {kdRows, "Layer thickness and layer index vectors nust have equal lengths."},
        {kFinType, kNotFieldMsg},
        {kFinShape, kNotFieldMsg},
        {kPValue, "Polarization state must be 0 or 1."},
    };
    for (const FilmCommand& c : kCommands) {
        for (const Case& k : cases) {
            Args a;
            a.P = scalar(2);  // refused last of all
            // At stage kTh, for example, P, N0 and Ns pass their type checks while Th, N, d and
            // the field are all broken, so the angle message proves that Th is looked at first.
            if (k.stage <= kP) a.P = cplx();
            if (k.stage <= kN0) a.N0 = sparse();
            if (k.stage <= kNs) a.Ns = pair();
            if (k.stage <= kTh) a.Th = pair();
            if (k.stage <= kN) a.N = two_cols();
            if (k.stage <= kdReal) a.d = host::complex_matrix(2, 1, {1e-7, 1e-7}, {0, 1});
            // One array can show only one of these faults, so the later thickness stages use ==
            // and replace d by one that passes the earlier checks. Two rows against the empty N
            // then give the length mismatch.
            if (k.stage == kdCols) a.d = two_cols();
            if (k.stage == kdRows) a.d = host::real_matrix(2, 1, {1e-7, 1e-7});
            if (k.stage <= kFinType) a.F = notfield();
            // A complex 8 x 8 array has the right type but lacks the ninth column that holds the
            // parameters.
            if (k.stage == kFinShape) a.F = badshape();
            auto r = call(c.fn, 1, a.list());
            EXPECT_EQ(r.error, k.error) << k.stage;
            EXPECT_EQ(r[0], nullptr);
            EXPECT_EQ(r.printed, "");
        }
    }
}

TEST(Multilayer, ScalarAndVectorKinds) {
    for (const FilmCommand& c : kCommands) {
        {  // A complex substrate index is allowed, a complex incident index is not.
            Args a;
            a.Ns = host::complex_matrix(1, 1, {1.5}, {-0.1});
            EXPECT_FALSE(call(c.fn, 1, a.list()).raised);
            // The imaginary part is zero here, so the refusal depends on the array being complex
            // and not on its value.
            a.N0 = host::complex_matrix(1, 1, {1.0}, {0.0});
            EXPECT_EQ(call(c.fn, 1, a.list()).error,
                      "Incident refractive index must be a real scalar.");
        }
        {  // Other storage than full doubles cannot be read as doubles.
            Args a;
            a.Ns = host::int32_matrix(1, 1, {2});
            EXPECT_EQ(call(c.fn, 1, a.list()).error,
                      "Substrate refractive index must be a (complex) scalar.");
        }
        {
            Args a;
            a.N = host::int32_matrix(1, 1, {2});
            // d gets one row to match N, which leaves the storage of N as the only thing to
            // refuse.
            a.d = host::real_matrix(1, 1, {1e-7});
            EXPECT_EQ(call(c.fn, 1, a.list()).error,
                      "Expects one column in refractive index vector.");
            a.N = host::sparse_matrix(1, 1, {2.0});
            EXPECT_EQ(call(c.fn, 1, a.list()).error,
                      "Expects one column in refractive index vector.");
            // N must be acceptable again, or its message would come before the one for d.
            a.N = host::real_matrix(1, 1, {2.0});
            a.d = host::int32_matrix(1, 1, {1});
            EXPECT_EQ(call(c.fn, 1, a.list()).error, "layer thickness must be a real vector");
        }
    }
}

// P truncates toward zero: 0.7 is s, 1.9 is p; the result is then the bare-interface Fresnel
// coefficient of that polarization times every sample.
TEST(Multilayer, PolarizationFlagAndSampleProduct) {
    std::mt19937 gen(3);
    std::uniform_real_distribution<double> u(-1, 1);
    std::vector<double> re(64), im(64);
    for (auto& v : re) v = u(gen);
    for (auto& v : im) v = u(gen);
    const double th = 0.9, n0 = 1.2, ns = 1.9;
    for (const FilmCommand& c : kCommands) {
        // -0.5 also truncates to 0 and so counts as s, which is why P >= 1.0 below is enough to
        // pick the expected polarization.
        for (double P : {0.0, 0.7, 1.0, 1.9, -0.5}) {
            Args a;
            a.P = scalar(P);
            a.N0 = scalar(n0);
            a.Ns = scalar(ns);
            a.Th = scalar(th);
            a.F = make_field({}, re, im);
            auto r = call(c.fn, 1, a.list());
            ASSERT_FALSE(r.raised) << r.error;
            const double coef = fresnel(c.reflect, P >= 1.0, n0, ns, th);
            const auto ore = host::real_part(r[0]), oim = host::imag_part(r[0]);
            for (int k = 0; k < 64; ++k) {
                // Samples lie within -1 and 1 and the coefficient is at most 1 in size, so an
                // absolute tolerance fits.
                EXPECT_NEAR(ore[k], re[k] * coef, 1e-13) << P;
                EXPECT_NEAR(oim[k], im[k] * coef, 1e-13) << P;
            }
        }
        // These are still outside 0 and 1 after truncation; 1e10 is also beyond a 32-bit int.
        for (double P : {2.0, -1.0, 1e10}) {
            Args a;
            a.P = scalar(P);
            EXPECT_EQ(call(c.fn, 1, a.list()).error, "Polarization state must be 0 or 1.") << P;
        }
    }
}

TEST(Multilayer, ParameterBlockCarriedAndInputsUntouched) {
    for (const FilmCommand& c : kCommands) {
        Args a;
        FieldSpec spec;
        spec.N = 10;
        spec.size = 3e-3;
        spec.lambda = 1.064e-6;
        spec.curvature = 0.25;  // copied, not refused
        spec.fft_state = 2.6;
        a.F = make_field(spec);
        a.N = host::complex_matrix(2, 1, {1.38, 2.3}, {0, -0.01});
        a.d = host::real_matrix(2, 1, {1e-7, 2e-7});
        // A copy taken before the call, so that a command writing into its input field would show
        // up below.
        const auto before = host::real_part(a.F.get());
        auto r = call(c.fn, 1, a.list());
        ASSERT_FALSE(r.raised) << r.error;
        const auto p = host::field_params(r[0]);
        EXPECT_EQ(p.size, 3e-3);
        EXPECT_EQ(p.lambda, 1.064e-6);
        EXPECT_EQ(p.N, 10);
        EXPECT_EQ(p.curvature, 0.25);
        // The state is cut to a whole number on the way, 2.6 to 2, unlike the other values, which
        // come back as given.
        EXPECT_EQ(p.fft_state, 2.0);
        EXPECT_EQ(host::real_part(a.F.get()), before);
        EXPECT_EQ(host::imag_part(a.N.get())[1], -0.01);
    }
}

// Real arrays (Octave drops all-zero imaginary parts) read as imaginary parts 0: the same bits
// as the complex forms, for the substrate, the layer column and the field.
TEST(Multilayer, RealAndComplexFormsAgree) {
    for (const FilmCommand& c : kCommands) {
        FieldSpec spec;
        spec.lambda = 633e-9;
        Args real_args, cplx_args;
        real_args.Ns = scalar(1.52);
        cplx_args.Ns = host::complex_matrix(1, 1, {1.52}, {0.0});
        real_args.N = host::real_matrix(3, 1, {2.35, 1.38, 2.35});
        cplx_args.N = host::complex_matrix(3, 1, {2.35, 1.38, 2.35}, {0, 0, 0});
        // The thickness stays real in both sets because a complex one is refused. The layers are
        // near quarter waves at normal incidence: 633e-9 / (4 * 2.35) is 67.3e-9 and 633e-9 / (4 *
        // 1.38) is 114.7e-9.
        real_args.d = host::real_matrix(3, 1, {67e-9, 115e-9, 67e-9});
        cplx_args.d = host::real_matrix(3, 1, {67e-9, 115e-9, 67e-9});
        real_args.F = host::make_real_field(spec);
        cplx_args.F = make_field(spec);
        for (double P : {0.0, 1.0}) {
            real_args.P = scalar(P);
            cplx_args.P = scalar(P);
            auto a = call(c.fn, 1, real_args.list());
            auto b = call(c.fn, 1, cplx_args.list());
            ASSERT_FALSE(a.raised) << a.error;
            ASSERT_FALSE(b.raised) << b.error;
            // Compared without a tolerance: both forms must go through the same arithmetic.
            EXPECT_EQ(host::real_part(a[0]), host::real_part(b[0]));
            EXPECT_EQ(host::imag_part(a[0]), host::imag_part(b[0]));
        }
    }
}

}  // namespace
}  // namespace rv
