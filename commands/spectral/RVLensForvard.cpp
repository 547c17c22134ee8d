// RVLensForvard: a lens and a propagation step in coordinates that follow the beam's curvature.
#include <cmath>

#include "commands/spectral/spectral.hpp"
#include "commands/spectral/spectral_kernels.hpp"
#include "core/commands.hpp"
#include "numerics/checkerboard.hpp"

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
    const double R = (curvature == 0) ? kFlatFactor * size * size / lambda : 1 / curvature;
    g.f1 = (R + f == 0) ? kFlatFactor * size * size / lambda : (R * f) / (R + f);
    g.d = z - g.f1;
    g.z1 = (g.d == 0) ? kFlatFactor : ((-z) * g.f1) / g.d;
    g.Cs = (g.f1 - z) / g.f1;
    g.curvature = -1 / g.d;
    g.size = size * g.Cs;
    return g;
}

int lens_forvard(int N, double size, double lambda, const LensGeometry& g, const double* in_re,
                 const double* in_im, double* wre, double* wim, double* out_re, double* out_im) {
    if (spectral_propagate(N, size, lambda, g.z1, in_re, in_im, wre, wim) != 0) return -1;
    const std::size_t NN = static_cast<std::size_t>(N) * N;
    const bool reverse = g.z1 < 0;  // behind the focus the image is inverted
    std::size_t k = 0;
    for (int i = 0; i < N; ++i) {
        double s = checkerboard_sign(N, i, 0);
        for (int j = 0; j < N; ++j, ++k) {
            const std::size_t dst = reverse ? NN - 1 - k : k;
            out_re[dst] = (wre[k] * s) / g.Cs;
            out_im[dst] = (wim[k] * s) / g.Cs;
            s = -s;
        }
    }
    return 0;
}

Message RVLensForvard(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    if (Message m = check_counts(kCmd, nlhs, nrhs)) return m;
    if (Message m = check_real_scalar(prhs[0])) return m;
    if (Message m = check_field_type(prhs[2])) return m;
    const double f = read_scalar(prhs[0]);
    const double z = read_scalar(prhs[1]);
    Field in;
    if (Message m = check_field_shape(prhs[2], in)) return m;
    FieldOut out;
    if (Message m = create_field(plhs[0], in.N, out)) return m;

    const LensGeometry g = lens_geometry(f, z, in.size, in.lambda, in.curvature);
    // At the focus itself, or with no focal length at all, the grid would shrink to nothing.
    if (g.f1 == 0) return kZeroFocalLengthMsg;
    if (g.d == 0) return kAtFocusMsg;

    const std::size_t NN = in.samples();
    WorkPtr<double> wre = work_doubles(NN);
    if (!wre) return kNoMemoryMsg;
    WorkPtr<double> wim = work_doubles(NN);
    if (!wim) return kNoMemoryMsg;
    if (lens_forvard(in.N, in.size, in.lambda, g, in.re, in.im, wre.get(), wim.get(), out.re,
                     out.im) != 0)
        return kFftFailedMsg;
    Params p = carried_params(in);
    p.size = g.size;
    p.curvature = g.curvature;
    write_params(out, p);
    return nullptr;
}

}  // namespace rv
