// RVGaussScreen: a Gaussian absorbing screen.
#include <cmath>

#include "commands/apertures/apertures.hpp"
#include "commands/commands.hpp"

// Dims a field around a chosen centre: RVGaussScreen reads the scalars and the field and creates
// the output, then gauss_screen gives transmission_loop the amplitude factor for each squared
// radius. The profile is defined in intensity, so the root is taken last, inside the function.
RV_ANY_FIELD_LAYOUT;

namespace rv {

namespace {

constexpr char kBanner[] =
    "****************************************************************************************"
    "************\n\n"
    "\tRayvault for Matlab Optical Toolbox\n\n"
    "\tRVGaussScreen screens the field with a Gaussian screen.\n\n"
    "\tUSAGE:\n"
    "\tFout=RVGaussScreen(w,x_shift,y_shift,T,Fin);\n\n"
    "\twith:\n"
    "\tw                = 1/e intensity width of the screen\n"
    "\tx_shift, y_shift = displacement from the centre\n"
    "\tT                = centre transmission\n"
    "\tFin              = the input field\n"
    "\tFout             = the output field\n\n"
    "****************************************************************************************"
    "************\n\n";

constexpr Command kCmd{kBanner, 5, 1, "expects five input arguments",
                       "expects one output argument"};

}  // namespace

// Intensity 1 - (1 - T)*exp(-(r/w)^2): T at the centre, rising to 1 outwards.
void gauss_screen(const Field& in, const FieldOut& out, double w, double x_shift, double y_shift,
                  double T) {
    // No factor 2 here, since this exponent belongs to the intensity. With w = 2 and T = 0.2, d is
    // 4 and c is 0.8: at r2 = 0 the intensity is 0.2, at r2 = 4 it is 1 - 0.8/e, about 0.706, an
    // amplitude of 0.84.
    const double d = w * w;
    const double c = 1.0 - T;
    // A T from 0 to 1 keeps the value under the root between T and 1.
    transmission_loop(in, out, x_shift, y_shift,
                      [=](double r2) { return std::sqrt(1.0 - std::exp(-r2 / d) * c); });
}

Message RVGaussScreen(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    std::array<double, 4> v;
    Field in;
    if (Message m = scalars_then_field(kCmd, nlhs, nrhs, prhs, v, in)) return m;
    const auto [w, x_shift, y_shift, T] = v;
    FieldOut out;
    if (Message m = create_field(plhs[0], in, out)) return m;
    gauss_screen(in, out, w, x_shift, y_shift, T);
    return nullptr;
}

}  // namespace rv
