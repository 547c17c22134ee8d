// RVFresnel: propagation by the convolution method with cell-integrated Fresnel kernels.
#include <cmath>

#include "commands/commands.hpp"
#include "commands/convolution/convolution.hpp"
#include "core/warnings.hpp"

namespace rv {

namespace {

constexpr char kBanner[] =
    "*****************************************************\n\n"
    "\tRayvault for Matlab Optical Toolbox\n\n"
    "\tRVFresnel propagates the field a distance using the convolution method.\n\n"
    "\tUSAGE:\n"
    "\tFout = RVFresnel(z,Fin);\n\n"
    "\twith:\n"
    "\tz    = propagation distance\n"
    "\tFin  = input field\n"
    "\tFout = output field\n"
    "*****************************************************\n\n";

constexpr Command kCmd{kBanner, 2, 1, "RVFresnel expects two input arguments",
                       "RVFresnel expects one output argument"};

// 2 pi as the wavenumber of this command takes it.
constexpr double kTwoPi = 6.283185308;

// The distance test needs no field, so it comes before the field's shape.
Message positive_distance(const double v[]) {
    return v[0] <= 0.0 ? "Argument must be larger than zero." : nullptr;  // NaN passes
}

}  // namespace

Message RVFresnel(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    std::array<double, 1> v;
    Field in;
    if (Message m = scalars_then_field(kCmd, nlhs, nrhs, prhs, v, in, positive_distance)) return m;
    const double z = v[0];
    FieldOut out;
    if (Message m = create_field(plhs[0], in.N, out)) return m;
    const double k = kTwoPi / in.lambda;
    const double kz = k * z;
    OutputFactor factor;
    factor.cos_kz = std::cos(kz);
    factor.sin_kz = std::sin(kz);
    double ghost = 0;
    if (Message m = fresnel_convolve(in, z, factor, out, &ghost)) return m;
    write_params(out, carried_params(in));
    // The advice reads the finished samples and changes none of them.
    SamplingReport report;
    check_fresnel(SampledGrid{in.N, in.size, in.re, in.im},
                  SampledGrid{out.N, in.size, out.re, out.im}, in.lambda, z, ghost, report);
    warn_sampling(report);
    return nullptr;
}

}  // namespace rv
