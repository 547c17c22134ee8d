// RVSubIntensity, RVSubPhase, RVMultIntensity, RVMultPhase: the profile rules, the polar angle
// of a sample, refusal of profiles that are not N x N full doubles, and the frame.
#include <cmath>
#include <complex>

#include "commands/sources/sources.hpp"
#include "tests/support/command_harness.hpp"

namespace rv {
namespace {

using host::ArrayPtr;
using host::call;
using testing::command_name;
using testing::CommandFrame;
using Cx = std::complex<double>;

// Ties each command to the two refusals it can give for a profile: shape_msg when the array is not
// N x N, type_msg when it is N x N but not a full double array. Tests that loop over kCases run
// the same checks on all four commands.
struct ProfileCase {
    const char* name;
    CommandFn fn;
    const char* shape_msg;
    const char* type_msg;
};

// The shape messages are spelled out in full, so a changed word in what a command reports fails
// the comparison.
const char kIntensityShape[] =
    "Input intensity array must be square and must have equal dimensions as the input field.";
const char kPhaseShape[] =
    "Input phase array must be square and must have equal dimensions as the input field.";

// The Sub and Mult forms of a quantity share their messages. A row here puts a command in the
// looped tests only; the frame checks take their names from the separate list in
// INSTANTIATE_TEST_SUITE_P.
const ProfileCase kCases[] = {
    {"RVSubIntensity", RVSubIntensity, kIntensityShape, kIntensityProfileTypeMsg},
    {"RVSubPhase", RVSubPhase, kPhaseShape, kPhaseProfileTypeMsg},
    {"RVMultIntensity", RVMultIntensity, kIntensityShape, kIntensityProfileTypeMsg},
    {"RVMultPhase", RVMultPhase, kPhaseShape, kPhaseProfileTypeMsg},
};

host::FieldSpec layout(int N) {
    host::FieldSpec s;
    s.N = N;
    s.size = 2e-3;
    s.lambda = 1e-6;
    return s;
}

// Samples k + 1 .. with varied phases, and a few exact zeros.
ArrayPtr varied_field(int N) {
    std::vector<double> re(N * N), im(N * N);
    for (int k = 0; k < N * N; ++k) {
        // The amplitude cycles through 0.5 to 1.1 with period 7 while the angle grows by 0.9 rad a
        // sample, so all four quadrants occur. Sample 10, for example, has amplitude 0.8 and angle
        // 9 rad, more than a full turn.
        const Cx v = std::polar(0.5 + 0.1 * (k % 7), 0.9 * k);
        re[k] = v.real(), im[k] = v.imag();
    }
    // KeepsTheAmplitude checks index 3 for the zero sample, so the two must change together.
    re[3] = im[3] = 0;
    return host::make_field(layout(N), re, im);
}

// The rule f is a plain function pointer, so only lambdas without captures convert to it. It
// receives the storage index k, not a row and column.
ArrayPtr profile_of(int N, double (*f)(int)) {
    std::vector<double> p(N * N);
    for (int k = 0; k < N * N; ++k) p[k] = f(k);
    return host::real_matrix(N, N, p);
}

// N is the row count, and only the first N * N elements are read. A field has one more column, the
// parameter block, which is left out: for N = 8 elements 0 to 63 are taken and 64 to 71 are not.
std::vector<Cx> samples(const mxArray* F) {
    const auto re = host::real_part(F), im = host::imag_part(F);
    const std::size_t N = mxGetM(F);
    std::vector<Cx> s(N * N);
    for (std::size_t k = 0; k < N * N; ++k) s[k] = Cx(re[k], im[k]);
    return s;
}

// A refusal is recorded as a failure without stopping the test, so the missing output is checked
// before it is read and gives an empty vector.
std::vector<Cx> apply(CommandFn fn, const mxArray* profile, const mxArray* F) {
    auto r = call(fn, 1, {profile, F});
    EXPECT_FALSE(r.raised) << r.error;
    return r[0] ? samples(r[0]) : std::vector<Cx>{};
}

INSTANTIATE_TEST_SUITE_P(Profiles, CommandFrame,
                         ::testing::Values("RVSubIntensity", "RVSubPhase", "RVMultIntensity",
                                           "RVMultPhase"),
                         command_name);

TEST(Profiles, ProfileMustBeNByNFullDoubles) {
    auto F = host::make_field(layout(8));
    auto good = host::real_matrix(8, 8, std::vector<double>(64, 1));
    auto bad_field = host::char_array("F");
    // Counted after F, good and bad_field exist, so these three are part of the baseline and
    // whatever is made later must be gone by the end.
    const long live = host::live_arrays();
    struct Bad {
        ArrayPtr profile;
        bool shape;  // refused for its shape (else for its type)
    };
    std::vector<Bad> bad;
    bad.push_back({host::real_matrix(8, 9), true});  // the shape of a field
    bad.push_back({host::real_matrix(7, 8), true});
    bad.push_back({host::real_matrix(8, 7), true});
    bad.push_back({host::real_matrix(9, 9), true});
    bad.push_back({host::uint8_matrix(8, 9), true});  // shape is looked at before type
    // 8 x 2 x 4 and 8 x 1 x 8: 8 rows and, as the hosts count columns, 8 columns.
    bad.push_back({host::nd_array({8, 2, 4}, std::vector<double>(64, 1)), true});
    bad.push_back({host::nd_array({8, 1, 8}, std::vector<double>(64, 1)), true});
    bad.push_back({host::reshaped(host::int32_matrix(8, 8).get(), {8, 2, 4}), true});
    // From here on the profiles are 8 x 8, so the shape check passes and only the element type or
    // the sparse storage can cause the refusal.
    bad.push_back({host::uint8_matrix(8, 8, std::vector<double>(64, 200)), false});
    bad.push_back({host::int32_matrix(8, 8, std::vector<double>(64, 1)), false});
    bad.push_back({host::sparse_matrix(8, 8, {1, 2, 3}), false});  // holds 3 values, not 64
    bad.push_back({host::sparse_matrix(8, 8, {1, 2}, true), false});
    for (const ProfileCase& c : kCases) {
        SCOPED_TRACE(c.name);
        for (const Bad& b : bad) {
            auto r = call(c.fn, 1, {b.profile.get(), F.get()});
            EXPECT_EQ(r.error, b.shape ? c.shape_msg : c.type_msg);
            EXPECT_EQ(r.printed, "");
            EXPECT_EQ(r[0], nullptr);
            // The field is looked at first.
            EXPECT_EQ(call(c.fn, 1, {b.profile.get(), bad_field.get()}).error, kNotFieldMsg);
        }
        // The same call with a valid profile must succeed, which shows that the refusals above
        // came from the profile and not from F.
        EXPECT_FALSE(call(c.fn, 1, {good.get(), F.get()}).raised);
    }
    // The vector would otherwise live to the end of the test and its twelve profiles would count
    // as live arrays.
    bad.clear();
    EXPECT_EQ(host::live_arrays(), live);
}

TEST(RVSubIntensity, UniformFieldTakesTheSquareRoot) {
    const int N = 8;
    auto F = host::make_field(layout(N));
    auto R = host::make_real_field(layout(N));
    auto P = profile_of(N, [](int k) { return 0.25 * k; });  // element k belongs to sample k
    // One field has an imaginary part and the other has none; both must give the same result.
    // Sample 16 has intensity 4 and becomes 2 + 0i.
    for (const auto& field : {F.get(), R.get()}) {
        const auto s = apply(RVSubIntensity, P.get(), field);
        for (int k = 0; k < N * N; ++k) {
            EXPECT_EQ(s[k].real(), std::sqrt(0.25 * k)) << k;
            EXPECT_EQ(s[k].imag(), 0.0) << k;
        }
    }
}

// The polar angle of a sample on the axis re = 0 is a truncated pi/2 or 3pi/2; the cos and sin
// of those values (as the doubles nearest 1.570796327 and 4.712388981) come from 40-digit
// arithmetic.
TEST(RVSubIntensity, KeepsThePolarAngleOfEachSample) {
    struct Case {
        double re, im, cos_t, sin_t;
    };
    // Each row gives a sample and the cosine and sine of the angle it must keep. A zero sample
    // counts as lying on the positive imaginary axis, so rows 0 and 1 expect the same values. For
    // 3 + 4i the modulus 5 is dropped and 0.6 and 0.8 stay, so intensity 9 gives 1.8 + 2.4i.
    const Case cases[] = {
        {0, 0, -2.0510342851533116203e-10, 1.0},
        {0, 2, -2.0510342851533116203e-10, 1.0},
        {0, -2, 6.1531028554599348607e-10, -1.0},
        {3, 4, 0.6, 0.8},
        {-3, 4, -0.6, 0.8},
        {-3, -4, -0.6, -0.8},
        {-1, 0, -1.0, 0.0},
    };
    const int N = 8;
    std::vector<double> re(N * N, 1), im(N * N, 0);
    for (std::size_t k = 0; k < std::size(cases); ++k) re[k] = cases[k].re, im[k] = cases[k].im;
    auto F = host::make_field(layout(N), re, im);
    auto P = profile_of(N, [](int) { return 9.0; });
    const auto s = apply(RVSubIntensity, P.get(), F.get());
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        EXPECT_NEAR(s[k].real(), 3 * cases[k].cos_t, 1e-15) << k;
        EXPECT_NEAR(s[k].imag(), 3 * cases[k].sin_t, 1e-15) << k;
    }
    // The zero sample leaves the axis by the cosine of the truncated angle, not by 0.
    EXPECT_NE(s[0].real(), 0.0);
    // The tolerance of 1e-15 above settles only five or six digits of a value near 2e-10. With
    // 1e-24 about fourteen are compared, enough to tell the truncated angle from a more exact
    // pi/2.
    EXPECT_NEAR(s[0].real() / 3, -2.0510342851533116203e-10, 1e-24);
    EXPECT_NEAR(s[2].real() / 3, 6.1531028554599348607e-10, 1e-24);
}

TEST(RVSubPhase, KeepsTheAmplitude) {
    const int N = 8;
    auto F = varied_field(N);
    const auto in = samples(F.get());
    // The phases run from -2 to 4.3 rad, so negative values and values above pi are both covered.
    auto P = profile_of(N, [](int k) { return 0.1 * k - 2; });
    const auto s = apply(RVSubPhase, P.get(), F.get());
    for (int k = 0; k < N * N; ++k) {
        const Cx want = std::polar(std::abs(in[k]), 0.1 * k - 2);
        EXPECT_NEAR(s[k].real(), want.real(), 1e-15) << k;
        EXPECT_NEAR(s[k].imag(), want.imag(), 1e-15) << k;
    }
    EXPECT_EQ(s[3], Cx(0, 0));  // a zero sample stays 0 whatever the phase
    // Samples of 1 + 0i need no scaling, so the results can be compared exactly with cos and sin
    // of the profile value.
    auto U = host::make_field(layout(N));
    const auto u = apply(RVSubPhase, P.get(), U.get());
    for (int k = 0; k < N * N; ++k) {
        EXPECT_EQ(u[k].real(), std::cos(0.1 * k - 2)) << k;
        EXPECT_EQ(u[k].imag(), std::sin(0.1 * k - 2)) << k;
    }
}

TEST(RVMultIntensity, ScalesTheAmplitudeBySquareRoot) {
    const int N = 8;
    auto F = varied_field(N);
    const auto in = samples(F.get());
    auto ones = profile_of(N, [](int) { return 1.0; });
    auto zeros = profile_of(N, [](int) { return 0.0; });
    auto fours = profile_of(N, [](int) { return 4.0; });
    // Only sample 5 gets a negative intensity, and only that sample of the result is looked at
    // below.
    auto neg = profile_of(N, [](int k) { return k == 5 ? -1.0 : 1.0; });
    const auto a = apply(RVMultIntensity, ones.get(), F.get());
    const auto z = apply(RVMultIntensity, zeros.get(), F.get());
    const auto d = apply(RVMultIntensity, fours.get(), F.get());
    const auto n = apply(RVMultIntensity, neg.get(), F.get());
    for (int k = 0; k < N * N; ++k) {
        // The square roots of 1 and 4 are exact in floating point, which is why these comparisons
        // need no tolerance.
        EXPECT_EQ(a[k], in[k]) << k;
        EXPECT_EQ(std::abs(z[k]), 0.0) << k;
        EXPECT_EQ(d[k], 2.0 * in[k]) << k;
    }
    EXPECT_TRUE(std::isnan(n[5].real()));  // a negative intensity: no message, a NaN sample
}

TEST(RVMultPhase, AddsThePhase) {
    const int N = 8;
    auto F = varied_field(N);
    const auto in = samples(F.get());
    auto zeros = profile_of(N, [](int) { return 0.0; });
    auto P = profile_of(N, [](int k) { return 0.3 * k; });
    auto M = profile_of(N, [](int k) { return -0.3 * k; });
    const auto z = apply(RVMultPhase, zeros.get(), F.get());
    // The returned array itself is needed as the input field of the next call, so this uses call
    // and keeps r alive instead of taking bare samples from apply.
    auto r = call(RVMultPhase, 1, {P.get(), F.get()});
    const auto p = samples(r[0]);
    const auto back = apply(RVMultPhase, M.get(), r[0]);
    for (int k = 0; k < N * N; ++k) {
        EXPECT_EQ(z[k], in[k]) << k;
        const Cx want = in[k] * std::polar(1.0, 0.3 * k);
        EXPECT_NEAR(std::abs(p[k] - want), 0.0, 1e-15) << k;
        EXPECT_NEAR(std::abs(back[k] - in[k]), 0.0, 1e-15) << k;
    }
}

TEST(Profiles, ComplexProfileUsesItsRealPart) {
    const int N = 8;
    auto F = varied_field(N);
    std::vector<double> p(N * N), q(N * N);
    // The imaginary part stays between 37 and 100, so any use of it would change the result. The
    // real part is never negative: a NaN from a square root would make the vectors unequal even if
    // both commands agreed.
    for (int k = 0; k < N * N; ++k) p[k] = 0.05 * k, q[k] = 100 - k;
    auto real = host::real_matrix(N, N, p);
    auto cplx = host::complex_matrix(N, N, p, q);
    for (const ProfileCase& c : kCases)
        EXPECT_EQ(apply(c.fn, cplx.get(), F.get()), apply(c.fn, real.get(), F.get())) << c.name;
}

TEST(Profiles, InputsStayAndBlockIsCarried) {
    auto P = profile_of(8, [](int k) { return 0.5 + k; });
    const auto p_before = host::real_part(P.get());
    for (double curvature : {0.0, 1.5, double(NAN)}) {
        auto F = testing::odd_block_field(curvature);
        const auto f_before = host::real_part(F.get());
        for (const ProfileCase& c : kCases) {
            SCOPED_TRACE(c.name);
            auto r = call(c.fn, 1, {P.get(), F.get()});
            testing::expect_carried_block(r[0], curvature);
            EXPECT_EQ(host::real_part(P.get()), p_before);
            const auto f_after = host::real_part(F.get());
            // Only the 64 samples are compared, because the block behind them can hold a NaN
            // curvature, which is not equal to itself.
            for (int k = 0; k < 64; ++k) EXPECT_EQ(f_after[k], f_before[k]);
        }
    }
}

}  // namespace
}  // namespace rv
