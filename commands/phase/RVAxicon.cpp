// RVAxicon: a conical phase element.
#include <cmath>

#include "commands/phase/phase_elements.hpp"
#include "core/commands.hpp"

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

// 2*pi and pi/2 as this command has always truncated them.
constexpr double kTwoPi = 6.2831852;
constexpr double kHalfPi = 1.5707963;

}  // namespace

// exp(-i*(2*pi/lambda)*theta*r), theta = asin(n1*cos(phi/2) + phi/2 - pi/2): a cone about
// (x_shift, y_shift). The arcsine takes the whole sum; outside [-1, 1] every sample is NaN.
int Axicon(const Field& in, const FieldOut& out, double phi, double n1, double x_shift,
           double y_shift) {
    if (in.curvature != 0.0) return 1;  // a NaN curvature is refused too
    const double K = -kTwoPi / in.lambda;
    const double half = phi * 0.5;
    const double theta = std::asin(n1 * std::cos(half) + half - kHalfPi);
    const double F = theta * K;
    phase_element_loop(in, out, [=](double x) {
        const double dx = x - x_shift;
        const double dx2 = dx * dx;
        return [=](double y) {
            const double dy = y - y_shift;
            return std::sqrt(dy * dy + dx2) * F;
        };
    });
    return 0;
}

Message RVAxicon(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    std::array<double, 4> v;
    Field in;
    if (Message m = scalars_then_field(kCmd, nlhs, nrhs, prhs, v, in)) return m;
    const auto [phi, n1, x_shift, y_shift] = v;
    FieldOut out;
    if (Message m = create_field(plhs[0], in.N, out)) return m;
    if (Axicon(in, out, phi, n1, x_shift, y_shift) != 0) return kNoSphericalMsg;
    return nullptr;
}

}  // namespace rv
