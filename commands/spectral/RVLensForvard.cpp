// RVLensForvard: a lens and a propagation step in coordinates that follow the beam's curvature.
#include <cmath>

#include "commands/commands.hpp"
#include "commands/spectral/spectral.hpp"
#include "core/warnings.hpp"
#include "numerics/fft.hpp"

namespace rv {

namespace {

constexpr char kBanner[] =
    "*****************************************************\n\n"
    "\tRayvault for Matlab Optical Toolbox\n\n"
    "\tRVLensForvard propagates the field in spherical coordinates using the FFT method.\n\n"
    "\tUSAGE:\n"
    "\tFout = RVLensForvard(f,z,Fin);\n\n"
    "\twith:\n"
    "\tf = the focal distance of the lens that determines the curvature of the coordinate "
    "system\n"
    "\tz = propagation distance\n"
    "\tFin  = input field\n"
    "\tFout = output field\n"
    "*****************************************************\n\n";

constexpr Command kCmd{kBanner, 3, 1, "expects three input arguments",
                       "expects one output argument"};

// A flat field, and a lens that cancels the field's curvature, get this many times
// size^2/lambda as radius; it is also the equivalent distance at the focus.
constexpr double kFlatFactor = 10000000;

}  // namespace

LensGeometry lens_geometry(double f, double z, double size, double lambda, double curvature) {
    LensGeometry g;
    g.z = z;
    const double R = (curvature == 0) ? kFlatFactor * size * size / lambda : 1 / curvature;
    g.f1 = (R + f == 0) ? kFlatFactor * size * size / lambda : (R * f) / (R + f);
    g.d = z - g.f1;
    g.z1 = (g.d == 0) ? kFlatFactor : ((-z) * g.f1) / g.d;
    g.Cs = (g.f1 - z) / g.f1;
    g.curvature = -1 / g.d;
    // Behind a focus Cs < 0: the image is inverted (the samples are mirrored), the grid is not.
    g.size = std::fabs(size * g.Cs);
    return g;
}

Message lens_forvard(int N, double size, double lambda, const LensGeometry& g, const double* in_re,
                     const double* in_im, double* wre, double* wim, double* out_re, double* out_im,
                     TransferAudit* audit) {
    if (Message m = spectral_propagate(N, size, lambda, g.z1, in_re, in_im, wre, wim, audit))
        return m;
    // u(x, z) = v(x / Cs, z1) / Cs with v propagated over z1 on the input grid, the spherical
    // phase left to the curvature: x / Cs reverses x behind a focus, and the division keeps the
    // power and gives the phase jump of pi there. Unlike RVForvard and RVLensFresnel this
    // command applies no plane-wave phase exp(i k z): its result is that of a lens and a plain
    // propagation up to that one constant factor, which changes no intensity and no phase
    // difference across the grid.
    return spectral_finish(N, lambda, 0.0, g.Cs, g.Cs < 0, wre, wim, out_re, out_im);
}

Message RVLensForvard(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    if (Message m = check_counts(kCmd, nlhs, nrhs)) return m;
    if (Message m = check_real_scalar(prhs[0])) return m;
    if (Message m = check_field_type(prhs[2])) return m;
    const double f = read_scalar(prhs[0]);
    // z is the one argument read without the real-scalar check: the spherical propagators take
    // a distance as a script computes it (a 1 x 1 complex result whose imaginary part is rounding,
    // the first of a row of distances) and use its first real value. Only an argument with no
    // numeric value at all is refused, since there is nothing to read.
    double z = 0;
    if (Message m = read_distance(prhs[1], z)) return m;
    Field in;
    if (Message m = check_field_shape(prhs[2], in)) return m;
    FieldOut out;
    if (Message m = create_field(plhs[0], in.N, out)) return m;

    const LensGeometry g = lens_geometry(f, z, in.size, in.lambda, in.curvature);
    // At the focus itself, or with no focal length at all, the grid would shrink to nothing.
    if (g.f1 == 0) return kZeroFocalLengthMsg;
    if (g.d == 0) return kAtFocusMsg;

    const WorkPair w = work_pair(in.samples());
    if (!w.block) return kNoMemoryMsg;
    TransferAudit audit;
    if (Message m = lens_forvard(in.N, in.size, in.lambda, g, in.re, in.im, w.re, w.im, out.re,
                                 out.im, &audit))
        return m;
    Params p = carried_params(in);
    p.size = g.size;
    p.curvature = g.curvature;
    write_params(out, p);
    // The advice reads the finished samples and changes none of them. Where the spectrum gave
    // the power, the border bands alone are read: the division by Cs scales it by 1 / Cs^2.
    SamplingReport report;
    const double P = audit.input_power;
    const double P_out = P >= 0 ? P / (g.Cs * g.Cs) : -1;
    check_lens_forvard(SampledGrid{in.N, in.size, in.re, in.im, P},
                       SampledGrid{out.N, g.size, out.re, out.im, P_out}, in.lambda,
                       LensPath{g.f1, z, g.z1}, audit.undersampled, report);
    warn_sampling(report);
    return nullptr;
}

}  // namespace rv
