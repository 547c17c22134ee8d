// RVMultPhase: adds a profile value to the phase of every sample.
#include "commands/commands.hpp"
#include "commands/sources/sources.hpp"

// Rotates each sample by its own profile value and leaves the amplitude alone. The work is done by
// profile_command, which reads the profile from the first input and the field from the second, and
// picks the operation from the descriptor defined here.
RV_ANY_FIELD_LAYOUT;

namespace rv {

namespace {

constexpr char kBanner[] =
    "****************************************************************************************"
    "************\n"
    "\n"
    "\tRayvault for Matlab Optical Toolbox\n"
    "\n"
    "\tRVMultPhase multiplies the field with an phase profile.\n"
    "\n"
    "\tUSAGE:\n"
    "\tFout = RVMultPhase(Phase, Fin);\n"
    "\n"
    "\twith:\n"
    "\tPhase = array of the same dimension as the input field filled with real numbers (doubles) \n"
    "\tthis can be a bitmap.\n"
    "\tUse: Phase=double(imread('bitmap','bmp')); in your m-file to read a windows bitmap file \n"
    "\t(for example: 'bitmap.bmp') from disk. \n"
    "****************************************************************************************"
    "************\n"
    "\n";

// Profile values reach the loop unscaled, as radians: a bitmap pixel of 255 adds 255 radians, not
// one full turn. The two messages name the phase array, so they must stay paired with this op.
constexpr ProfileCommand kCmd{
    {kBanner, 2, 1, "expects two input arguments", "expects one output argument"},
    ProfileOp::kMultPhase,
    kPhaseProfileShapeMsg,
    kPhaseProfileTypeMsg};

}  // namespace

Message RVMultPhase(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    return profile_command(kCmd, nlhs, plhs, nrhs, prhs);
}

}  // namespace rv
