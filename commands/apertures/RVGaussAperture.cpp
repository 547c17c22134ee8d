// RVGaussAperture: a Gaussian amplitude aperture.
#include <cmath>

#include "commands/apertures/apertures.hpp"
#include "commands/commands.hpp"

// Multiplies a field by a Gaussian amplitude: RVGaussAperture reads four scalars and the field,
// creates the output, and gauss_aperture passes transmission_loop a function from squared radius
// to amplitude factor. Any step that returns a message stops the command before the loop.
RV_ANY_FIELD_LAYOUT;

namespace rv {

namespace {

constexpr char kBanner[] =
    "****************************************************************************************"
    "************\n\n"
    "\tRayvault for Matlab Optical Toolbox\n\n"
    "\tRVGaussAperture apertures the field with a Gaussian aperture.\n\n"
    "\tUSAGE:\n"
    "\tFout=RVGaussAperture(w,x_shift,y_shift,R,Fin);\n\n"
    "\twith:\n"
    "\tw                = 1/e intensity width of the aperture\n"
    "\tx_shift, y_shift = displacement from the centre\n"
    "\tR                = centre reflection\n"
    "\tFin              = the input field\n"
    "\tFout             = the output field\n\n"
    "****************************************************************************************"
    "************\n\n";

constexpr Command kCmd{kBanner, 5, 1, "expects five input arguments",
                       "expects one output argument"};

}  // namespace

// Amplitude sqrt(R)*exp(-r^2/(2w^2)): intensity R*exp(-(r/w)^2), 1/e of the centre at r = w.
void gauss_aperture(const Field& in, const FieldOut& out, double w, double x_shift, double y_shift,
                    double R) {
    const double s = std::sqrt(R);
    // This is 2w^2, because the factor applies to the amplitude and squaring it doubles the
    // exponent; the sign of w drops out. With w = 1 and R = 0.25, s is 0.5 and d is 2: at r2 = 1
    // the amplitude is about 0.303 and the intensity 0.092, which is 0.25/e.
    const double d = w * w + w * w;
    transmission_loop(in, out, x_shift, y_shift, [=](double r2) { return std::exp(-r2 / d) * s; });
}

Message RVGaussAperture(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    std::array<double, 4> v;
    Field in;
    if (Message m = scalars_then_field(kCmd, nlhs, nrhs, prhs, v, in)) return m;
    // R comes last here, after the shifts. All four are doubles, so a changed order would still
    // compile.
    const auto [w, x_shift, y_shift, R] = v;
    FieldOut out;
    if (Message m = create_field(plhs[0], in, out)) return m;
    gauss_aperture(in, out, w, x_shift, y_shift, R);
    return nullptr;
}

}  // namespace rv
