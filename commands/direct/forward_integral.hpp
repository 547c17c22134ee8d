// Direct integration of the Fresnel diffraction integral onto a new grid, shared by RVForward
// and its benchmarks.
#pragma once

#include "core/rayvault.hpp"
#include "numerics/parallel.hpp"

namespace rv {

// One-axis cell integrals of the paraxial kernel: for output indexes i in [i0, i1) of
// 0 .. Nout-1 and input index k (0 .. Nin-1), re/im[i * Nin + k] = [C(a+) - C(a-)] +
// i [S(a+) - S(a-)] with a+- = (2 X +- d) w, X = (k - Nin/2) d - (i - Nout/2) dout, 2 X formed as
// X + X.
void forward_axis_factors(int Nin, double d, int Nout, double dout, double w, int i0, int i1,
                          double* re, double* im);

// Propagates `in` over z onto the N' x N' grid of side new_size in `out` (out.N = N'): the exact
// Fresnel integral of the field held constant over cells of width d = size / N, at the points
// ((i - N'/2) d', (j - N'/2) d'), d' = new_size / N'. out(i, j) = sum over k, l of
// E(k, l) (-i/2) f(i, k) f(j, l), evaluated as the matrix product (-i/2) F E F^T on the thread
// pool, the same bits for every thread count. Writes only the samples. Returns
// Outcome::failed when work memory is short, Outcome::stopped when `stop` said so between two
// chunks of work; `out` is then unfinished.
Outcome forward_integrate(const Field& in, double z, double new_size, const FieldOut& out,
                          StopCheck stop = nullptr);

}  // namespace rv
