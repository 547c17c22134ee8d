// Spectral propagation shared by the FFT-based commands of this folder.
//
// Every pass over a grid runs on the thread pool in chunks of whole rows (rows_in_parallel, with
// the interrupt as its stop check). A sample's arithmetic never depends on the chunk it falls in,
// so the results are the same bits for every thread count. The interrupt is polled before each pass (that is, between the transforms) and between
// its chunks; a kernel that saw it stops where it is and reports a failure, which the command
// turns into the interrupt with interrupted_or.
#pragma once

#include <cstddef>

#include "numerics/interrupt.hpp"
#include "numerics/parallel.hpp"

namespace rv {

// Message of a transform that the engine could not carry out (its own lines are already on the
// standard error stream).
inline constexpr char kFftFailedMsg[] = "FFT failed.";

// 2 pi as the propagators write it.
inline constexpr double kSpectralTwoPi = 6.283185308;

// What the spectral step reads off the spectrum for the sampling checks: the share of its power
// in the bins where the transfer factor is undersampled (transfer_undersampled_fraction), and
// the input's power by Parseval (the unscaled transform holds N^2 times it), -1 when the
// spectrum was not read. The propagation keeps the power, so it is the output's too.
struct TransferAudit {
    double undersampled = 0;
    double input_power = -1;
};

// Copies rows [begin, end) of the N x N samples (in_im may be null: zeros) into out, multiplied
// by their checkerboard sign when `sign` is set. out may equal in.
void sign_copy_rows(int N, std::size_t begin, std::size_t end, bool sign, const double* in_re,
                    const double* in_im, double* out_re, double* out_im);

// The same over the whole grid, on the thread pool. False when interrupted.
bool sign_copy(int N, bool sign, const double* in_re, const double* in_im, double* out_re,
               double* out_im);

// Multiplies the N x N spectrum of checkerboard-signed samples by the paraxial transfer factor
// of distance z: exp(-+ i pi lambda |z| (fx^2 + fy^2)) reduced to a fraction of a turn, with
// fx = w/size and fy = v/size. For even N, w and v are the indexes counted from N/2 (the
// centred spectrum); for odd N each bin gets the frequency the sign (-1)^j puts there: w = p
// (p - N past the middle) along the outer axis, v = q - N/2 along the inner one. Conjugated
// for z < 0. `gain` scales the factor (the normalisation of the transform pair rides along).
// False when interrupted.
bool spectral_transfer(double* re, double* im, int N, double size, double lambda, double z,
                       double gain = 1.0);

// The spectral step of a propagation over z: copies the samples (in_im may be null) into the
// work arrays with the checkerboard sign, transforms them, applies the transfer factor and
// transforms back (sign +1/-1 for z >= 0, -1/+1 for z < 0, each divided by N). The work arrays
// then hold the propagated samples still carrying the checkerboard sign. They may be the
// samples of the output field. Returns 0, or -1 when the FFT engine failed or the interrupt
// stopped it.
//
// The two divisions by N are made once, as 1/N^2 on the transfer factor, instead of as two
// passes of their own over the grid: for a power-of-two N that gives the same bits.
//
// With `audit` given, the spectrum between the transforms is also read once (only when the
// factor's largest phase step exceeds pi) for the sampling checks; the arithmetic of the
// propagation is the same either way.
int spectral_propagate(int N, double size, double lambda, double z, const double* in_re,
                       const double* in_im, double* wre, double* wim,
                       TransferAudit* audit = nullptr);

// The last step of a propagation over the real distance z: removes the checkerboard sign from
// the work values, divides them by `divisor` and multiplies them by the plane-wave phase
// exp(i k z), k = 6.283185308 / lambda, with z signed so that -z undoes +z. With `mirror`,
// sample (i, j) is written to (2 (N div 2) - i, 2 (N div 2) - j) mod N: the image mirrored
// about the grid centre. The work arrays may be the output arrays unless `mirror` is set.
// False when interrupted.
bool spectral_finish(int N, double lambda, double z, double divisor, bool mirror, const double* wre,
                     const double* wim, double* out_re, double* out_im);

}  // namespace rv
