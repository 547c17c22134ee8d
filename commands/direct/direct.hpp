// Propagation onto a new grid by direct integration (RVForward) and through a medium by finite
// differences (RVSteps), on plain arrays.
#pragma once

#include "core/rayvault.hpp"
#include "numerics/parallel.hpp"

namespace rv {

// ---- direct integration (RVForward) ------------------------------------------------------------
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
// pool, the same bits for every thread count. Writes only the samples. Fails with kNoMemoryMsg
// when work memory is short and with kInterrupted when `stop` said so between two chunks of
// work; `out` is then unfinished.
Message forward_integrate(const Field& in, double z, double new_size, const FieldOut& out,
                          StopCheck stop = nullptr);

// ---- finite differences (RVSteps) --------------------------------------------------------------
inline constexpr char kStepsSphericalMsg[] =
    "Spherical coordinates not allowed. Use RVConvert first.";

// Propagates `in` over Nsteps steps of length dz through the medium of complex index
// (n_re, n_im) (N*N values each, sample order; n_im may be null for a real index) and writes
// the samples and the parameter block of `out` (same N); Nsteps = 0 copies the samples.
// Fails with kStepsSphericalMsg when in.curvature is not 0, kNoMemoryMsg when the work memory
// cannot be had, or kInterrupted when the user stopped it (out is then unfinished).
Message steps(int Nsteps, const double* n_re, const double* n_im, const Field& in,
              const FieldOut& out, double dz);

// How many of the solver's work buffers are allocated right now (0 between calls).
int steps_arrays_held();

// Which of the precomputed tables the last run of steps() took: the refraction factors between
// the sweeps and the field-independent half of the elimination, each when the run has more than
// one step and the memory is there. Without them it computes the same values where they are
// needed; the result is the same to the bit.
struct StepsTables {
    bool refraction;
    bool elimination;
};
StepsTables steps_tables_used();
// For tests and benchmarks: which tables steps() may take from now on (both at first).
void steps_allow_tables(StepsTables allowed);

}  // namespace rv
