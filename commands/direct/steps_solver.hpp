// The finite-difference propagator behind RVSteps, callable on plain arrays.
#pragma once

#include "core/rayvault.hpp"

namespace rv {

// Status of steps().
inline constexpr int kStepsOk = 0;
inline constexpr int kStepsNoMemory = 1;
inline constexpr int kStepsSpherical = 2;
inline constexpr int kStepsInterrupted = 3;

// Propagates `in` over Nsteps steps of length dz through the medium of complex index
// (n_re, n_im) (N*N values each, sample order; n_im may be null for a real index) and writes
// the samples and the parameter block of `out` (same N); Nsteps = 0 copies the samples.
// Returns kStepsOk, kStepsNoMemory when the work memory cannot be had, kStepsSpherical when
// in.curvature is not 0, or kStepsInterrupted when the user stopped it (out is then unfinished).
int steps(int Nsteps, const double* n_re, const double* n_im, const Field& in, const FieldOut& out,
          double dz);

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
