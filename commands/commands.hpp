// Every command of the toolbox, one plug-in each (the name is the host's command name), and the
// messages commands of several subsystems share.
#pragma once

#include "core/rayvault.hpp"

#define RV_DECLARE_COMMAND(name) \
    Message name(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[])

namespace rv {

// Why the thin elements and the plane-wave propagators refuse a field in spherical coordinates.
inline constexpr char kNoSphericalMsg[] = "No spherical coordinates allowed. Use RVConvert first";

// The smallest new grid RVForward and RVFocalPlane make, and what they say below it.
inline constexpr int kMinOutputNumber = 8;
inline constexpr char kMinOutputNumberMsg[] = "The minimum grid-dimension of a Rayvault field is 8";

// field
RV_DECLARE_COMMAND(RVBegin);
// spectral
RV_DECLARE_COMMAND(RVForvard);
RV_DECLARE_COMMAND(RVLensForvard);
RV_DECLARE_COMMAND(RVConvert);
RV_DECLARE_COMMAND(RVPipFFT);
RV_DECLARE_COMMAND(RVAngularSpectrum);
RV_DECLARE_COMMAND(RVFocalPlane);
// convolution
RV_DECLARE_COMMAND(RVFresnel);
RV_DECLARE_COMMAND(RVLensFresnel);
// direct
RV_DECLARE_COMMAND(RVForward);
RV_DECLARE_COMMAND(RVSteps);
// phase
RV_DECLARE_COMMAND(RVLens);
RV_DECLARE_COMMAND(RVTilt);
RV_DECLARE_COMMAND(RVAxicon);
RV_DECLARE_COMMAND(RVZernike);
// apertures
RV_DECLARE_COMMAND(RVCircAperture);
RV_DECLARE_COMMAND(RVCircScreen);
RV_DECLARE_COMMAND(RVRectAperture);
RV_DECLARE_COMMAND(RVRectScreen);
RV_DECLARE_COMMAND(RVGaussAperture);
RV_DECLARE_COMMAND(RVGaussScreen);
RV_DECLARE_COMMAND(RVSuperGaussAperture);
RV_DECLARE_COMMAND(RVSuperGaussScreen);
RV_DECLARE_COMMAND(RVIntAttenuator);
// sources
RV_DECLARE_COMMAND(RVGaussHermite);
RV_DECLARE_COMMAND(RVRandomPhase);
RV_DECLARE_COMMAND(RVRandomIntensity);
RV_DECLARE_COMMAND(RVSubIntensity);
RV_DECLARE_COMMAND(RVSubPhase);
RV_DECLARE_COMMAND(RVMultIntensity);
RV_DECLARE_COMMAND(RVMultPhase);
// resampling
RV_DECLARE_COMMAND(RVInterpol);
// analysis
RV_DECLARE_COMMAND(RVIntensity);
RV_DECLARE_COMMAND(RVPhase);
RV_DECLARE_COMMAND(RVNormal);
RV_DECLARE_COMMAND(RVStrehl);
RV_DECLARE_COMMAND(RVPhaseUnwrap);
// polarization
RV_DECLARE_COMMAND(RVPolarizer);
RV_DECLARE_COMMAND(RVBeamMix);
// multilayer
RV_DECLARE_COMMAND(RVTransmitMultilayer);
RV_DECLARE_COMMAND(RVReflectMultilayer);
// gain
RV_DECLARE_COMMAND(RVGain);

}  // namespace rv
