// A thin sheet of saturable laser gain (RVGain).
#pragma once

#include "core/rayvault.hpp"

namespace rv {

// Amplifies each sample's intensity I to exp(gL / (1 + I / Isat)) I; Isat = 0 switches the gain
// off. The amplitude factor is taken through the intensities, sqrt(Iout / I), and the parameter
// block is carried over.
void gain_sheet(const Field& in, double Isat, double gL, const FieldOut& out);

}  // namespace rv
