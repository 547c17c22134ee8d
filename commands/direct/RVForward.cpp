// RVForward: propagation by direct integration of the Fresnel diffraction integral onto a grid
// of any size and dimension.
#include <algorithm>
#include <cmath>

#include "commands/direct/forward_integral.hpp"
#include "core/commands.hpp"
#include "numerics/fresnel.hpp"

namespace rv {

namespace {

constexpr char kBanner[] =
    "*****************************************************\n\n"
    "\tRayvault for Matlab Optical Toolbox\n\n"
    "\tRVForward propagates the field a distance using the direct integration method.\n\n"
    "\tUSAGE:\n"
    "\tFout = RVForward(z,NewSize,NewNumber,Fin);\n\n"
    "\twith:\n"
    "\tz    = propagation distance\n"
    "\tNewSize = a new grid size\n"
    "\tNewNumber = a new grid dimension\n"
    "\tFin  = input field\n"
    "\tFout = output field\n"
    "*****************************************************\n\n";

constexpr Command kCmd{kBanner, 4, 1, "expects four input arguments",
                       "expects one output argument"};

constexpr int kMinNewNumber = 8;

// Blocking of the complex matrix product: kRowBlock rows of the result are accumulated
// together in a small local tile of kColBlock columns (so that each loaded element of the right
// factor serves several rows, and the tile stays in the first-level cache whatever the row
// stride of the arrays), over kInnerBlock rows of the right factor at a time (so that its panel
// stays in the second-level cache while all row blocks pass over it).
constexpr int kRowBlock = 4;
constexpr int kColBlock = 128;
constexpr int kInnerBlock = 128;

// acc (rows x cols) += A (rows x inner) * B (inner x cols), complex, row-major split storage.
void complex_matmul_add(int rows, int inner, int cols, const double* Ar, const double* Ai,
                        const double* Br, const double* Bi, double* Cr, double* Ci) {
    alignas(64) double tile[2 * kRowBlock * kColBlock];
    const std::size_t n = static_cast<std::size_t>(cols);
    const std::size_t m = static_cast<std::size_t>(inner);
    for (int q0 = 0; q0 < inner; q0 += kInnerBlock) {
        const int q1 = std::min(inner, q0 + kInnerBlock);
        for (int c0 = 0; c0 < cols; c0 += kColBlock) {
            const int cb = std::min(kColBlock, cols - c0);
            for (int r0 = 0; r0 < rows; r0 += kRowBlock) {
                const int rb = std::min(kRowBlock, rows - r0);
                double* __restrict t = tile;
                std::fill(t, t + 2 * kRowBlock * kColBlock, 0.0);
                if (rb == kRowBlock) {
                    double* __restrict t0r = t;
                    double* __restrict t0i = t + kColBlock;
                    double* __restrict t1r = t + 2 * kColBlock;
                    double* __restrict t1i = t + 3 * kColBlock;
                    double* __restrict t2r = t + 4 * kColBlock;
                    double* __restrict t2i = t + 5 * kColBlock;
                    double* __restrict t3r = t + 6 * kColBlock;
                    double* __restrict t3i = t + 7 * kColBlock;
                    for (int q = q0; q < q1; ++q) {
                        const std::size_t a = r0 * m + q;
                        const double a0r = Ar[a], a0i = Ai[a];
                        const double a1r = Ar[a + m], a1i = Ai[a + m];
                        const double a2r = Ar[a + 2 * m], a2i = Ai[a + 2 * m];
                        const double a3r = Ar[a + 3 * m], a3i = Ai[a + 3 * m];
                        const double* __restrict br = Br + q * n + c0;
                        const double* __restrict bi = Bi + q * n + c0;
                        for (int c = 0; c < cb; ++c) {
                            const double xr = br[c], xi = bi[c];
                            t0r[c] += a0r * xr - a0i * xi;
                            t0i[c] += a0r * xi + a0i * xr;
                            t1r[c] += a1r * xr - a1i * xi;
                            t1i[c] += a1r * xi + a1i * xr;
                            t2r[c] += a2r * xr - a2i * xi;
                            t2i[c] += a2r * xi + a2i * xr;
                            t3r[c] += a3r * xr - a3i * xi;
                            t3i[c] += a3r * xi + a3i * xr;
                        }
                    }
                } else {
                    for (int r = 0; r < rb; ++r) {
                        double* __restrict tr = t + 2 * r * kColBlock;
                        double* __restrict ti = tr + kColBlock;
                        for (int q = q0; q < q1; ++q) {
                            const std::size_t a = (r0 + r) * m + q;
                            const double ar = Ar[a], ai = Ai[a];
                            const double* __restrict br = Br + q * n + c0;
                            const double* __restrict bi = Bi + q * n + c0;
                            for (int c = 0; c < cb; ++c) {
                                tr[c] += ar * br[c] - ai * bi[c];
                                ti[c] += ar * bi[c] + ai * br[c];
                            }
                        }
                    }
                }
                for (int r = 0; r < rb; ++r) {
                    double* cr = Cr + (r0 + r) * n + c0;
                    double* ci = Ci + (r0 + r) * n + c0;
                    const double* tr = t + 2 * r * kColBlock;
                    const double* ti = tr + kColBlock;
                    for (int c = 0; c < cb; ++c) {
                        cr[c] += tr[c];
                        ci[c] += ti[c];
                    }
                }
            }
        }
    }
}

}  // namespace

void forward_axis_factors(int Nin, double d, int Nout, double dout, double w, double* re,
                          double* im) {
    std::size_t p = 0;
    for (int i = 0; i < Nout; ++i) {
        const double x = grid_pos(i, Nout, dout);
        for (int k = 0; k < Nin; ++k, ++p) {
            const double X = grid_pos(k, Nin, d) - x;
            const double X2 = X + X;
            double Sp, Cp, Sm, Cm;
            fresnl((X2 + d) * w, &Sp, &Cp);
            fresnl((X2 - d) * w, &Sm, &Cm);
            re[p] = Cp - Cm;
            im[p] = Sp - Sm;
        }
    }
}

bool forward_integrate(const Field& in, double z, double new_size, const FieldOut& out) {
    const int N = in.N;
    const int Np = out.N;
    const double d = in.size / (N - 1.0);
    const double dp = new_size / (Np - 1.0);
    const double w = std::sqrt(1.0 / ((in.lambda + in.lambda) * z));

    // Both axes use the same grids, so one factor F (N' x N) serves x and y.
    std::size_t nf = 0;
    if (!checked_mul(static_cast<std::size_t>(Np), static_cast<std::size_t>(N), nf)) return false;
    WorkPtr<double> Fr = work_doubles(nf), Fi = work_doubles(nf);
    WorkPtr<double> Gr = work_doubles(nf), Gi = work_doubles(nf);  // F transposed, N x N'
    WorkPtr<double> Tr = work_doubles(nf), Ti = work_doubles(nf);  // E F^T, N x N'
    if (!Fr || !Fi || !Gr || !Gi || !Tr || !Ti) return false;

    forward_axis_factors(N, d, Np, dp, w, Fr.get(), Fi.get());
    for (int j = 0; j < Np; ++j)
        for (int l = 0; l < N; ++l) {
            const std::size_t a = static_cast<std::size_t>(j) * N + l;
            const std::size_t b = static_cast<std::size_t>(l) * Np + j;
            Gr[b] = Fr[a];
            Gi[b] = Fi[a];
        }

    // T(k, j) = sum_l E(k, l) f(j, l). A real field (no imaginary parts) gets zeros.
    WorkPtr<double> zeros;
    const double* Ei = in.im;
    if (Ei == nullptr) {
        zeros = work_doubles(in.samples());
        if (!zeros) return false;
        Ei = zeros.get();
    }
    complex_matmul_add(N, N, Np, in.re, Ei, Gr.get(), Gi.get(), Tr.get(), Ti.get());

    // out(i, j) = (-i/2) sum_k f(i, k) T(k, j), accumulated in the output, then turned.
    complex_matmul_add(Np, N, Np, Fr.get(), Fi.get(), Tr.get(), Ti.get(), out.re, out.im);
    const std::size_t NNp = static_cast<std::size_t>(Np) * Np;
    for (std::size_t p = 0; p < NNp; ++p) {
        const double re = out.re[p];
        out.re[p] = 0.5 * out.im[p];
        out.im[p] = -0.5 * re;
    }
    return true;
}

// The new grid's dimension is tested before the field's shape.
static Message new_number_test(const double v[]) {
    return truncate_int(v[2]) < kMinNewNumber
               ? "The minimum grid-dimension of a Rayvault field is 8"
               : nullptr;
}

Message RVForward(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    std::array<double, 3> v;
    Field in;
    if (Message m = scalars_then_field(kCmd, nlhs, nrhs, prhs, v, in, new_number_test)) return m;
    const double z = v[0];
    const double new_size = v[1];
    const int new_number = truncate_int(v[2]);
    FieldOut out;
    if (Message m = create_field(plhs[0], new_number, out)) return m;
    if (!forward_integrate(in, z, new_size, out)) return kNoMemoryMsg;
    Params p = carried_params(in);
    p.size = new_size;
    write_params(out, p);
    return nullptr;
}

}  // namespace rv
