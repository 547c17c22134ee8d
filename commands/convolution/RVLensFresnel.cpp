// RVLensFresnel: convolution propagation in spherical coordinates toward (or away from) a
// focus, on a grid that shrinks (or grows) with the beam.
#include <cmath>

#include "commands/commands.hpp"
#include "commands/convolution/convolution.hpp"
#include "core/warnings.hpp"

namespace rv {

namespace {

constexpr char kBanner[] =
    "*****************************************************\n\n"
    "\tRayvault for Matlab Optical Toolbox\n\n"
    "\tRVLensFresnel propagates the field in spherical coordinates.\n\n"
    "\tUSAGE:\n"
    "\tFout = RVLensFresnel(f,z,Fin);\n\n"
    "\twith:\n"
    "\tf = the focal distance of the lens that determines the curvature of the coordinate "
    "system\n"
    "\tz = propagation distance\n"
    "\tFin  = input field\n"
    "\tFout = output field\n"
    "*****************************************************\n\n";

constexpr Command kCmd{kBanner, 3, 1, "expects three input arguments",
                       "expects one output argument"};

constexpr double kTwoPi = 6.283185308;
// Keeps f - z away from an exact 0.
constexpr double kFocusNudge = 1e-100;
// A radius of curvature so large that the wave front counts as plane: 1e7 size^2 / lambda.
constexpr double kFlatRadius = 1e7;

// The coordinate system's geometry: with the input radius of curvature R and the lens f, the
// combined focal distance F (1/F = 1/f + 1/R), the distance z1 of the equivalent propagation
// on the unchanged grid and the grid's scale factor w.
struct LensGeometry {
    double F, z1, w;
};

LensGeometry lens_fresnel_geometry(double f, double z, double size, double lambda,
                                   double curvature) {
    if (f == z) f += kFocusNudge;
    const double B = kFlatRadius * size * size / lambda;
    const double R = curvature == 0.0 ? B : 1.0 / curvature;
    const double F = (f + R == 0.0) ? B : f * R / (f + R);
    LensGeometry g;
    g.F = F;
    g.z1 = (-z) * F / (z - F);
    g.w = (F - z) / F;
    return g;
}

}  // namespace

Message RVLensFresnel(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    if (Message m = check_counts(kCmd, nlhs, nrhs)) return m;
    if (Message m = check_real_scalar(prhs[0])) return m;
    if (Message m = check_field_type(prhs[2])) return m;
    const double f = read_scalar(prhs[0]);
    // z is read without the real-scalar check, as RVLensForvard reads it: its first real value
    // counts, but it must have one.
    double z = 0;
    if (Message m = read_distance(prhs[1], z)) return m;
    if (z <= 0.0) return "2nd argument must be larger than zero.";
    Field in;
    if (Message m = check_field_shape(prhs[2], in)) return m;
    FieldOut out;
    if (Message m = create_field(plhs[0], in.N, out)) return m;

    const LensGeometry g = lens_fresnel_geometry(f, z, in.size, in.lambda, in.curvature);
    if (g.z1 < 0.0)
        return "Cannot propagate behind the focus in RVLensFresnel (use RVLensForvard).";
    // The convolution runs over the equivalent distance z1 on the unchanged grid; the wave has
    // travelled the real distance z, whose plane-wave phase exp(i k z) it carries.
    const double k = kTwoPi / in.lambda;
    const double kz = k * z;
    // The beam's power stays on the scaled grid: every sample is divided by w.
    OutputFactor factor;
    factor.cos_kz = std::cos(kz);
    factor.sin_kz = std::sin(kz);
    factor.divisor = g.w;
    double ghost = 0;
    if (Message m = fresnel_convolve(in, g.z1, factor, out, &ghost)) return m;

    Params p = carried_params(in);
    p.size = in.size * g.w;
    p.curvature = -1.0 / (z - g.F);
    write_params(out, p);
    // The advice reads the finished samples and changes none of them.
    SamplingReport report;
    check_lens_fresnel(SampledGrid{in.N, in.size, in.re, in.im},
                       SampledGrid{out.N, p.size, out.re, out.im}, in.lambda,
                       LensPath{g.F, z, g.z1}, ghost, report);
    warn_sampling(report);
    return nullptr;
}

}  // namespace rv
