// The complex-number record and its functions against 40-digit references and IEEE rules.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "numerics/cmplx.hpp"

namespace rv {
namespace {

struct FunctionRef {
    double re, im, sqrt_re, sqrt_im, cos_re, cos_im, sin_re, sin_im, abs;
};
struct LargeRef {
    double re, im, sqrt_re, sqrt_im, abs;
};
struct DivisionRef {
    double a_re, a_im, b_re, b_im, q_re, q_im;
};

#include "test_cmplx_reference.inc"

constexpr double kInf = std::numeric_limits<double>::infinity();

// Within a few units in the last place of the reference (absolute near zero).
void expect_close(double got, double want, const char* what, double re, double im) {
    const double tol = 4 * std::numeric_limits<double>::epsilon() * std::fabs(want) + 1e-320;
    EXPECT_NEAR(got, want, tol) << what << " at " << re << " + " << im << "i";
}

TEST(Cmplx, FunctionsMatchHighPrecisionReferences) {
    for (const FunctionRef& r : kFunctionRefs) {
        const cmplx z = Complex(r.re, r.im);
        const cmplx s = Csqrt(z), c = Ccos(z), n = Csin(z);
        expect_close(s.re, r.sqrt_re, "sqrt.re", r.re, r.im);
        expect_close(s.im, r.sqrt_im, "sqrt.im", r.re, r.im);
        expect_close(c.re, r.cos_re, "cos.re", r.re, r.im);
        expect_close(c.im, r.cos_im, "cos.im", r.re, r.im);
        expect_close(n.re, r.sin_re, "sin.re", r.re, r.im);
        expect_close(n.im, r.sin_im, "sin.im", r.re, r.im);
        expect_close(Cabs(z), r.abs, "Cabs", r.re, r.im);
        if (std::fabs(r.re) < 1e150 && std::fabs(r.im) < 1e150 &&
            (r.re * r.re + r.im * r.im) > 1e-290)
            expect_close(Cmod(z), r.abs, "Cmod", r.re, r.im);
    }
}

TEST(Cmplx, RootAndModulusOfExtremeValuesStayFinite) {
    for (const LargeRef& r : kLargeRefs) {
        const cmplx s = Csqrt(Complex(r.re, r.im));
        expect_close(s.re, r.sqrt_re, "sqrt.re", r.re, r.im);
        expect_close(s.im, r.sqrt_im, "sqrt.im", r.re, r.im);
        expect_close(Cabs(Complex(r.re, r.im)), r.abs, "Cabs", r.re, r.im);
    }
    // Cmod squares the parts as they are; Cabs scales first.
    EXPECT_NEAR(Cabs(Complex(3e200, 4e200)), 5e200, 5e200 * 1e-15);
    EXPECT_EQ(Cmod(Complex(3e200, 4e200)), kInf);
    EXPECT_EQ(Cabs(Complex(0.0, -2.5)), 2.5);
    EXPECT_EQ(Cabs(Complex(-7.0, 0.0)), 7.0);
}

TEST(Cmplx, ScaledDivisionMatchesReferences) {
    for (const DivisionRef& r : kDivisionRefs) {
        const cmplx q = Cdiv(Complex(r.a_re, r.a_im), Complex(r.b_re, r.b_im));
        expect_close(q.re, r.q_re, "div.re", r.b_re, r.b_im);
        expect_close(q.im, r.q_im, "div.im", r.b_re, r.b_im);
    }
}

TEST(Cmplx, DivisionBranches) {
    // |b.re| == |b.im| takes the first branch: (1 + i)/(1 - i) = i with a real part of +0;
    // the second branch would divide 0 by -2 and give -0.
    const cmplx q = Cdiv(Complex(1, 1), Complex(1, -1));
    EXPECT_EQ(q.re, 0.0);
    EXPECT_FALSE(std::signbit(q.re));
    EXPECT_EQ(q.im, 1.0);
    // With |b.im| the larger part the second branch gives (r a.re + a.im)/den exactly: for
    // (1 + i)/(-1 - 2i): r = 0.5, den = -2.5, so (-0.6, 0.2) up to one rounding each.
    const cmplx q2 = Cdiv(Complex(1, 1), Complex(-1, -2));
    EXPECT_DOUBLE_EQ(q2.re, -0.6);
    EXPECT_DOUBLE_EQ(q2.im, 0.2);
    // Division by zero is not trapped.
    const cmplx z = Cdiv(Complex(1, 2), Complex(0, 0));
    EXPECT_TRUE(std::isnan(z.re));
    EXPECT_TRUE(std::isnan(z.im));
    const cmplx n = Cdiv(Complex(1, 2), Complex(NAN, 1));
    EXPECT_TRUE(std::isnan(n.re));
}

TEST(Cmplx, RootSignedZeros) {
    struct Case {
        double re, im, want_re, want_im;
        bool re_negative;
    };
    const Case cases[] = {
        {-4.0, 0.0, 0.0, 2.0, false},   // +i sqrt(4) on the negative real axis
        {-4.0, -0.0, -0.0, 2.0, true},  // -0 counts as non-negative, the -0 is carried
        {0.0, 0.0, 0.0, 0.0, false},
        {-0.0, -0.0, 0.0, 0.0, false},  // the exact-zero shortcut returns +0 + 0i
        {4.0, -0.0, 2.0, -0.0, false},
    };
    for (const Case& c : cases) {
        const cmplx s = Csqrt(Complex(c.re, c.im));
        EXPECT_EQ(s.re, c.want_re) << c.re << " " << c.im;
        EXPECT_EQ(s.im, c.want_im) << c.re << " " << c.im;
        EXPECT_EQ(std::signbit(s.re), c.re_negative) << c.re << " " << c.im;
        EXPECT_EQ(std::signbit(s.im), std::signbit(c.want_im)) << c.re << " " << c.im;
    }
}

TEST(Cmplx, FieldOperationsFollowIeeeArithmetic) {
    const cmplx m = Cmul(Complex(1, 2), Complex(3, 4));
    EXPECT_EQ(m.re, -5.0);
    EXPECT_EQ(m.im, 10.0);
    const cmplx a = Cadd(Complex(1.5, -2), Complex(0.25, 8));
    EXPECT_EQ(a.re, 1.75);
    EXPECT_EQ(a.im, 6.0);
    const cmplx s = Csub(Complex(1.5, -2), Complex(0.25, 8));
    EXPECT_EQ(s.re, 1.25);
    EXPECT_EQ(s.im, -10.0);
    const cmplx r = RCmul(-3, Complex(0.5, -0.25));
    EXPECT_EQ(r.re, -1.5);
    EXPECT_EQ(r.im, 0.75);
    const cmplx c = Conjg(Complex(2, 0));
    EXPECT_EQ(c.re, 2.0);
    EXPECT_TRUE(std::signbit(c.im));
    // inf * (1 + 0i): the imaginary part is inf*0 + 0*1 = NaN, with no special case.
    const cmplx mi = Cmul(Complex(kInf, 0), Complex(1, 0));
    EXPECT_EQ(mi.re, kInf);
    EXPECT_TRUE(std::isnan(mi.im));
    const cmplx ai = Cadd(Complex(kInf, 1), Complex(-kInf, 1));
    EXPECT_TRUE(std::isnan(ai.re));
    EXPECT_EQ(ai.im, 2.0);
}

}  // namespace
}  // namespace rv
