// RVSubPhase: replaces the phase of every sample by a profile value, keeping its amplitude.
#include "commands/commands.hpp"
#include "commands/sources/sources.hpp"

// Keeps each sample's modulus and discards its old phase in favour of the profile value. The
// descriptor carries this choice to profile_command, which validates the field first and then the
// profile against the field's N, before any output is created.
RV_ANY_FIELD_LAYOUT;

namespace rv {

namespace {

constexpr char kBanner[] =
    "****************************************************************************************"
    "************\n"
    "\n"
    "\tRayvault for Matlab Optical Toolbox\n"
    "\n"
    "\tRVSubPhase substitutes a phase profile in the field.\n"
    "\n"
    "\tUSAGE:\n"
    "\tFout = RVSubPhase(Phase, Fin);\n"
    "\n"
    "\twith:\n"
    "\tPhase = array of the same dimension as the input field filled with real numbers (doubles) \n"
    "\tthis can be a bitmap.\n"
    "\tUse: Phase=double(imread('bitmap','bmp')); in your m-file to read a windows bitmap file \n"
    "\t(for example: 'bitmap.bmp') from disk. \n"
    "****************************************************************************************"
    "************\n"
    "\n";

// The loop takes a = sqrt(re^2 + im^2) and turns the real number a by p: a sample 3+4i has a = 5,
// so p = 0 gives 5+0i whatever its phase was.
constexpr ProfileCommand kCmd{
    {kBanner, 2, 1, "expects two input arguments", "expects one output argument"},
    ProfileOp::kSubPhase,
    kPhaseProfileShapeMsg,
    kPhaseProfileTypeMsg};

}  // namespace

Message RVSubPhase(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    return profile_command(kCmd, nlhs, plhs, nrhs, prhs);
}

}  // namespace rv
