// The computations of the spectral commands on plain arrays, for tests and benchmarks.
#pragma once

namespace rv {

inline constexpr char kAtFocusMsg[] =
    "Cannot propagate to the focus itself: z equals the effective focal length.";
inline constexpr char kZeroFocalLengthMsg[] = "The effective focal length is zero.";
inline constexpr char kDirectionMsg[] = "Direction must be 1 or -1.";

// RVForvard: propagation over z into out (in_im may be null); wre/wim hold N*N work values.
// Returns 0, or -1 when the FFT engine failed.
int forvard(int N, double size, double lambda, double z, const double* in_re, const double* in_im,
            double* wre, double* wim, double* out_re, double* out_im);

// RVLensForvard: the lens of focal length f combined with the field's curvature gives f1; the
// propagation over z becomes one over z1 on a grid scaled by Cs = (f1 - z) / f1.
struct LensGeometry {
    double f1 = 0;         // effective focal length
    double d = 0;          // z - f1
    double z1 = 0;         // equivalent distance
    double Cs = 0;         // grid scale factor
    double curvature = 0;  // of the new coordinate system, -1/d
    double size = 0;       // new grid size
};
LensGeometry lens_geometry(double f, double z, double size, double lambda, double curvature);

// Propagates over g.z1, removes the checkerboard sign, divides by g.Cs and, for z1 < 0, writes
// the grid in reverse order. Returns 0, or -1 when the FFT engine failed.
int lens_forvard(int N, double size, double lambda, const LensGeometry& g, const double* in_re,
                 const double* in_im, double* wre, double* wim, double* out_re, double* out_im);

// RVConvert: multiplies the samples by the spherical phase of the given curvature (a plain copy
// for curvature 0). in_im may be null.
void convert(int N, double size, double lambda, double curvature, const double* in_re,
             const double* in_im, double* out_re, double* out_im);

// RVPipFFT on the work arrays: checkerboard sign and fftn with sign dir, scaling N, in the
// order that the state after the step asks for. Returns the engine's result.
int pip_fft(int N, int dir, double state_after, double* re, double* im);

}  // namespace rv
