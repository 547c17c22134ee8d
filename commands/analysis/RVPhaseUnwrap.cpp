// RVPhaseUnwrap: removes the 2 pi jumps of a phase map, from the centre outward.
#include <climits>
#include <cmath>

#include "commands/analysis/analysis.hpp"
#include "commands/commands.hpp"
#include "numerics/interrupt.hpp"

namespace rv {

namespace {

constexpr char kBanner[] =
    "****************************************************************************************"
    "************\n\n"
    "\tRayvault for Matlab Optical Toolbox\n\n"
    "\tRVPhaseUnwrap unwraps the phase (removes multiples of PI).\n\n"
    "\tUSAGE:\n"
    "\tPhaseOut=RVPhaseUnwrap(K,PhaseIn);\n\n"
    "\twith:\n"
    "\tK        = a multiplication factor\n"
    "\tPhaseIn  = the input phase\n"
    "\tPhaseOut = the output phase\n\n"
    "****************************************************************************************"
    "************\n\n";

constexpr Command kCmd{kBanner, 2, 1, "expects two input arguments", "expects one output argument"};

constexpr char kComplexMsg[] = "Input phase array must have real elements.";
constexpr char kTypeMsg[] = "Input phase array must be a full double array.";
constexpr char kSquareMsg[] = "Input phase array must be square.";

using Index = std::ptrdiff_t;

double mean2(double a, double b) { return (a + b) * 0.5; }
double mean3(double a, double b, double c) { return ((a + b) + c) / 3.0; }

// The phase map seen from its centre sample: (dx, dy) is element (n + dx)*N + (n + dy).
class Grid {
  public:
    Grid(const double* in, double* out, Index N) : in_(in), out_(out), N_(N), n_(N / 2) {}

    double U(Index dx, Index dy) const { return out_[at(dx, dy)]; }
    void visit(Index dx, Index dy, double ref) {
        const Index k = at(dx, dy);
        out_[k] = Adjust(in_[k], ref);
    }
    void keep(Index dx, Index dy) { out_[at(dx, dy)] = in_[at(dx, dy)]; }

    // One side of ring r: 2r - 1 samples from (x, y) in steps (ex, ey); (ix, iy) points to the
    // inner neighbour. Sides walked along dy (A, B) take the inner sample before the inner
    // sample of the previous one, sides walked along dx (C, D) the other way round.
    void side(Index r, Index x, Index y, Index ex, Index ey, Index ix, Index iy, bool inner_first) {
        visit(x, y, mean2(U(x + ix, y + iy), U(x + ex + ix, y + ey + iy)));
        for (Index t = 1; t < 2 * r - 1; ++t) {
            const Index px = x, py = y;
            x += ex;
            y += ey;
            const double prev = U(px, py);
            const double inner = U(x + ix, y + iy);
            const double inner_prev = U(px + ix, py + iy);
            visit(x, y,
                  inner_first ? mean3(prev, inner, inner_prev) : mean3(prev, inner_prev, inner));
        }
    }

    // Corner (sx*r, sy*r) against its two side neighbours and its diagonal inner sample.
    void corner(Index r, Index sx, Index sy) {
        visit(
            sx * r, sy * r,
            mean3(U(sx * (r - 1), sy * r), U(sx * r, sy * (r - 1)), U(sx * (r - 1), sy * (r - 1))));
    }

    void side_A(Index r) { side(r, -r, -(r - 1), 0, 1, 1, 0, true); }
    void side_B(Index r) { side(r, r, r - 1, 0, -1, -1, 0, true); }
    void side_C(Index r) { side(r, -(r - 1), r, 1, 0, 0, -1, false); }
    void side_D(Index r) { side(r, r - 1, -r, -1, 0, 0, 1, false); }

    void first_ring() {
        visit(-1, 0, U(0, 0));
        visit(0, 1, mean2(U(-1, 0), U(0, 0)));
        visit(1, 0, mean2(U(0, 0), U(0, 1)));
        visit(0, -1, mean2(U(1, 0), U(0, 0)));
        visit(-1, -1, mean3(U(0, -1), U(-1, 0), U(0, 0)));
        visit(-1, 1, mean3(U(-1, 0), U(0, 1), U(0, 0)));
        visit(1, 1, mean3(U(1, 0), U(0, 1), U(0, 0)));
        visit(1, -1, mean3(U(1, 0), U(0, -1), U(0, 0)));
    }

