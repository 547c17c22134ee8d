// Spectral propagation: the FFT-based commands of this folder and the passes they share.
//
// Every pass over a grid runs on the thread pool in chunks of whole rows (pass_rows, with the
// interrupt as its stop check). A sample's arithmetic never depends on the chunk it falls in, so
// the results are the same bits for every thread count. The interrupt is polled before each pass
// (that is, between the transforms) and between its chunks; a kernel that saw it stops where it
// is and returns kInterrupted. A transform the engine could not carry out ends the kernel with
// kFftFailedMsg, or with kInterrupted when the interrupt is what stopped the engine.
#pragma once

#include <cstddef>
#include <utility>

#include "core/rayvault.hpp"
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

// A pass over [0, rows) in chunks of whole rows of `width` samples (rows_in_parallel with the
// interrupt as its stop check). The body cannot fail: the pass ends early only when the
// interrupt stopped it, and then returns kInterrupted (some rows are not done).
template <class Body>
Message pass_rows(std::size_t rows, std::size_t width, Body&& body) {
    return rows_in_parallel(rows, width, std::forward<Body>(body)) ? nullptr : kInterrupted;
}

// Copies rows [begin, end) of the N x N samples (in_im may be null: zeros) into out, multiplied
// by their checkerboard sign when `sign` is set. out may equal in.
void sign_copy_rows(int N, std::size_t begin, std::size_t end, bool sign, const double* in_re,
                    const double* in_im, double* out_re, double* out_im);

// The same over the whole grid, on the thread pool. kInterrupted when interrupted.
Message sign_copy(int N, bool sign, const double* in_re, const double* in_im, double* out_re,
                  double* out_im);

// Multiplies the N x N spectrum of checkerboard-signed samples by the paraxial transfer factor
// of distance z: exp(-+ i pi lambda |z| (fx^2 + fy^2)), with fx = w/size and fy = v/size. For
// even N, w and v are the indexes counted from N/2 (the centred spectrum); for odd N each bin
// gets the frequency the sign (-1)^j puts there: w = p (p - N past the middle) along the outer
// axis, v = q - N/2 along the inner one. Conjugated for z < 0. `gain` scales the factor (the
// normalisation of the transform pair rides along). The factor is the product of one factor
// per axis, exp(-+ i pi lambda |z| fx^2) exp(-+ i pi lambda |z| fy^2), each reduced to a
// fraction of a turn before its sine and cosine: 2N of them instead of one per bin.
// kNoMemoryMsg without room for the 4N values of the axis factors; kInterrupted when
// interrupted.
Message spectral_transfer(double* re, double* im, int N, double size, double lambda, double z,
                          double gain = 1.0);

// The spectral step of a propagation over z: copies the samples (in_im may be null) into the
// work arrays with the checkerboard sign, transforms them, applies the transfer factor and
// transforms back (sign +1/-1 for z >= 0, -1/+1 for z < 0, each divided by N). The work arrays
// then hold the propagated samples still carrying the checkerboard sign. They may be the
// samples of the output field. Fails with kFftFailedMsg, kNoMemoryMsg or kInterrupted.
//
// The two divisions by N are made once, as 1/N^2 on the transfer factor, instead of as two
// passes of their own over the grid: for a power-of-two N that gives the same bits.
//
// With `audit` given, the transfer step also reads the spectrum for the sampling checks, each
// row as it multiplies it: its power, and where the factor's largest phase step exceeds pi the
// undersampled share. The arithmetic of the propagation is the same either way.
Message spectral_propagate(int N, double size, double lambda, double z, const double* in_re,
                           const double* in_im, double* wre, double* wim,
                           TransferAudit* audit = nullptr);

// The last step of a propagation over the real distance z: removes the checkerboard sign from
// the work values, divides them by `divisor` and multiplies them by the plane-wave phase
// exp(i k z), k = 6.283185308 / lambda, with z signed so that -z undoes +z. With `mirror`,
// sample (i, j) is written to (2 (N div 2) - i, 2 (N div 2) - j) mod N: the image mirrored
// about the grid centre. The work arrays may be the output arrays unless `mirror` is set.
// kInterrupted when interrupted.
Message spectral_finish(int N, double lambda, double z, double divisor, bool mirror,
                        const double* wre, const double* wim, double* out_re, double* out_im);

// ---- the commands' computations on plain arrays ------------------------------------------------
inline constexpr char kAtFocusMsg[] =
    "Cannot propagate to the focus itself: z equals the effective focal length.";
inline constexpr char kZeroFocalLengthMsg[] = "The effective focal length is zero.";
inline constexpr char kDirectionMsg[] = "Direction must be 1 or -1.";

// RVForvard: propagation over z into out (in_im may be null), with the plane-wave phase of the
// signed distance. out serves as the work arrays. With `audit` given, the spectral step fills
// it in for the sampling checks (see spectral_propagate). Fails with kFftFailedMsg or
// kInterrupted.
Message forvard(int N, double size, double lambda, double z, const double* in_re,
                const double* in_im, double* out_re, double* out_im,
                TransferAudit* audit = nullptr);

// RVLensForvard: the lens of focal length f combined with the field's curvature gives f1; the
// propagation over z becomes one over z1 on a grid scaled by Cs = (f1 - z) / f1.
struct LensGeometry {
    double z = 0;          // real propagation distance
    double f1 = 0;         // effective focal length
    double d = 0;          // z - f1
    double z1 = 0;         // equivalent distance
    double Cs = 0;         // grid scale factor
    double curvature = 0;  // of the new coordinate system, -1/d
    double size = 0;       // new grid size |size Cs|
};
LensGeometry lens_geometry(double f, double z, double size, double lambda, double curvature);

// Propagates over g.z1, removes the checkerboard sign, divides by g.Cs and, behind a focus
// (Cs < 0), mirrors the image about the centre sample; no plane-wave phase is applied.
// `audit` as for forvard, over g.z1 on the input grid. Fails with kFftFailedMsg or kInterrupted.
Message lens_forvard(int N, double size, double lambda, const LensGeometry& g, const double* in_re,
                     const double* in_im, double* wre, double* wim, double* out_re, double* out_im,
                     TransferAudit* audit = nullptr);

// RVConvert: multiplies the samples by the spherical phase of the given curvature (a plain copy
// for curvature 0). in_im may be null. kInterrupted when interrupted.
Message convert(int N, double size, double lambda, double curvature, const double* in_re,
                const double* in_im, double* out_re, double* out_im);

// RVPipFFT: the samples copied into out, fftn with sign dir and scaling N on out's own samples
// (in whatever layout they are), with the checkerboard sign before or after the transform as
// the state after the step asks for. Fails with kFftFailedMsg or kInterrupted.
Message pip_fft(const Field& in, int dir, double state_after, const FieldOut& out);

// RVAngularSpectrum: propagation over z by the exact transfer function into out (in_im may be
// null), which serves as the work arrays. Fails with kFftFailedMsg or kInterrupted.
Message angular_spectrum(int N, double size, double lambda, double z, const double* in_re,
                         const double* in_im, double* out_re, double* out_im);

// RVFocalPlane: the field in the back focal plane of a thin lens of focal length f on the grid
// of `out` (zeroed beforehand), whose side is new_size. Fails with kNoMemoryMsg or kInterrupted.
Message focal_plane(const Field& in, double f, double new_size, const FieldOut& out);

}  // namespace rv
