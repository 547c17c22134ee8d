// The finite-difference scheme as one thread solves it line after line, with no tables: every
// refraction factor computed where it is applied, the elimination run in full for every line,
// and each solved line held back until the next line's right-hand side has read its old values.
// The propagator precomputes, keeps two sample buffers and splits its sweeps over threads; it
// must give exactly these bits.
#pragma once

#include <cmath>
#include <cstddef>
#include <vector>

#include "numerics/cmplx.hpp"

namespace rv::steps_test {

// Advances an N x N complex field through a medium by implicit sweeps that alternate between the
// two grid directions. serial_steps derives the constants, then interleaves refraction, which
// turns the phase of the samples, with sweep, which takes the lines in pairs and has solve_line
// build and eliminate one tridiagonal system per line. Solver carries solved lines from one call
// to the next, so solve_line must be called in increasing line order with second alternating
// false, true.
struct SerialRun {
    int N;
    double size, lambda;
    const double* n_re;
    const double* n_im;  // null: a real index
    std::vector<double> re, im;
};

namespace serial_detail {

constexpr double kTwoPi = 6.283185308;
constexpr double kFourPi = 12.566370616;

struct Solver {
    int N;
    // a and b stay fixed for a run, while c and p are refilled for each line. u1 and u2 keep the
    // first and second solved line of a pair until it may be written. Positions count from 1 and
    // elim reaches index N + 1.
    std::vector<cmplx> a, b, c, p, alpha, beta, u, u1, u2;
    explicit Solver(int n)
        : N(n),
          a(n + 3),
          b(n + 3),
          c(n + 3),
          p(n + 3),
          alpha(n + 3),
          beta(n + 3),
          u(n + 3),
          u1(n + 3),
          u2(n + 3) {}