    void full_ring(Index r) {
        side_A(r);
        side_B(r);
        side_C(r);
        side_D(r);
        corner(r, -1, -1);
        corner(r, -1, 1);
        corner(r, 1, 1);
        corner(r, 1, -1);
    }

    // An even grid has n samples left of and above the centre but n - 1 right of and below it:
    // its outermost ring is the left column and the top row.
    void half_ring(Index r) {
        side_A(r);
        side_D(r);
        corner(r, -1, -1);
    }

    // A 2 x 2 grid holds only the part of the first ring left of and above the centre; each of
    // its samples is referred to the neighbours of the first ring that exist.
    void first_ring_2x2() {
        visit(-1, 0, U(0, 0));
        visit(0, -1, U(0, 0));
        visit(-1, -1, mean3(U(0, -1), U(-1, 0), U(0, 0)));
    }

  private:
    Index at(Index dx, Index dy) const { return (n_ + dx) * N_ + (n_ + dy); }

    const double* in_;
    double* out_;
    Index N_, n_;
};

}  // namespace

double Adjust(double v, double ref) {
    const double d = v - ref;
    // A NaN difference compares false with both bounds; an infinite one could never be reduced.
    if (!std::isfinite(d)) return v;
    if (std::fabs(d) <= kUnwrapStepSpan && std::fabs(ref) <= kUnwrapStepMagnitude) {
        // Every step here moves v by T to within 2^-20, so the loop ends after at most 1024 steps.
        if (d >= kUnwrapHalfPeriod) {
            do {
                v = v - kUnwrapPeriod;
            } while (v - ref >= kUnwrapHalfPeriod);
        } else {
            while (v - ref <= -kUnwrapHalfPeriod) v = v + kUnwrapPeriod;
        }
        return v;
    }
    // fmod is exact: w = d - k*T for a whole k, in (-T, T) with the sign of d. Moving it into
    // [-h, h) from above or (-h, h] from below gives the difference the single steps end with.
    double w = std::fmod(d, kUnwrapPeriod);
    if (d > 0.0) {
        if (w >= kUnwrapHalfPeriod) w = w - kUnwrapPeriod;
    } else if (w <= -kUnwrapHalfPeriod) {
        w = w + kUnwrapPeriod;
    }
    return ref + w;
}

Message unwrap_phase(const double* in, double* out, std::size_t N, double K) {
    if (N == 0) return nullptr;
    const Index n = static_cast<Index>(N / 2);
    Grid g(in, out, static_cast<Index>(N));
    g.keep(0, 0);
    if (N == 2) {
        g.first_ring_2x2();
    } else if (N >= 3) {
        g.first_ring();
        // An odd grid is symmetric about its centre: all of its rings are complete.
        const Index last_full = (N % 2 != 0) ? n : n - 1;
        for (Index r = 2; r <= last_full; ++r) {
            if (interrupted()) return kInterrupted;
            g.full_ring(r);
        }
        if (N % 2 == 0) g.half_ring(n);
    }
    const std::size_t NN = N * N;
    for (std::size_t k = 0; k < NN; ++k) out[k] = K * out[k];
    return nullptr;
}

Message RVPhaseUnwrap(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    if (Message m = check_counts(kCmd, nlhs, nrhs)) return m;
    if (Message m = check_real_scalar(prhs[0])) return m;
    const mxArray* P = prhs[1];
    if (Message m = check_real_array(P, kComplexMsg)) return m;
    // Only full double data can be read as N*N doubles.
    ArrayData map;
    if (Message m = read_full_double(P, map, kTypeMsg)) return m;
    const double K = read_scalar(prhs[0]);
    if (Message m = check_square(P, kSquareMsg)) return m;
    const std::size_t N = map.rows;
    // No host can hold a square array this large; keep the dimension within the int range.
    if (N > static_cast<std::size_t>(INT_MAX)) return kNoMemoryMsg;
    double* out = nullptr;
    if (Message m = create_real(plhs[0], static_cast<int>(N), static_cast<int>(N), out)) return m;
    return unwrap_phase(map.re, out, N, K);
}

}  // namespace rv
