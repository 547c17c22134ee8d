// RVSuperGaussAperture: a super-Gaussian amplitude aperture.
#include <cmath>

#include "commands/apertures/apertures.hpp"
#include "commands/commands.hpp"

// Multiplies a field by a real factor that depends on the distance from a shifted centre. The
// command reads five scalars and the field, creates the output and calls super_gauss_aperture.
// That computes the constants once and gives transmission_loop a function of the squared distance,
// which captures them by value.
RV_ANY_FIELD_LAYOUT;

namespace rv {

namespace {

constexpr char kBanner[] =
    "****************************************************************************************"
    "************\n\n"
    "\tRayvault for Matlab Optical Toolbox\n\n"
    "\tRVSuperGaussAperture apertures the field with a Super-Gaussian aperture.\n"
    "\tFout=Sqrt(R)*Fin*exp{-1/2*(r/w)^2n}\n\n"
    "\tUSAGE:\n"
    "\tFout=RVSuperGaussAperture(w,n,x_shift,y_shift,R,Fin);\n\n"
    "\twith:\n"
    "\tw                = 1/e intensity width of the aperture\n"
    "\tn                = 1,2,3,4,... power of the super-Gaussian\n"
    "\tx_shift, y_shift = displacement from the centre\n"
    "\tR                = centre reflection\n"
    "\tFin              = the input field\n"
    "\tFout             = the output field\n\n"
    "****************************************************************************************"
    "************\n\n";

constexpr Command kCmd{kBanner, 6, 1, "expects six input arguments", "expects one output argument"};

}  // namespace

// Amplitude sqrt(R)*exp(-(r/w)^(2n)/2), the power formed through logarithms; w = 0 is taken
// as w = 1, and the centre itself (r = 0) keeps sqrt(R) whatever n.
void super_gauss_aperture(const Field& in, const FieldOut& out, double w, double n, double x_shift,
                          double y_shift, double R) {
    const double s = std::sqrt(R);
    // L is the logarithm of w^(2n), taken once instead of per sample.
    const double L = (w != 0.0) ? (n + n) * std::log(w) : 0.0;
    transmission_loop(in, out, x_shift, y_shift, [=](double r2) {
        // Without this branch log(0) is minus infinity, and n = 0 would turn the product into NaN.
        if (r2 == 0.0) return s;
        // The squared distance needs only the power n, so no root is taken. For w = 2, n = 2, r2 =
        // 4 both logarithmic terms are 2.77, the inner exp is 1 and the factor is 0.607*s, an
        // intensity of R/e.
        return std::exp(-0.5 * std::exp(std::log(r2) * n - L)) * s;
    });
}

Message RVSuperGaussAperture(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    std::array<double, 5> v;
    Field in;
    if (Message m = scalars_then_field(kCmd, nlhs, nrhs, prhs, v, in)) return m;
    const auto [w, n, x_shift, y_shift, R] = v;
    FieldOut out;
    if (Message m = create_field(plhs[0], in, out)) return m;
    super_gauss_aperture(in, out, w, n, x_shift, y_shift, R);
    return nullptr;
}

}  // namespace rv
