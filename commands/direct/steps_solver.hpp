// The finite-difference propagator behind RVSteps, callable on plain arrays.
#pragma once

#include "core/rayvault.hpp"

namespace rv {

// Status of steps().
inline constexpr int kStepsOk = 0;
inline constexpr int kStepsNoMemory = 1;
inline constexpr int kStepsSpherical = 2;

// Propagates `in` over Nsteps steps of length dz through the medium of complex index
// (n_re, n_im) (N*N values each, sample order; n_im may be null for a real index) and writes
// the samples and the parameter block of `out` (same N). Returns kStepsOk, kStepsNoMemory
// when the solver arrays cannot be had, or kStepsSpherical when in.curvature is not 0.
int steps(int Nsteps, const double* n_re, const double* n_im, const Field& in, const FieldOut& out,
          double dz);

// How many of the solver's nine arrays are allocated right now (0 between calls).
int steps_arrays_held();

}  // namespace rv
