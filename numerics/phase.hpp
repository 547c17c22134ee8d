// Phase arithmetic on single samples: the polar angle of a sample and its product with a unit
// phase factor.
#pragma once

#include <cmath>

namespace rv {

// ---- polar angle -----------------------------------------------------------------------------
inline constexpr double kPhaseHalfPi = 1.570796327;
inline constexpr double kPhaseThreeHalfPi = 4.712388981;

// atan2(y, x), except on the axis x == 0: 1.570796327 for y >= 0, else 4.712388981 (a NaN y
// included).
inline double phase(double y, double x) {
    if (x == 0.0) return (y >= 0.0) ? kPhaseHalfPi : kPhaseThreeHalfPi;
    return std::atan2(y, x);
}

// ---- unit phase factor -----------------------------------------------------------------------
// Multiplies (re, im) by the unit phase factor exp(i*phi), one sine and one cosine per sample.
inline void apply_phase(double re, double im, double phi, double& out_re, double& out_im) {
    const double c = std::cos(phi);
    const double s = std::sin(phi);
    out_re = re * c - im * s;
    out_im = re * s + im * c;
}

}  // namespace rv
