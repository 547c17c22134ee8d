// RVStrehl: the Strehl ratio |sum E|^2 / (sum |E|)^2 of a field.
#include "commands/analysis/analysis.hpp"
#include "commands/commands.hpp"

RV_ANY_FIELD_LAYOUT;

namespace rv {

namespace {

constexpr char kBanner[] =
    "****************************************************************************************"
    "************\n\n"
    "\tRayvault for Matlab Optical Toolbox\n\n"
    "\tRVStrehl calculates the Strehl ratio of the field.\n\n"
    "\tUSAGE:\n"
    "\tSR = RVStrehl(Fin);\n\n"
    "\twith:\n"
    "\tSR = calculated Strehl ratio\n"
    "\tFin = the input field\n\n"
    "****************************************************************************************"
    "************\n\n";

constexpr Command kCmd{kBanner, 1, 1, "expects one input argument", "expects one output argument"};

}  // namespace

// The on-axis far-field intensity relative to that of the same moduli in phase: 1 for a flat
// phase, less when the phase varies. Fails when every sample is 0.
Message strehl_ratio(const Field& in, double& SR) {
    const std::size_t NN = in.samples();
    double Sre = 0.0, Sim = 0.0, A = 0.0;
    for (std::size_t k = 0; k < NN; ++k) {
        const double re = in.real(k);
        const double im = in.imag(k);
        Sre += re;
        Sim += im;
        A += std::sqrt(re * re + im * im);
    }
    if (A == 0.0) return kZeroPowerMsg;
    SR = (Sre * Sre + Sim * Sim) / A / A;
    return nullptr;
}

Message RVStrehl(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    Field in;
    if (Message m = field_only(kCmd, nlhs, nrhs, prhs, in)) return m;
    double* SR = nullptr;
    if (Message m = create_real(plhs[0], 1, 1, SR)) return m;
    return strehl_ratio(in, *SR);
}

}  // namespace rv
