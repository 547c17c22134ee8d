// RVReflectMultilayer: multiplies the field by the amplitude reflection coefficient of a thin-film
// stack.
#include "commands/commands.hpp"
#include "commands/multilayer/multilayer.hpp"

// Forwards the call to film_command, which checks the seven arguments, derives one complex
// coefficient from the stack and multiplies each sample by it. The coefficient depends on the
// field only through its wavelength.
RV_ANY_FIELD_LAYOUT;

namespace rv {

namespace {

constexpr char kBanner[] =
    "*****************************************************\n\n"
    "\tRayvault for Matlab Optical Toolbox\n\n"
    "\tReflection of p- or s-polarized light by a multilayer:\n\n"
    "\tUSAGE:\n"
    "\tFout=RVReflectMultilayer(P,N0,Ns,N,d,Th,Fin);\n\n"
    "\twith:\n"
    "\tP  = 0: s-Polarization\n"
    "\tP  = 1: p-Polarization\n"
    "\tN0 = refractive index of incident medium (must be real)\n"
    "\tNs = refractive index of substrate (can be complex)\n"
    "\tN  = array with (complex) index of the layers\n"
    "\td  = array with the geometrical thicknesses of the layers\n"
    "\tTh = angle of incidence at first layer in radians\n"
    "\tFin  = the input field\n"
    "\tFout = the output field\n\n"
    "*****************************************************\n\n";

constexpr Command kCmd{kBanner, 7, 1, "expects seven input arguments",
                       "expects one output argument"};

}  // namespace

Message RVReflectMultilayer(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    // The selector picks (eta0 B - C) / (eta0 B + C) in film_coefficient. With zero layers, B = 1
    // and C = etas, so N0 = 1, Ns = 1.5 and Th = 0 give -0.5 / 2.5 = -0.2 for s-polarization.
    return film_command(kCmd, FilmCoefficient::reflection, nlhs, plhs, nrhs, prhs);
}

}  // namespace rv
