// RVTilt: a linear phase ramp that tilts the beam.
#include "commands/commands.hpp"
#include "commands/phase/phase.hpp"

RV_ANY_FIELD_LAYOUT;

namespace rv {

namespace {

constexpr char kBanner[] =
    "****************************************************************************************"
    "************\n\n"
    "\tRayvault for Matlab Optical Toolbox\n\n"
    "\tRVTilt introduces a tilt in the field.\n\n"
    "\tUSAGE:\n"
    "\tFout=RVTilt(tx,ty,Fin);\n\n"
    "\twith:\n"
    "\ttx, ty = tilt angles in horizontal and vertical directions in radians\n"
    "\tFin    = the input field\n"
    "\tFout   = the output field\n\n"
    "****************************************************************************************"
    "************\n\n";

constexpr Command kCmd{kBanner, 3, 1, "expects three input arguments",
                       "expects one output argument"};

// 2*pi to ten digits: the ramp's phase is formed with this value (the lens and the axicon use
// 6.2831852).
constexpr double kTwoPi = 6.283185308;

}  // namespace

// exp(-i*(2*pi/lambda)*(tx*x + ty*y)): the angles are used directly, not their sines.
void tilt(const Field& in, const FieldOut& out, double tx, double ty) {
    const double K = -kTwoPi / in.lambda;
    phase_element_loop(in, out, [=](double x) {
        const double xt = x * tx;
        return [=](double y) { return (y * ty + xt) * K; };
    });
}

Message RVTilt(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    std::array<double, 2> v;
    Field in;
    if (Message m = scalars_then_field(kCmd, nlhs, nrhs, prhs, v, in)) return m;
    const auto [tx, ty] = v;
    FieldOut out;
    if (Message m = create_field(plhs[0], in, out)) return m;
    tilt(in, out, tx, ty);
    return nullptr;
}

}  // namespace rv
