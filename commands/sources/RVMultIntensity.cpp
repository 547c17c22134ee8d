// RVMultIntensity: multiplies the intensity of every sample by a profile value.
#include "commands/commands.hpp"
#include "commands/sources/sources.hpp"

// Scales the real and imaginary parts of each sample by sqrt(p), p being the matching element of
// the user's array, so the intensity is multiplied by p. The entry point only passes a constant
// descriptor to profile_command, which checks the inputs, creates the output and runs the loop.
RV_ANY_FIELD_LAYOUT;

namespace rv {

namespace {

constexpr char kBanner[] =
    "****************************************************************************************"
    "************\n"
    "\n"
    "\tRayvault for Matlab Optical Toolbox\n"
    "\n"
    "\tRVMultIntensity multiplies the field with an intensity profile.\n"
    "\n"
    "\tUSAGE:\n"
    "\tFout = RVMultIntensity(Intens, Fin);\n"
    "\n"
    "\twith:\n"
    "\tIntens = array of the same dimension as the input field filled with real numbers (doubles) "
    "\n"
    "\tthis can be a bitmap.\n"
    "\tUse: Intens=double(imread('bitmap','bmp')); in your m-file to read a windows bitmap file \n"
    "\t(for example: 'bitmap.bmp') from disk. \n"
    "****************************************************************************************"
    "************\n"
    "\n";

// The op selects the loop's case: with p = 4 a sample 3+4i becomes 6+8i, its intensity going from
// 25 to 100. Profile values must not be negative, because their square root is taken.
constexpr ProfileCommand kCmd{
    {kBanner, 2, 1, "expects two input arguments", "expects one output argument"},
    ProfileOp::kMultIntensity,
    kIntensityProfileShapeMsg,
    kIntensityProfileTypeMsg};

}  // namespace

Message RVMultIntensity(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    return profile_command(kCmd, nlhs, plhs, nrhs, prhs);
}

}  // namespace rv
