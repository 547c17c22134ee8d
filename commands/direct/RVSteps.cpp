// RVSteps: propagation through an inhomogeneous, absorbing medium by an alternating-direction
// implicit finite-difference scheme for the paraxial wave equation.
#include <cstddef>

#include "commands/direct/steps_solver.hpp"
#include "core/commands.hpp"
#include "core/samples.hpp"
#include "numerics/cmplx.hpp"

namespace rv {

namespace {

constexpr char kBanner[] =
    "****************************************************************************************"
    "************\n\n"
    "\tRayvault for Matlab Optical Toolbox\n\n"
    "\tRVSteps propagates the field in a number of small steps using the finite difference "
    "method.\n\n"
    "\tUSAGE:\n"
    "\tFout=RVSteps(dz, Nsteps, n, Fin);\n\n"
    "\twith:\n"
    "\tdz     = propagation distance\n"
    "\tNsteps = number of steps. The routine outputs after Nsteps*dz\n"
    "\tn      = square array with the same dimension as the field containing the (complex) "
    "refractive index of the medium.\n"
    "\tFin    = the input field\n"
    "\tFout   = the output field\n\n"
    "****************************************************************************************"
    "************\n\n";

constexpr Command kCmd{kBanner, 4, 1, "RVSteps expects four input arguments",
                       "RVSteps expects one output argument"};

constexpr char kDzMsg[] = "Z must be a real scalar.";
constexpr char kStepsScalarMsg[] = "Number of steps must be real scalar.";
constexpr char kStepsSignMsg[] = "Number of steps must be a positive number.";
constexpr char kIndexShapeMsg[] =
    "The complex refractive index array must be square and must have equal dimensions as the "
    "input field.";
constexpr char kSphericalMsg[] = "Spherical coordinates not allowed. Use RVConvert first.";

// 2 pi and 4 pi as this propagator has always used them.
constexpr double kTwoPi = 6.283185308;
constexpr double kFourPi = 12.566370616;

// The solver's arrays: N + 3 values each, used at positions 1 .. N (beta up to N + 1). They
// are taken at the start of every call and released at its end.
cmplx* a = nullptr;      // lower neighbour coefficient, -1/dx2
cmplx* b = nullptr;      // upper neighbour coefficient, -1/dx2
cmplx* c = nullptr;      // diagonal of the current line
cmplx* p = nullptr;      // right-hand side of the current line
cmplx* alpha = nullptr;  // elimination coefficients
cmplx* beta = nullptr;
cmplx* u = nullptr;   // solution of the current line
cmplx* u1 = nullptr;  // first line of the current pair, not yet written back
cmplx* u2 = nullptr;  // second line of the previous pair (the held line)
int n_grid = 0;

cmplx** const solver_arrays[] = {&a, &b, &c, &p, &alpha, &beta, &u, &u1, &u2};

void free_mem() {
    for (cmplx** arr : solver_arrays) {
        work_free(*arr);
        *arr = nullptr;
    }
}

// Takes the nine zero-filled arrays for n_grid; on failure releases what it took.
bool all_mem() {
    const std::size_t count = static_cast<std::size_t>(n_grid) + 3;
    for (cmplx** arr : solver_arrays) {
        *arr = static_cast<cmplx*>(work_calloc(count, sizeof(cmplx)));
        if (*arr == nullptr) {
            free_mem();
            return false;
        }
    }
    return true;
}

// Releases the arrays whichever way steps() returns.
struct SolverArrays {
    SolverArrays() = default;
    SolverArrays(const SolverArrays&) = delete;
    SolverArrays& operator=(const SolverArrays&) = delete;
    ~SolverArrays() { free_mem(); }
};

// Solves -a[m] u[m-1] + c[m] u[m] - b[m] u[m+1] = p[m] for u[1 .. N]; with alpha and beta
// zero at 2 and N and p[N] = 0, u[1], u[N-1] and u[N] come out 0.
void elim() {
    const int N = n_grid;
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

// Everything one run needs besides the solver arrays.
struct Run {
    int N;
    double* re;  // the samples being propagated (the output's)
    double* im;
    const double* n_re;
    const double* n_im;  // null: no absorption
    double lambda;
    double dx2;
    double C;         // 2k/h: the z-derivative term of a half step
    double D;         // absorbing strength, negative for positive dz
    double D_double;  // -2 D, added: the doubled upper layer of a pair's second line, first sweep
    int t_lo, t_hi;   // inner edges of the absorbing layers (positions along a line)
};

// One sweep: lines are columns (fixed j, position m along i) when along_i, rows otherwise.
struct Sweep {
    bool along_i;
    std::size_t line_step;  // sample distance between neighbouring lines
    std::size_t stride;     // sample distance between neighbouring positions of a line
};

// Position m = 1 .. N of line L as a sample number.
inline std::size_t sample_at(const Sweep& s, int L, int m) {
    return static_cast<std::size_t>(L) * s.line_step + static_cast<std::size_t>(m - 1) * s.stride;
}

void write_line(const Run& r, const Sweep& s, int L, const cmplx* v) {
    for (int m = 1; m <= r.N; ++m) {
        const std::size_t k = sample_at(s, L, m);
        r.re[k] = v[m].re;
        r.im[k] = v[m].im;
    }
}

void copy_line(cmplx* to, const cmplx* from, int N) {
    for (int m = 1; m <= N; ++m) to[m] = from[m];
}

// Solves line L and writes back the line before it. The right-hand side reads lines L - 1 and
// L + 1, which still hold their values from before this sweep.
void solve_line(const Run& r, const Sweep& s, int L, bool second_of_pair) {
    const int N = r.N;
    const double inv = -1.0 / r.dx2;
    const cmplx iC = Complex(0.0, r.C);
    for (int m = 2; m <= N - 1; ++m) {
        const std::size_t k = sample_at(s, L, m);
        const cmplx Ec = Complex(r.re[k], r.im[k]);
        const cmplx Ep = Complex(r.re[k + s.line_step], r.im[k + s.line_step]);
        const cmplx Em = Complex(r.re[k - s.line_step], r.im[k - s.line_step]);
        cmplx t = RCmul(-2.0, Ec);
        t = Cadd(t, Ep);
        t = Cadd(t, Em);
        t = RCmul(inv, t);
        p[m] = Cadd(Cmul(iC, Ec), t);
    }
    const double diag = -2.0 / r.dx2;
    const bool doubled_edge = s.along_i && second_of_pair;
    for (int m = 1; m <= N; ++m) {
        const std::size_t k = sample_at(s, L, m);
        const double n_im = r.n_im ? r.n_im[k] : 0.0;
        double gamma = r.C + (n_im * (-kTwoPi)) / r.lambda;
        if (m <= r.t_lo) {
            const int num = s.along_i ? r.t_lo - m + 1 : r.t_lo - m;
            const double ramp = static_cast<double>(num) / static_cast<double>(r.t_lo);
            gamma = gamma - ramp * ramp * r.D;
        }
        if (m >= r.t_hi) {
            const double ramp =
                static_cast<double>(m - r.t_hi) / static_cast<double>(N + 1 - r.t_hi);
            if (doubled_edge)
                gamma = gamma + ramp * ramp * r.D_double;
            else
                gamma = gamma - ramp * ramp * r.D;
        }
        c[m] = Complex(diag, gamma);
    }
    elim();
    if (!second_of_pair) {
        write_line(r, s, L - 1, u2);
        copy_line(u1, u, N);
    } else {
        write_line(r, s, L - 1, u1);
        copy_line(u2, u, N);
    }
}

// Lines are solved in pairs (l - 1, l), l = 2, 4, ... <= N - 2; line 0 receives the cleared
// held line and the last solved line receives its own solution at the end.
void sweep(const Run& r, const Sweep& s) {
    const int N = r.N;
    for (int m = 1; m <= N; ++m) u2[m] = Complex(0.0, 0.0);
    int last = -1;
    for (int l = 2; l <= N - 2; l += 2) {
        solve_line(r, s, l - 1, false);
        solve_line(r, s, l, true);
        last = l;
    }
    if (last > 0) write_line(r, s, last, u2);
}

// E <- E exp(i (n_re - 1) q) at every sample.
void refraction(const Run& r, double q) {
    const std::size_t NN = static_cast<std::size_t>(r.N) * r.N;
    for (std::size_t k = 0; k < NN; ++k)
        apply_phase(r.re[k], r.im[k], (r.n_re[k] - 1.0) * q, r.re[k], r.im[k]);
}

}  // namespace

int steps_arrays_held() {
    int held = 0;
    for (cmplx** arr : solver_arrays) held += (*arr != nullptr) ? 1 : 0;
    return held;
}

int steps(int Nsteps, const double* n_re, const double* n_im, const Field& in, const FieldOut& out,
          double dz) {
    const double size = in.size;
    const double lambda = in.lambda;
    n_grid = in.N;
    if (!(in.curvature == 0.0)) return kStepsSpherical;
    SolverArrays release;
    if (!all_mem()) return kStepsNoMemory;

    const int N = n_grid;
    const double spacing = size / (N - 1.0);
    const double dx2 = spacing * spacing;
    for (int m = 1; m <= N; ++m) {
        a[m] = b[m] = Complex(-1.0 / dx2, 0.0);
        u2[m] = Complex(0.0, 0.0);
    }
    const std::size_t NN = in.samples();
    for (std::size_t k = 0; k < NN; ++k) {
        out.re[k] = in.re[k];
        out.im[k] = in.imag(k);
    }

    const double k = kTwoPi / lambda;
    const double h = dz * 0.5;
    Run r{N, out.re, out.im, n_re, n_im, lambda, dx2, 0, 0, 0, 0, 0};
    if (Nsteps >= 1) {
        r.C = (kFourPi / lambda) / h;
        r.D = ((-10.0 / h) / Nsteps) * k;
        r.D_double = (((-10.0 / h) / Nsteps) * (-2.0)) * k;
        r.t_hi = static_cast<int>(0.4 * N + (N / 2 + 1.0));
        r.t_lo = static_cast<int>(-0.4 * N + (N / 2 + 1.0));
        const double q1 = 0.25 * k * h;
        const double q2 = 0.5 * k * h;
        const Sweep along_i{true, 1, static_cast<std::size_t>(N)};
        const Sweep along_j{false, static_cast<std::size_t>(N), 1};
        for (int s = 1; s <= Nsteps; ++s) {
            refraction(r, q1);
            sweep(r, along_i);
            refraction(r, q2);
            sweep(r, along_j);
        }
    }
    refraction(r, 0.25 * k * h);
    write_params(out, carried_params(in));
    return kStepsOk;
}

Message RVSteps(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    if (Message m = check_counts(kCmd, nlhs, nrhs)) return m;
    if (Message m = check_real_scalar(prhs[0], kDzMsg)) return m;
    if (Message m = check_real_scalar(prhs[1], kStepsScalarMsg)) return m;
    if (Message m = check_field_type(prhs[3])) return m;
    const double dz = read_scalar(prhs[0]);
    const int Nsteps = truncate_int(read_scalar(prhs[1]));
    if (Nsteps < 0) return kStepsSignMsg;
    Field in;
    if (Message m = check_field_shape(prhs[3], in)) return m;
    // The index is read as N*N doubles: an array of another type or sparse storage would not
    // hold them, so it is refused like a wrong shape.
    const mxArray* n = prhs[2];
    const std::size_t N = static_cast<std::size_t>(in.N);
    if (n == nullptr || !mxIsDouble(n) || mxIsSparse(n) || mxGetM(n) != N || mxGetN(n) != N ||
        mxGetPr(n) == nullptr)
        return kIndexShapeMsg;
    const double* n_re = mxGetPr(n);
    const double* n_im = mxIsComplex(n) ? mxGetPi(n) : nullptr;

    FieldOut out;
    if (Message m = create_field(plhs[0], in.N, out)) return m;
    switch (steps(Nsteps, n_re, n_im, in, out, dz)) {
        case kStepsNoMemory:
            return kNoMemoryMsg;
        case kStepsSpherical:
            return kSphericalMsg;
        default:
            return nullptr;
    }
}

}  // namespace rv
