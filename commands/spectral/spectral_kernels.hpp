// The computations of the spectral commands on plain arrays, for tests and benchmarks.
#pragma once

#include "core/rayvault.hpp"

namespace rv {

inline constexpr char kAtFocusMsg[] =
    "Cannot propagate to the focus itself: z equals the effective focal length.";
inline constexpr char kZeroFocalLengthMsg[] = "The effective focal length is zero.";
inline constexpr char kDirectionMsg[] = "Direction must be 1 or -1.";

struct TransferAudit;  // spectral.hpp

// RVForvard: propagation over z into out (in_im may be null), with the plane-wave phase of the
// signed distance. out serves as the work arrays. With `audit` given, the spectral step fills
// it in for the sampling checks (see spectral_propagate). Returns 0, or -1 when the FFT engine
// failed or the interrupt stopped it.
int forvard(int N, double size, double lambda, double z, const double* in_re, const double* in_im,
            double* out_re, double* out_im, TransferAudit* audit = nullptr);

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
// `audit` as for forvard, over g.z1 on the input grid. Returns 0, or -1 when the FFT engine
// failed or the interrupt stopped it.
int lens_forvard(int N, double size, double lambda, const LensGeometry& g, const double* in_re,
                 const double* in_im, double* wre, double* wim, double* out_re, double* out_im,
                 TransferAudit* audit = nullptr);

// RVConvert: multiplies the samples by the spherical phase of the given curvature (a plain copy
// for curvature 0). in_im may be null. False when interrupted.
bool convert(int N, double size, double lambda, double curvature, const double* in_re,
             const double* in_im, double* out_re, double* out_im);

// RVPipFFT: the samples copied into out, fftn with sign dir and scaling N on out's own samples
// (in whatever layout they are), with the checkerboard sign before or after the transform as
// the state after the step asks for. Returns 0, or -1 when the FFT engine failed or the
// interrupt stopped it.
int pip_fft(const Field& in, int dir, double state_after, const FieldOut& out);

// RVAngularSpectrum: propagation over z by the exact transfer function into out (in_im may be
// null), which serves as the work arrays. Returns 0, or -1 when the FFT engine failed or the
// interrupt stopped it.
int angular_spectrum(int N, double size, double lambda, double z, const double* in_re,
                     const double* in_im, double* out_re, double* out_im);

// RVFocalPlane: the field in the back focal plane of a thin lens of focal length f on the grid
// of `out` (zeroed beforehand), whose side is new_size. False when work memory cannot be had or
// the interrupt stopped it.
bool focal_plane(const Field& in, double f, double new_size, const FieldOut& out);

}  // namespace rv
