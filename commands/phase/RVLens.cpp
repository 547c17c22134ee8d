// RVLens: a thin lens.
#include "commands/commands.hpp"
#include "commands/phase/phase.hpp"

// Applies a thin lens to a field by adding a phase that grows with the square of the distance from
// the lens centre. RVLens reads and checks the arguments, creates the output and passes both
// fields to lens, which gives phase_element_loop a phase function that is built once per column
// and then called for each sample. The first message that is not null ends the command.
RV_ANY_FIELD_LAYOUT;

namespace rv {

namespace {

constexpr char kBanner[] =
    "****************************************************************************************"
    "************\n\n"
    "\tRayvault for Matlab Optical Toolbox\n\n"
    "\tRVLens propagates the field through a lens.\n\n"
    "\tUSAGE:\n"
    "\tFout=RVLens(f,x_shift,y_shift,Fin);\n\n"
    "\twith:\n"
    "\tf                = focal length of the lens\n"
    "\tx_shift, y_shift = displacement from the centre\n"
    "\tFin              = the input field\n"
    "\tFout             = the output field\n\n"
    "****************************************************************************************"
    "************\n\n";

constexpr Command kCmd{kBanner, 4, 1, "expects four input arguments",
                       "expects one output argument"};

// 2*pi to eight digits: the lens phase is formed with this value.
constexpr double kTwoPi = 6.2831852;

}  // namespace

// exp(-i*(2*pi/lambda)*r^2/(2f)): a positive f focuses.
Message lens(const Field& in, const FieldOut& out, double f, double x_shift, double y_shift) {
    if (in.curvature != 0.0) return kNoSphericalMsg;  // a NaN curvature is refused too
    // With lambda = 1e-6, f = 1 and r = 1e-3, the phase below is 1e-6 * -6.2831852e6 / 2, about
    // -3.14 radians.
    const double K = -kTwoPi / in.lambda;
    const double f2 = f + f;
    phase_element_loop(in, out, [=](double x) {
        const double dx = x - x_shift;
        const double dx2 = dx * dx;
        // Captures by value, because dx2 is gone once the outer function has returned.
        return [=](double y) {
            const double dy = y - y_shift;
            return ((dy * dy + dx2) * K) / f2;
        };
    });
    return nullptr;
}

Message RVLens(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    std::array<double, 3> v;
    Field in;
    if (Message m = scalars_then_field(kCmd, nlhs, nrhs, prhs, v, in)) return m;
    const auto [f, x_shift, y_shift] = v;
    FieldOut out;
    if (Message m = create_field(plhs[0], in, out)) return m;
    return lens(in, out, f, x_shift, y_shift);
}

}  // namespace rv
