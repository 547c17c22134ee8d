// RVInterpol: resamples a field onto a new grid, with shift, rotation and magnification.
#include <algorithm>
#include <cmath>

#include "commands/commands.hpp"
#include "commands/resampling/resampling.hpp"

namespace rv {

namespace {

constexpr char kBanner[] =
    "*****************************************************\n\n"
    "\tRayvault for Matlab Optical Toolbox\n\n"
    "\tRVInterpol interpolates the field to a new grid\n\n"
    "\tUSAGE:\n"
    "\tFout=RVInterpol(new_size,new_number,x_shift,y_shift,angle,magnification,Fin);\n\n"
    "\twith:\n"
    "\tnew_size = the new grid size\n"
    "\tnew_number = the new grid dimension\n"
    "\tx_shift, y_shift = shift of the field from the centre\n"
    "\tangle = rotation of the field\n"
    "\tmagnification = the magnification of the field\n"
    "\tFin  = input field\n"
    "\tFout = output field\n"
    "*****************************************************\n\n";

constexpr Command kCmd{kBanner, 7, 1, "expects seven input arguments",
                       "expects one output argument"};

// A field needs at least five samples in its last column for the parameter block.
constexpr int kMinNewNumber = 5;
constexpr char kNewNumberMsg[] = "New grid dimension must be at least 5x5 points.";

// Tolerance of the cell test, relative to the cell side.
constexpr double kCellTolerance = 1e-6;

}  // namespace

Message cell_weights(double x0, double y0, double c, double x, double y, CellWeights& w) {
    const double m = kCellTolerance * c;
    if (x < x0 - m || x > x0 + c + m || y < y0 - m || y > (y0 + c) + m) return kOutOfRangeMsg;
    const double dl = x - x0;
    const double dr = (x0 + c) - x;
    const double db = y - y0;
    const double dt = (y0 + c) - y;
    if (dl < -m || dr < -m || db < -m || dt < -m) return kOutOfRangeMsg;
    w.c = c;
    // Exactly on a corner: that sample, untouched by arithmetic.
    const bool left = dl == 0, right = dr == 0, bottom = db == 0, top = dt == 0;
    if ((left || right) && (bottom || top)) {
        w.where = left ? (bottom ? CellWeights::k00 : CellWeights::k01)
                       : (bottom ? CellWeights::k10 : CellWeights::k11);
        return nullptr;
    }
    // On a side the value is the linear interpolation along that side.
    if (std::fabs(dl) < m) {
        w.where = CellWeights::kLeft;
        w.t = db;
    } else if (std::fabs(db) < m) {
        w.where = CellWeights::kBottom;
        w.t = dl;
    } else if (std::fabs(dr) < m) {
        w.where = CellWeights::kRight;
        w.t = db;
    } else if (std::fabs(dt) < m) {
        w.where = CellWeights::kTop;
        w.t = dl;
    } else {
        // Each corner weighs by the inverse area of the rectangle between the point and that
        // corner; normalised, these are the bilinear weights.
        const double w00 = 1.0 / (db * dl);
        const double w10 = 1.0 / (dr * db);
        const double w01 = 1.0 / (dl * dt);
        const double w11 = 1.0 / (dr * dt);
        const double S = ((w00 + w10) + w01) + w11;
        w.where = CellWeights::kInside;
        w.q00 = w00 / S;
        w.q10 = w10 / S;
        w.q01 = w01 / S;
        w.q11 = w11 / S;
    }
    return nullptr;
}

Message inv_squares(double x0, double y0, double c, double f00, double f10, double f01, double f11,
                    double x, double y, double& result) {
    CellWeights w;
    if (Message m = cell_weights(x0, y0, c, x, y, w)) return m;
    result = cell_value(w, f00, f10, f01, f11);
    return nullptr;
}

Message interpol(const Field& in, const FieldOut& out, double new_size, double x_shift,
                 double y_shift, double angle, double magnification) {
    const int N_old = in.N;
    const int N_new = out.N;
    const double theta = angle * kInterpolDegToRad;
    const double sn = std::sin(theta);
    const double cs = std::cos(theta);

    // Both grids are field grids: old samples size / N_old apart, new ones new_size / N_new.
    // Positions are followed in units of the old spacing, as fractional old indices, so that a
    // new sample that falls on an old one (the identity call, a grid of twice the density)
    // lands on it exactly.
    const double r = in.size / static_cast<double>(N_old);
    const double h = new_size / static_cast<double>(N_new);
    const double q = h / r;
    const double xs = x_shift / r;
    const double ys = y_shift / r;
    const double centre = static_cast<double>(N_old / 2);
    const double last = static_cast<double>(N_old - 1);  // index of the last old sample
    const std::size_t stride = static_cast<std::size_t>(N_old);

    for (int i = 0; i < N_new; ++i) {
        if (interrupted()) return kInterrupted;
        const double X = grid_pos(i, N_new, q) - xs;
        const double xc = X * cs;
        const double xsn = (-X) * sn;
        const std::size_t row = static_cast<std::size_t>(i) * static_cast<std::size_t>(N_new);
        for (int j = 0; j < N_new; ++j) {
            const std::size_t k = row + static_cast<std::size_t>(j);
            const double Y = grid_pos(j, N_new, q) - ys;
            const double u = (Y * sn + xc) / magnification + centre;
            const double v = (Y * cs + xsn) / magnification + centre;
            // The old grid spans its first to its last sample, both included; a NaN fails.
            if (!(0.0 <= u && u <= last && 0.0 <= v && v <= last)) {
                out.re[k] = 0.0;
                out.im[k] = 0.0;
                continue;
            }
            // The cell whose lower corner is old sample (a, b); the last sample takes the last
            // cell, on its far side, so that every corner read lies inside the grid.
            const double a = std::min(std::floor(u), last - 1.0);
            const double b = std::min(std::floor(v), last - 1.0);
            const std::size_t base =
                static_cast<std::size_t>(a) * stride + static_cast<std::size_t>(b);
            const std::size_t k10 = base + stride;
            // The weights depend on the position only: shared by the real and imaginary parts.
            CellWeights w;
            if (Message m = cell_weights(a, b, 1.0, u, v, w)) return m;
            const double vre =
                cell_value(w, in.re[base], in.re[k10], in.re[base + 1], in.re[k10 + 1]);
            const double vim =
                in.im ? cell_value(w, in.im[base], in.im[k10], in.im[base + 1], in.im[k10 + 1])
                      : cell_value(w, 0.0, 0.0, 0.0, 0.0);
            // Dividing by the magnification keeps the power of the enlarged field.
            out.re[k] = vre / magnification;
            out.im[k] = vim / magnification;
        }
    }

    Params p = carried_params(in);
    p.size = new_size;
    write_params(out, p);
    return nullptr;
}

namespace {

// The new grid's dimension is tested before the field's shape.
Message new_number_test(const double v[]) {
    int n = 0;
    return read_dimension(v[1], kMinNewNumber, kNewNumberMsg, n);
}

}  // namespace

Message RVInterpol(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    std::array<double, 6> v;
    Field in;
    if (Message m = scalars_then_field(kCmd, nlhs, nrhs, prhs, v, in, new_number_test)) return m;
    const auto [new_size, new_number_read, x_shift, y_shift, angle, magnification] = v;
    const int new_number = truncate_int(new_number_read);
    FieldOut out;
    if (Message m = create_field(plhs[0], new_number, out)) return m;
    return interpol(in, out, new_size, x_shift, y_shift, angle, magnification);
}

}  // namespace rv