    // Solves c[m] u[m] - a[m] u[m-1] - b[m] u[m+1] = p[m] through u[m-1] = alpha[m] u[m] +
    // beta[m]. The zeros at index 2 give u[1] = 0 and those at N give u[N-1] = 0; the loop writes
    // no further than index N - 1, so it leaves the latter in place.
    void elim() {
        alpha[2] = beta[2] = Complex(0.0, 0.0);
        alpha[N] = beta[N] = Complex(0.0, 0.0);
        for (int m = 2; m <= N - 2; ++m) {
            const cmplx w = Csub(c[m], Cmul(a[m], alpha[m]));
            alpha[m + 1] = Cdiv(b[m], w);
            beta[m + 1] = Cdiv(Cadd(p[m], Cmul(a[m], beta[m])), w);
        }
        const cmplx w = Csub(c[N], Cmul(a[N], alpha[N]));
        beta[N + 1] = Cdiv(Cadd(p[N], Cmul(a[N], beta[N])), w);
        u[N] = beta[N + 1];
        for (int m = N; m >= 2; --m) u[m - 1] = Cadd(Cmul(alpha[m], u[m]), beta[m]);
    }
};

struct Consts {
    double dx2, C, D, D_double;
    int t_lo, t_hi;
};

inline std::size_t at(int N, bool along_i, int L, int m) {
    return along_i ? static_cast<std::size_t>(m - 1) * N + L
                   : static_cast<std::size_t>(L) * N + (m - 1);
}

inline void write_line(SerialRun& r, bool along_i, int L, const std::vector<cmplx>& v) {
    for (int m = 1; m <= r.N; ++m) {
        const std::size_t k = at(r.N, along_i, L, m);
        r.re[k] = v[m].re;
        r.im[k] = v[m].im;
    }
}

inline void solve_line(SerialRun& r, Solver& sv, const Consts& q, bool along_i, int L,
                       bool second) {
    const int N = r.N;
    const double inv = -1.0 / q.dx2;
    const cmplx iC = Complex(0.0, q.C);
    for (int m = 2; m <= N - 1; ++m) {
        const std::size_t k = at(N, along_i, L, m);
        const std::size_t kp = at(N, along_i, L + 1, m), km = at(N, along_i, L - 1, m);
        const cmplx Ec = Complex(r.re[k], r.im[k]);
        // The order of these operations is part of the result: summing the neighbours first could
        // round differently.
        cmplx t = RCmul(-2.0, Ec);
        t = Cadd(t, Complex(r.re[kp], r.im[kp]));
        t = Cadd(t, Complex(r.re[km], r.im[km]));
        t = RCmul(inv, t);
        sv.p[m] = Cadd(Cmul(iC, Ec), t);
    }
    for (int m = 1; m <= N; ++m) {
        const std::size_t k = at(N, along_i, L, m);
        const double n_im = r.n_im ? r.n_im[k] : 0.0;
        double gamma = q.C + (n_im * (-kTwoPi)) / r.lambda;
        // The edge ramps for N = 64 have t_lo = 7 and t_hi = 58. At m = 1 the lower ramp is 7/7
        // along i but 6/7 along j; the upper one runs from 0 at m = 58 to 6/7 at m = 64.
        if (m <= q.t_lo) {
            const int num = along_i ? q.t_lo - m + 1 : q.t_lo - m;
            const double ramp = static_cast<double>(num) / static_cast<double>(q.t_lo);
            gamma = gamma - ramp * ramp * q.D;
        }
        if (m >= q.t_hi) {
            const double ramp =
                static_cast<double>(m - q.t_hi) / static_cast<double>(N + 1 - q.t_hi);
            // D_double is -2 D, so adding it here equals subtracting 2 D.
            if (along_i && second)
                gamma = gamma + ramp * ramp * q.D_double;
            else
                gamma = gamma - ramp * ramp * q.D;
        }
        sv.c[m] = Complex(-2.0 / q.dx2, gamma);
    }
    sv.elim();
    if (!second) {
        write_line(r, along_i, L - 1, sv.u2);
        sv.u1 = sv.u;
    } else {
        write_line(r, along_i, L - 1, sv.u1);
        sv.u2 = sv.u;
    }
}

inline void sweep(SerialRun& r, Solver& sv, const Consts& q, bool along_i) {
    for (cmplx& v : sv.u2) v = Complex(0.0, 0.0);
    int last = -1;
    for (int l = 2; l <= r.N - 2; l += 2) {
        solve_line(r, sv, q, along_i, l - 1, false);
        solve_line(r, sv, q, along_i, l, true);
        last = l;
    }
    if (last > 0) write_line(r, along_i, last, sv.u2);
}

inline void refraction(SerialRun& r, double q) {
    for (std::size_t k = 0; k < r.re.size(); ++k) {
        const double phi = (r.n_re[k] - 1.0) * q;
        const double c = std::cos(phi), s = std::sin(phi);
        const double re = r.re[k], im = r.im[k];
        r.re[k] = re * c - im * s;
        r.im[k] = re * s + im * c;
    }
}

}  // namespace serial_detail

// Runs Nsteps steps of length dz on r.re, r.im in place.
inline void serial_steps(SerialRun& r, int Nsteps, double dz) {
    using namespace serial_detail;
    if (Nsteps < 1) return;
    const int N = r.N;
    Solver sv(N);
    const double spacing = r.size / N;
    Consts q;
    q.dx2 = spacing * spacing;
    for (int m = 1; m <= N; ++m) sv.a[m] = sv.b[m] = Complex(-1.0 / q.dx2, 0.0);
    const double k = kTwoPi / r.lambda;
    const double h = dz * 0.5;
    q.C = (kFourPi / r.lambda) / h;
    q.D = ((-10.0 / h) / Nsteps) * k;
    q.D_double = (((-10.0 / h) / Nsteps) * (-2.0)) * k;
    q.t_hi = static_cast<int>(0.4 * N + (N / 2 + 1.0));
    q.t_lo = static_cast<int>(-0.4 * N + (N / 2 + 1.0));
    const double q_sweep = k * h;
    const double q_end = 0.5 * q_sweep;
    refraction(r, q_end);
    for (int s = 1; s <= Nsteps; ++s) {
        // The half phase before the loop already serves the first step. Over the run the phases
        // add up to 2 Nsteps k h, which is k dz per step.
        if (s > 1) refraction(r, q_sweep);
        sweep(r, sv, q, true);
        refraction(r, q_sweep);
        sweep(r, sv, q, false);
    }
    refraction(r, q_end);
}

}  // namespace rv::steps_test
