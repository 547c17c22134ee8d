// RVCircAperture: a circular hole in an opaque screen.
#include "commands/apertures/apertures.hpp"
#include "commands/commands.hpp"

// Zeroes nothing itself: RVCircAperture reads the arguments and creates the output field, then
// circ_aperture hands both fields to hard_mask_loop with a test that is true for samples to be
// blocked. A step that fails returns its message at once, so the mask runs only after the earlier
// steps have succeeded.
RV_ANY_FIELD_LAYOUT;

namespace rv {

namespace {

constexpr char kBanner[] =
    "*****************************************************\n\n"
    "\tRayvault for Matlab Optical Toolbox\n\n"
    "\tRVCircAperture apertures the field with a circular aperture.\n\n"
    "\tUSAGE:\n"
    "\tFout = RVCircAperture(R,x_shift,y_shift,Fin);\n\n"
    "\twith:\n"
    "\tR = the radius of the aperture\n"
    "\tx_shift, y_shift = the position of the centre of the aperture\n"
    "\tFin  = input field\n"
    "\tFout = output field\n"
    "*****************************************************\n\n";

constexpr Command kCmd{kBanner, 4, 1, "expects four input arguments",
                       "expects one output argument"};

}  // namespace

// R*R makes a negative radius act as its absolute value; a sample on the circle passes.
void circ_aperture(const Field& in, const FieldOut& out, double R, double x_shift, double y_shift) {
    const double RR = R * R;
    // Comparing squares avoids a root per sample. With R = -2, RR is 4: an offset of (0, 2) gives
    // 4 > 4, false, and passes.
    hard_mask_loop(in, out, x_shift, y_shift,
                   [=](double dx, double dy) { return dx * dx + dy * dy > RR; });
}

Message RVCircAperture(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    std::array<double, 3> v;
    Field in;
    if (Message m = scalars_then_field(kCmd, nlhs, nrhs, prhs, v, in)) return m;
    // Bound by position, so the names must keep the order of the USAGE line.
    const auto [R, x_shift, y_shift] = v;
    FieldOut out;
    if (Message m = create_field(plhs[0], in, out)) return m;
    circ_aperture(in, out, R, x_shift, y_shift);
    return nullptr;
}

}  // namespace rv
