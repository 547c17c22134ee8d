// Fresnel integrals S(x) = int_0^x sin(pi t^2 / 2) dt and C(x) = int_0^x cos(pi t^2 / 2) dt.
#pragma once

namespace rv {

// c[0]*x^n + c[1]*x^(n-1) + ... + c[n] by Horner's rule from c[0]; n >= 1.
double polevl(double x, const double c[], int n);

// x^n + c[0]*x^(n-1) + ... + c[n-1] by Horner's rule from x + c[0] (leading 1 implied); n >= 2.
double p1evl(double x, const double c[], int n);

// Writes S(x) to *S and C(x) to *C; returns 0 for every argument. A rational approximation
// below |x| = 1.6008, an asymptotic one above; exactly 0.5 beyond |x| = 36974. NaN gives NaN.
int fresnl(double x, double* S, double* C);

}  // namespace rv
