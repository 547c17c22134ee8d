// Direct integration of the Fresnel diffraction integral onto a new grid, shared by RVForward
// and its benchmarks.
#pragma once

#include "core/rayvault.hpp"

namespace rv {

// One-axis cell integrals of the paraxial kernel: for output index i (0 .. Nout-1) and input
// index k (0 .. Nin-1), re/im[i * Nin + k] = [C(a+) - C(a-)] + i [S(a+) - S(a-)] with
// a+- = (2 X +- d) w, X = (k - Nin/2) d - (i - Nout/2) dout, 2 X formed as X + X.
void forward_axis_factors(int Nin, double d, int Nout, double dout, double w, double* re,
                          double* im);

// Propagates `in` over z onto the N' x N' grid of side new_size in `out` (out.N = N'):
// out(i, j) = sum over k, l of E(k, l) (-i/2) f(i, k) f(j, l), evaluated as the matrix product
// (-i/2) F E F^T. Writes only the samples. Returns false when work memory is short.
bool forward_integrate(const Field& in, double z, double new_size, const FieldOut& out);

}  // namespace rv
