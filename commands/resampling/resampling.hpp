// Bilinear resampling of a field onto a new grid (RVInterpol).
#pragma once

#include "core/rayvault.hpp"

namespace rv {

// Degrees to radians with pi taken as 3.141592654.
inline constexpr double kInterpolDegToRad = 0.017453292522222223;

// A point outside the cell it is interpolated in.
inline constexpr char kOutOfRangeMsg[] = "Out of Range error.";

// Where a point lies in its cell, and the weights of the four corners there. A point exactly on
// a corner takes that corner's value; one on a side is interpolated along that side from its
// distance t to the side's first corner; inside, the corners weigh by the normalised inverse
// area of the rectangle between point and corner.
struct CellWeights {
    enum Where { kLeft, kBottom, kRight, kTop, kInside, k00, k10, k01, k11 } where = kInside;
    double t = 0, c = 1;
    double q00 = 0, q10 = 0, q01 = 0, q11 = 0;
};

// Locates (x, y) in the square cell with lower corner (x0, y0) and side c. Fails with
// kOutOfRangeMsg when the point lies outside the cell by more than 1e-6 * c.
Message cell_weights(double x0, double y0, double c, double x, double y, CellWeights& w);

// The interpolated value from the corner values f00 (x0, y0), f10 (x0 + c, y0), f01 (x0, y0 + c)
// and f11 (x0 + c, y0 + c).
inline double cell_value(const CellWeights& w, double f00, double f10, double f01, double f11) {
    switch (w.where) {
        case CellWeights::kLeft:
            return (f01 - f00) * w.t / w.c + f00;
        case CellWeights::kBottom:
            return (f10 - f00) * w.t / w.c + f00;
        case CellWeights::kRight:
            return (f11 - f10) * w.t / w.c + f10;
        case CellWeights::kTop:
            return (f11 - f01) * w.t / w.c + f01;
        case CellWeights::k00:
            return f00;
        case CellWeights::k10:
            return f10;
        case CellWeights::k01:
            return f01;
        case CellWeights::k11:
            return f11;
        case CellWeights::kInside:
            break;
    }
    return w.q11 * f11 + (w.q01 * f01 + (w.q00 * f00 + w.q10 * f10));
}

// One cell interpolation: cell_weights, then cell_value. Fails with kOutOfRangeMsg (and leaves
// `result` alone) for a point outside the cell.
Message inv_squares(double x0, double y0, double c, double f00, double f10, double f01, double f11,
                    double x, double y, double& result);

// Fills the N_new x N_new samples of `out` with the input resampled at the old positions of the
// new grid (shifted, turned by -angle degrees, divided by the magnification), divides them by
// the magnification, and writes the parameter block (size = new_size, N = out.N). Both grids are
// field grids, of spacing side / dimension; positions from the first to the last old sample,
// both included, are inside the old grid, and a new sample on an old one takes its value
// exactly. The input must have N >= 5 and `out` N_new >= 5. Asks for an interrupt before each
// row of the new grid. Fails with kOutOfRangeMsg (a cell interpolation refused its point) or
// kInterrupted.
Message interpol(const Field& in, const FieldOut& out, double new_size, double x_shift,
                 double y_shift, double angle, double magnification);

}  // namespace rv
