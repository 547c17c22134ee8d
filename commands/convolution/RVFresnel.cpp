// RVFresnel: propagation by the convolution method with cell-integrated Fresnel kernels.
#include <cmath>

#include "commands/convolution/fresnel_convolve.hpp"
#include "core/commands.hpp"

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

}  // namespace

Message RVFresnel(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    if (Message m = check_counts(kCmd, nlhs, nrhs)) return m;
    if (Message m = check_real_scalar(prhs[0])) return m;
    if (Message m = check_field_type(prhs[1])) return m;
    const double z = read_scalar(prhs[0]);
    if (z <= 0.0) return "Argument must be larger than zero.";  // NaN passes
    Field in;
    if (Message m = check_field_shape(prhs[1], in)) return m;
    FieldOut out;
    if (Message m = create_field(plhs[0], in.N, out)) return m;
    const double k = kTwoPi / in.lambda;
    const double kz = k * z;
    if (!fresnel_convolve(in, z, std::sin(kz), std::cos(kz), out)) return kNoMemoryMsg;
    write_params(out, carried_params(in));
    return nullptr;
}

}  // namespace rv
