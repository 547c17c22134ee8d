// RVIntAttenuator: a uniform intensity attenuator.
#include <cmath>

#include "commands/apertures/apertures.hpp"
#include "commands/commands.hpp"

// Scales a whole field by one constant amplitude factor. The command reads R and the input field,
// creates the output, and int_attenuator then fills it through the shared transmission_loop; a
// failed step returns its message before any sample is computed.
RV_ANY_FIELD_LAYOUT;

namespace rv {

namespace {

constexpr char kBanner[] =
    "*****************************************************\n\n"
    "\tRayvault for Matlab Optical Toolbox\n\n"
    "\tRVIntAttenuator attenuates the field's intensity by a factor R.\n\n"
    "\tUSAGE:\n"
    "\tFout=RVIntAttenuator(R,Fin);\n\n"
    "\twith:\n"
    "\tR  = attenation\n"
    "\tFin  = input field\n"
    "\tFout = output field\n"
    "*****************************************************\n\n";

constexpr Command kCmd{kBanner, 2, 1, "expects two input arguments", "expects one output argument"};

}  // namespace

// Intensity times R everywhere: amplitude times sqrt(R), the phase untouched.
void int_attenuator(const Field& in, const FieldOut& out, double R) {
    // R = 0.25 gives s = 0.5: both parts of a sample halve and its intensity falls to a quarter.
    const double s = std::sqrt(R);
    // The factor ignores the squared distance, so the centre 0, 0 has no influence here.
    transmission_loop(in, out, 0.0, 0.0, [=](double) { return s; });
}

Message RVIntAttenuator(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    std::array<double, 1> v;
    Field in;
    if (Message m = scalars_then_field(kCmd, nlhs, nrhs, prhs, v, in)) return m;
    const double R = v[0];
    FieldOut out;
    if (Message m = create_field(plhs[0], in, out)) return m;
    int_attenuator(in, out, R);
    return nullptr;
}

}  // namespace rv
