// RVSuperGaussScreen: a super-Gaussian absorbing screen.
#include <cmath>

#include "commands/apertures/apertures.hpp"
#include "commands/commands.hpp"

// Dims a field around a shifted centre and leaves it nearly unchanged far away. The command reads
// five scalars and the field, creates the output and calls super_gauss_screen, whose per-sample
// function runs inside transmission_loop. The loop also writes the parameter block, so the command
// returns directly afterwards.
RV_ANY_FIELD_LAYOUT;

namespace rv {

namespace {

constexpr char kBanner[] =
    "****************************************************************************************"
    "************\n\n"
    "\tRayvault for Matlab Optical Toolbox\n\n"
    "\tRVSuperGaussScreen screens the field with a Super-Gaussian screen.\n"
    "\tFout=Fin*Sqrt[1-(1-T)*exp{-(r/w)^2n}]\n\n"
    "\tUSAGE:\n"
    "\tFout=RVSuperGaussScreen(w,n,x_shift,y_shift,T,Fin);\n\n"
    "\twith:\n"
    "\tw                = 1/e intensity width of the screen\n"
    "\tn                = 1,2,3,... power of the super-Gaussian\n"
    "\tx_shift, y_shift = displacement from the centre\n"
    "\tT                = centre transmission\n"
    "\tFin              = the input field\n"
    "\tFout             = the output field\n\n"
    "****************************************************************************************"
    "************\n\n";

constexpr Command kCmd{kBanner, 6, 1, "expects six input arguments", "expects one output argument"};

}  // namespace

// Amplitude sqrt(1 - (1 - T)*exp(-(r/w)^(2n))), the power formed through logarithms; a screen
// of width 0 is no screen, and the centre itself (r = 0) gets sqrt(T) whatever n.
void super_gauss_screen(const Field& in, const FieldOut& out, double w, double n, double x_shift,
                        double y_shift, double T) {
    const double s = std::sqrt(T);
    // For w = 0 the value is a placeholder that keeps log(0) out; the function returns before
    // using it.
    const double L = (w != 0.0) ? (n + n) * std::log(w) : 0.0;
    const double c = 1.0 - T;
    const bool none = (w == 0.0);
    transmission_loop(in, out, x_shift, y_shift, [=](double r2) {
        // This test must precede the centre test, or a zero-width screen would still dim a sample
        // lying exactly at the centre to sqrt(T).
        if (none) return 1.0;
        if (r2 == 0.0) return s;
        // The factor c scales the exponential before the subtraction. At r = w with T = 0.25 that
        // is 1 - 0.368*0.75 = 0.724, so the amplitude factor is 0.851; far out the exponential
        // vanishes and the factor tends to 1.
        return std::sqrt(1.0 - std::exp(-std::exp(std::log(r2) * n - L)) * c);
    });
}

Message RVSuperGaussScreen(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    std::array<double, 5> v;
    Field in;
    if (Message m = scalars_then_field(kCmd, nlhs, nrhs, prhs, v, in)) return m;
    const auto [w, n, x_shift, y_shift, T] = v;
    FieldOut out;
    if (Message m = create_field(plhs[0], in, out)) return m;
    super_gauss_screen(in, out, w, n, x_shift, y_shift, T);
    return nullptr;
}

}  // namespace rv
