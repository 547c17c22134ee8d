// RVAxicon: a conical phase element.
#include <cmath>

#include "commands/commands.hpp"
#include "commands/phase/phase.hpp"

RV_ANY_FIELD_LAYOUT;

namespace rv {

namespace {

constexpr char kBanner[] =
    "*****************************************************\n\n"
    "\tRayvault for Matlab Optical Toolbox\n\n"
    "\tRVAxicon simulates an axicon.\n\n"
    "\tUSAGE:\n"
    "\tFout = RVAxicon(phi,n1,x_shift,y_shift,Fin);\n\n"
    "\twith:\n"
    "\tphi = top angle of the axicon in radians\n"
    "\tn1  = refractive index of the axicon material\n"
    "\tx_shift, y_shift = position of the centre\n"
    "\tFin = input field\n"
    "\tFout = output field\n"
    "*****************************************************\n\n";

constexpr Command kCmd{kBanner, 5, 1, "expects five input arguments",
                       "expects one output argument"};

// 2*pi and pi/2 to eight digits: the cone's phase and its deflection angle are formed with these
// values.
constexpr double kTwoPi = 6.2831852;
constexpr double kHalfPi = 1.5707963;

}  // namespace

// exp(-i*(2*pi/lambda)*theta*r), a cone about (x_shift, y_shift). A ray along the axis meets
// the cone face at the base angle pi/2 - phi/2 to its normal and leaves at
// asin(n1*cos(phi/2)) by Snell's law; theta is the difference of the two, the deflection
// towards the axis.
Message Axicon(const Field& in, const FieldOut& out, double phi, double n1, double x_shift,
               double y_shift) {
    if (in.curvature != 0.0) return kNoSphericalMsg;  // a NaN curvature is refused too
    const double half = phi * 0.5;
    const double sin_exit = n1 * std::cos(half);
    if (std::fabs(sin_exit) > 1.0) return kTotalReflectionMsg;  // the ray cannot leave the face
    const double K = -kTwoPi / in.lambda;
    const double theta = std::asin(sin_exit) + half - kHalfPi;
    const double F = theta * K;
    phase_element_loop(in, out, [=](double x) {
        const double dx = x - x_shift;
        const double dx2 = dx * dx;
        return [=](double y) {
            const double dy = y - y_shift;
            return std::sqrt(dy * dy + dx2) * F;
        };
    });
    return nullptr;
}

Message RVAxicon(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    std::array<double, 4> v;
    Field in;
    if (Message m = scalars_then_field(kCmd, nlhs, nrhs, prhs, v, in)) return m;
    const auto [phi, n1, x_shift, y_shift] = v;
    FieldOut out;
    if (Message m = create_field(plhs[0], in, out)) return m;
    return Axicon(in, out, phi, n1, x_shift, y_shift);
}

}  // namespace rv
