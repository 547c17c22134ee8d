// RVCircScreen: an opaque disc.
#include "commands/apertures/apertures.hpp"
#include "commands/commands.hpp"

// Blocks a disc out of a field: RVCircScreen reads the scalars and the field, creates the output,
// and leaves the masking to circ_screen, which supplies the test for hard_mask_loop. The output
// must exist before the loop runs, and an error message from either earlier step ends the command.
RV_ANY_FIELD_LAYOUT;

namespace rv {

namespace {

constexpr char kBanner[] =
    "*****************************************************\n\n"
    "\tRayvault for Matlab Optical Toolbox\n\n"
    "\tRVCircScreen screens the field with a circular screen.\n\n"
    "\tUSAGE:\n"
    "\tFout = RVCircScreen(R,x_shift,y_shift,Fin);\n\n"
    "\twith:\n"
    "\tR = the radius of the screen\n"
    "\tx_shift, y_shift = the position of the centre of the screen\n"
    "\tFin  = input field\n"
    "\tFout = output field\n"
    "*****************************************************\n\n";

constexpr Command kCmd{kBanner, 4, 1, "expects four input arguments",
                       "expects one output argument"};

}  // namespace

// R*R makes a negative radius act as its absolute value; a sample on the circle is blocked.
void circ_screen(const Field& in, const FieldOut& out, double R, double x_shift, double y_shift) {
    const double RR = R * R;
    // True means blocked. With R = 3, RR is 9: an offset of (0, 3) is blocked, (1, 3) gives 10 and
    // passes. With R = 0 just a sample exactly at the centre is blocked.
    hard_mask_loop(in, out, x_shift, y_shift,
                   [=](double dx, double dy) { return dx * dx + dy * dy <= RR; });
}

Message RVCircScreen(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    // Three scalars and the field make up the four inputs in kCmd.
    std::array<double, 3> v;
    Field in;
    if (Message m = scalars_then_field(kCmd, nlhs, nrhs, prhs, v, in)) return m;
    const auto [R, x_shift, y_shift] = v;
    FieldOut out;
    if (Message m = create_field(plhs[0], in, out)) return m;
    circ_screen(in, out, R, x_shift, y_shift);
    return nullptr;
}

}  // namespace rv
