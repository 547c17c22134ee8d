// Per-sample arithmetic shared by the commands.
#pragma once

#include <cmath>

namespace rv {

// Multiplies (re, im) by the unit phase factor exp(i*phi), one sine and one cosine per sample.
inline void apply_phase(double re, double im, double phi, double& out_re, double& out_im) {
    const double c = std::cos(phi);
    const double s = std::sin(phi);
    out_re = re * c - im * s;
    out_im = re * s + im * c;
}

}  // namespace rv
