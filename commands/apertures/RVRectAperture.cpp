// RVRectAperture: a rectangular hole in an opaque screen, optionally turned.
#include "commands/apertures/apertures.hpp"
#include "commands/commands.hpp"

// Zeroes the samples outside a rectangle and copies the rest. The command unpacks five scalars and
// the field, creates the output, and rect_ap passes them to rect_mask, which also serves the
// opposite mask. That routine writes the parameter block as well, so nothing is left to do after
// it.
RV_ANY_FIELD_LAYOUT;

namespace rv {

namespace {

constexpr char kBanner[] =
    "****************************************************************************************"
    "************\n\n"
    "\tRayvault for Matlab Optical Toolbox\n\n"
    "\tRVRectAperture apertures the field with a rectangular aperture.\n\n"
    "\tUSAGE:\n"
    "\tFout=RVRectAperture(w,h,x_shift,y_shift,Phi,Fin);\n\n"
    "\twith:\n"
    "\tw, h             = width and height of the aperture\n"
    "\tx_shift, y_shift = displacement from the centre\n"
    "\tPhi              = rotation angle in degrees\n"
    "\tFin              = the input field\n"
    "\tFout             = the output field\n\n"
    "****************************************************************************************"
    "************\n\n";

constexpr Command kCmd{kBanner, 6, 1, "expects six input arguments", "expects one output argument"};

}  // namespace

void rect_ap(const Field& in, const FieldOut& out, double w, double h, double x_shift,
             double y_shift, double Phi) {
    // With false, a sample is zeroed when it lies strictly beyond a half-width: for w = 2 and Phi
    // = 0, dx = 1 still passes. Phi = 90 lays w along dy.
    rect_mask(in, out, w, h, x_shift, y_shift, Phi, false);
}

Message RVRectAperture(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    std::array<double, 5> v;
    Field in;
    if (Message m = scalars_then_field(kCmd, nlhs, nrhs, prhs, v, in)) return m;
    // The names bind by position, so their order must stay that of the call's arguments.
    const auto [w, h, x_shift, y_shift, Phi] = v;
    FieldOut out;
    if (Message m = create_field(plhs[0], in, out)) return m;
    rect_ap(in, out, w, h, x_shift, y_shift, Phi);
    return nullptr;
}

}  // namespace rv
