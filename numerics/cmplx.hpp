// Complex arithmetic on single values: a plain record of two doubles and the functions the
// finite-difference solver and the thin-film matrices are written in. Field samples stay in
// split real and imaginary arrays; these work on one value at a time, by value.
//
// The four field operations and the scaled division are inline because the tridiagonal
// solver calls them several times per sample and step; the transcendental ones live in
// cmplx.cpp.
#pragma once

#include <cmath>

namespace rv {

struct cmplx {
    double re;
    double im;
};

inline cmplx Complex(double re, double im) { return cmplx{re, im}; }

inline cmplx Cadd(cmplx a, cmplx b) { return cmplx{a.re + b.re, a.im + b.im}; }

inline cmplx Csub(cmplx a, cmplx b) { return cmplx{a.re - b.re, a.im - b.im}; }

inline cmplx Cmul(cmplx a, cmplx b) {
    return cmplx{a.re * b.re - a.im * b.im, a.im * b.re + a.re * b.im};
}

// Flips the sign of the imaginary part (0 becomes -0).
inline cmplx Conjg(cmplx z) { return cmplx{z.re, -z.im}; }

// a / b by scaling with the smaller of |b.re| and |b.im| over the larger, so that no
// intermediate square of b can overflow. An unordered comparison (a NaN part) takes the
// second branch; 0 + 0i as divisor takes the first and yields NaN parts.
inline cmplx Cdiv(cmplx a, cmplx b) {
    if (std::fabs(b.re) >= std::fabs(b.im)) {
        const double r = b.im / b.re;
        const double den = b.re + b.im * r;
        return cmplx{(a.re + r * a.im) / den, (a.im - r * a.re) / den};
    }
    const double r = b.re / b.im;
    const double den = b.im + b.re * r;
    return cmplx{(r * a.re + a.im) / den, (r * a.im - a.re) / den};
}

inline cmplx RCmul(double x, cmplx a) { return cmplx{x * a.re, x * a.im}; }

cmplx Ccos(cmplx z);
cmplx Csin(cmplx z);
// Principal root: the real part is never negative; on the negative real axis the root is
// +i sqrt(|re|) whatever the sign of the zero imaginary part.
cmplx Csqrt(cmplx z);
// sqrt(re^2 + im^2) as written: overflows for parts beyond about 1e154.
double Cmod(cmplx z);
// |z| scaled by the larger part, finite wherever |z| is.
double Cabs(cmplx z);

}  // namespace rv
