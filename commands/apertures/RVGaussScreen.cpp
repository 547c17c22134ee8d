// RVGaussScreen: a Gaussian absorbing screen.
#include <cmath>

#include "commands/apertures/apertures.hpp"
#include "core/commands.hpp"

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
    const double d = w * w;
    const double c = 1.0 - T;
    transmission_loop(in, out, x_shift, y_shift,
                      [=](double r2) { return std::sqrt(1.0 - std::exp(-r2 / d) * c); });
}

Message RVGaussScreen(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    if (Message m = check_counts(kCmd, nlhs, nrhs)) return m;
    if (Message m = check_real_scalars(prhs, 0, 4)) return m;
    if (Message m = check_field_type(prhs[4])) return m;
    const double w = read_scalar(prhs[0]);
    const double x_shift = read_scalar(prhs[1]);
    const double y_shift = read_scalar(prhs[2]);
    const double T = read_scalar(prhs[3]);
    Field in;
    if (Message m = check_field_shape(prhs[4], in)) return m;
    FieldOut out;
    if (Message m = create_field(plhs[0], in.N, out)) return m;
    gauss_screen(in, out, w, x_shift, y_shift, T);
    return nullptr;
}

}  // namespace rv
