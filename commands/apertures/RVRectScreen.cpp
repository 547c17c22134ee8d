// RVRectScreen: an opaque rectangle, optionally turned.
#include "commands/apertures/apertures.hpp"
#include "commands/commands.hpp"

// Zeroes the samples inside a rectangle and copies the rest. The command reads the scalars and the
// field, then creates the output, and RectScreen fills it through rect_mask with the blocking side
// reversed. Each step depends on the one before, and a message from either of the first two ends
// the command early.
RV_ANY_FIELD_LAYOUT;

namespace rv {

namespace {

constexpr char kBanner[] =
    "****************************************************************************************"
    "************\n\n"
    "\tRayvault for Matlab Optical Toolbox\n\n"
    "\tRVRectScreen screens the field with a rectangular screen.\n\n"
    "\tUSAGE:\n"
    "\tFout=RVRectScreen(w,h,x_shift,y_shift,Phi,Fin);\n\n"
    "\twith:\n"
    "\tw, h             = width and height of the screen\n"
    "\tx_shift, y_shift = displacement from the centre\n"
    "\tPhi              = rotation angle in degrees\n"
    "\tFin              = the input field\n"
    "\tFout             = the output field\n\n"
    "****************************************************************************************"
    "************\n\n";

constexpr Command kCmd{kBanner, 6, 1, "expects six input arguments", "expects one output argument"};

}  // namespace

void RectScreen(const Field& in, const FieldOut& out, double w, double h, double x_shift,
                double y_shift, double Phi) {
    // With true, both offsets must be strictly inside to block: for w = 2, h = 2 and Phi = 0, the
    // sample at (0.5, 0.5) is zeroed and (1, 0) passes. A zero w or h blocks nothing.
    rect_mask(in, out, w, h, x_shift, y_shift, Phi, true);
}

Message RVRectScreen(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    std::array<double, 5> v;
    Field in;
    if (Message m = scalars_then_field(kCmd, nlhs, nrhs, prhs, v, in)) return m;
    const auto [w, h, x_shift, y_shift, Phi] = v;
    FieldOut out;
    if (Message m = create_field(plhs[0], in, out)) return m;
    RectScreen(in, out, w, h, x_shift, y_shift, Phi);
    return nullptr;
}

}  // namespace rv
