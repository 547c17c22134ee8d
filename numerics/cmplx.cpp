// The transcendental complex functions: cos, sin, square root and the two moduli.
#include "numerics/cmplx.hpp"

#include <cmath>

namespace rv {

cmplx Ccos(cmplx z) {
    return cmplx{std::cos(z.re) * std::cosh(z.im), -std::sin(z.re) * std::sinh(z.im)};
}

cmplx Csin(cmplx z) {
    return cmplx{std::sin(z.re) * std::cosh(z.im), std::cos(z.re) * std::sinh(z.im)};
}

// The larger part is factored out so r stays within 0 to 1, giving w = sqrt((|z| + |re|) / 2)
// without squaring a part. For 3 + 4i, r = 0.75 and w = 2, so the root is 2 + 1i.
cmplx Csqrt(cmplx z) {
    // Keeps 0 / 0 out of the ratio below.
    if (z.re == 0.0 && z.im == 0.0) return cmplx{0.0, 0.0};
    const double x = std::fabs(z.re);
    const double y = std::fabs(z.im);
    double w;
    if (x >= y) {
        const double r = y / x;
        w = std::sqrt(x) * std::sqrt(0.5 * (1.0 + std::sqrt(1.0 + r * r)));
    } else {
        const double r = x / y;
        w = std::sqrt(y) * std::sqrt(0.5 * (r + std::sqrt(1.0 + r * r)));
    }
    if (z.re >= 0.0) return cmplx{w, z.im / (2.0 * w)};
    // With re negative, w is the imaginary part's size: -3 + 4i gives 1 + 2i.
    const double c_im = (z.im >= 0.0) ? w : -w;
    return cmplx{z.im / (2.0 * c_im), c_im};
}

double Cmod(cmplx z) { return std::sqrt(z.re * z.re + z.im * z.im); }

double Cabs(cmplx z) {
    const double x = std::fabs(z.re);
    const double y = std::fabs(z.im);
    // Covers 0 + 0i too, so neither division below has a zero divisor.
    if (x == 0.0) return y;
    if (y == 0.0) return x;
    if (x > y) {
        const double r = y / x;
        return x * std::sqrt(1.0 + r * r);
    }
    const double r = x / y;
    return y * std::sqrt(1.0 + r * r);
}

}  // namespace rv
