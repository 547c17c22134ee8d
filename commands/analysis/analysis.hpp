// Analysis of a field: intensity, phase, power, Strehl ratio, and phase unwrapping.
#pragma once

#include <cstddef>

#include "core/rayvault.hpp"

namespace rv {

// ---- intensity, phase, power -------------------------------------------------------------------
// RVIntensity: |E|^2 per sample into out (N*N values); with flag 1 or 2 scaled by the reciprocal
// of the peak (and by 255 for 2). Fails with kZeroIntensityMsg when normalisation was asked for
// and every intensity is 0.
inline constexpr char kZeroIntensityMsg[] = "Cannot normalize: Zero beam power.";
Message intens(const Field& in, int flag, double* out);

// RVPhase: the polar angle of each sample into out (N*N values), with the x = 0 rule applied to
// a zero real part.
void sample_phase(const Field& in, double* out);

// RVNormal: the integral of |E|^2 over the grid, each term weighted by the cell area (size/N)^2.
double beam_power(const Field& in);
// Fout = Fin / sqrt(P): unit power afterwards, and the parameter block carried over. P must not
// be 0.
void normalize_power(const Field& in, double P, const FieldOut& out);

// RVStrehl: the on-axis far-field intensity relative to that of the same moduli in phase, into
// SR: 1 for a flat phase, less when the phase varies. Fails with kZeroPowerMsg when every sample
// is 0.
Message strehl_ratio(const Field& in, double& SR);

// Why RVNormal and RVStrehl refuse a field without power.
inline constexpr char kZeroPowerMsg[] = "Zero beam power";

// ---- phase unwrapping (RVPhaseUnwrap) ----------------------------------------------------------

// Half a period and the period, with pi taken as 3.141592654.
inline constexpr double kUnwrapHalfPeriod = 3.141592654;
inline constexpr double kUnwrapPeriod = 6.283185308;

// Within these bounds a sample is moved one period at a time, exactly as the rule reads (at most
// 1024 steps); beyond them it is moved in one step into the window the single steps end in.
inline constexpr double kUnwrapStepSpan = 1024 * kUnwrapPeriod;
inline constexpr double kUnwrapStepMagnitude = 4294967296.0;  // 2^32

// Shifts v by whole periods until it lies within half a period of ref: a difference of h or
// more is reduced until it is below h, one of -h or less is increased until it is above -h.
// A difference that is not finite (NaN or infinite sample or reference) leaves v as it is.
double Adjust(double v, double ref);

// Unwraps the N x N phase map `in` (element i*N + j) into `out` starting at the centre sample
// (N div 2, N div 2) and growing ring by ring, then multiplies every value by K. Every element
// of `out` is written exactly once for every N >= 0; nothing outside the N*N elements is read
// or written. Asks interrupted() before each ring and returns kInterrupted, `out` unfinished, on
// a yes.
Message unwrap_phase(const double* in, double* out, std::size_t N, double K);

}  // namespace rv
