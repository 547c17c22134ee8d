// Bilinear resampling of a field onto a new grid (RVInterpol).
#pragma once

#include "core/rayvault.hpp"

namespace rv {

// Degrees to radians with pi taken as 3.141592654.
inline constexpr double kInterpolDegToRad = 0.017453292522222223;

// Outcome of a cell interpolation.
enum InterpolStatus { kInterpolOk = 0, kInterpolOutOfRange = 1 };

// Interpolates inside the square cell with lower corner (x0, y0) and side c from its corner
// values f00 (x0, y0), f10 (x0 + c, y0), f01 (x0, y0 + c), f11 (x0 + c, y0 + c) at the point
// (x, y): the side formulas on a side, the normalised inverse-area weights inside. Returns
// kInterpolOutOfRange (and leaves `result` alone) when the point lies outside the cell by more
// than 1e-6 * c.
int inv_squares(double x0, double y0, double c, double f00, double f10, double f01, double f11,
                double x, double y, double& result);

// Fills the N_new x N_new samples of `out` with the input resampled at the old positions of the
// new grid (shifted, turned by -angle degrees, divided by the magnification), divides them by
// the magnification, and writes the parameter block (size = new_size, N = out.N). Both grids use
// the spacing side / (dimension - 1). The input must have N >= 5 and `out` N_new >= 5.
// Returns kInterpolOk or kInterpolOutOfRange (a cell interpolation refused its point).
int interpol(const Field& in, const FieldOut& out, double new_size, double x_shift, double y_shift,
             double angle, double magnification);

}  // namespace rv
