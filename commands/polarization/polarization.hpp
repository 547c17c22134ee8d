// Combining two fields: a polarizer on the two components of a field vector (RVPolarizer) and the
// sum of two fields (RVBeamMix). The fields share one grid; the commands check that.
#pragma once

#include "core/rayvault.hpp"

namespace rv {

// The projection of the field vector (Fx, Fy) on the polarizer axis at angle Phi (radians) from
// x, with Fx's parameter block.
void polarize(const Field& Fx, const Field& Fy, double Phi, const FieldOut& out);

// Fout = F1 + F2 on F1's grid; the wavelength written is the mean of the two.
void beam_mix(const Field& F1, const Field& F2, const FieldOut& out);

}  // namespace rv
