// Spectral propagation shared by the FFT-based commands of this folder.
#pragma once

#include <cstddef>

namespace rv {

// Message of a transform that the engine could not carry out (its own lines are already on the
// standard error stream).
inline constexpr char kFftFailedMsg[] = "FFT failed.";

// 2 pi as the propagators write it.
inline constexpr double kSpectralTwoPi = 6.283185308;

// Multiplies the N x N spectrum of checkerboard-signed samples by the paraxial transfer factor
// of distance z: exp(-+ i pi lambda |z| (fx^2 + fy^2)) reduced to a fraction of a turn, with
// fx = w/size and fy = v/size. For even N, w and v are the indexes counted from N/2 (the
// centred spectrum); for odd N each bin gets the frequency the sign (-1)^j puts there: w = p
// (p - N past the middle) along the outer axis, v = q - N/2 along the inner one. Conjugated
// for z < 0. `gain` scales the factor (the normalisation of the transform pair rides along).
void spectral_transfer(double* re, double* im, int N, double size, double lambda, double z,
                       double gain = 1.0);

// The spectral step of a propagation over z: copies the samples (in_im may be null) into the
// work arrays with the checkerboard sign, transforms them, applies the transfer factor and
// transforms back (sign +1/-1 for z >= 0, -1/+1 for z < 0, each divided by N). The work arrays
// then hold the propagated samples still carrying the checkerboard sign. They may be the
// samples of the output field. Returns 0, or -1 when the FFT engine failed.
//
// The two divisions by N are made once, as 1/N^2 on the transfer factor, instead of as two
// passes of their own over the grid: for a power-of-two N that gives the same bits.
int spectral_propagate(int N, double size, double lambda, double z, const double* in_re,
                       const double* in_im, double* wre, double* wim);

}  // namespace rv
