// RVIntAttenuator: a uniform intensity attenuator.
#include <cmath>

#include "commands/apertures/apertures.hpp"
#include "core/commands.hpp"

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
    const double s = std::sqrt(R);
    transmission_loop(in, out, 0.0, 0.0, [=](double) { return s; });
}

Message RVIntAttenuator(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    if (Message m = check_counts(kCmd, nlhs, nrhs)) return m;
    if (Message m = check_real_scalar(prhs[0])) return m;
    if (Message m = check_field_type(prhs[1])) return m;
    const double R = read_scalar(prhs[0]);
    Field in;
    if (Message m = check_field_shape(prhs[1], in)) return m;
    FieldOut out;
    if (Message m = create_field(plhs[0], in.N, out)) return m;
    int_attenuator(in, out, R);
    return nullptr;
}

}  // namespace rv
