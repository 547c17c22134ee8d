// RVFocalPlane: the field in the back focal plane of a thin lens, on a grid of any size and
// dimension, by a matrix Fourier transform.
#include <algorithm>
#include <cmath>
#include <cstddef>

#include "commands/commands.hpp"
#include "commands/spectral/spectral.hpp"

namespace rv {

namespace {

constexpr char kBanner[] =
    "*****************************************************\n\n"
    "\tRayvault for Matlab Optical Toolbox\n\n"
    "\tRVFocalPlane gives the field in the focal plane of a lens on a new grid.\n\n"
    "\tUSAGE:\n"
    "\tFout = RVFocalPlane(f,new_size,new_number,Fin);\n\n"
    "\twith:\n"
    "\tf          = focal length of the lens\n"
    "\tnew_size   = size of the grid in the focal plane\n"
    "\tnew_number = grid dimension in the focal plane\n"
    "\tFin        = input field\n"
    "\tFout       = output field\n"
    "*****************************************************\n\n";

constexpr Command kCmd{kBanner, 4, 1, "expects four input arguments",
                       "expects one output argument"};

constexpr double kPi = 3.141592653589793;

// Blocking of the product: four rows of the result are accumulated together in a small local
// tile of kColBlock columns (each loaded element of the right factor serves four rows, and the
// tile, 8 x 64 doubles, stays in the first-level cache), over kInnerBlock rows of the right
// factor at a time (its panel, 2 x 128 x 64 doubles, stays in the second-level cache while all
// rows of the result pass over it).
constexpr int kRowBlock = 4;
constexpr int kColBlock = 64;
constexpr int kInnerBlock = 128;

// Complex multiply-adds in one chunk of rows of a product handed to a thread: a few
// milliseconds of work, far more than waking the thread costs.
constexpr std::size_t kChunkProducts = std::size_t{1} << 20;

// C (rows x cols) += A (rows x inner) * B (inner x cols), complex, row-major, split real and
// imaginary storage.
void matmul_add_serial(int rows, int inner, int cols, const double* Ar, const double* Ai,
                       const double* Br, const double* Bi, double* Cr, double* Ci) {
    alignas(64) double tile[2 * kRowBlock * kColBlock];
    const std::size_t n = static_cast<std::size_t>(cols);
    const std::size_t m = static_cast<std::size_t>(inner);
    for (int c0 = 0; c0 < cols; c0 += kColBlock) {
        const int cb = std::min(kColBlock, cols - c0);
        for (int q0 = 0; q0 < inner; q0 += kInnerBlock) {
            const int q1 = std::min(inner, q0 + kInnerBlock);
            for (int r0 = 0; r0 < rows; r0 += kRowBlock) {
                const int rb = std::min(kRowBlock, rows - r0);
                std::fill(tile, tile + 2 * kRowBlock * kColBlock, 0.0);
                // Row r of the block accumulates in tile[2r] (real) and tile[2r + 1] (imaginary);
                // a missing row of the last block multiplies zeros.
                double* __restrict t = tile;
                for (int q = q0; q < q1; ++q) {
                    double ar[kRowBlock] = {}, ai[kRowBlock] = {};
                    for (int r = 0; r < rb; ++r) {
                        ar[r] = Ar[(r0 + r) * m + q];
                        ai[r] = Ai[(r0 + r) * m + q];
                    }
                    const double* __restrict br = Br + q * n + c0;
                    const double* __restrict bi = Bi + q * n + c0;
                    for (int c = 0; c < cb; ++c) {
                        const double xr = br[c], xi = bi[c];
                        for (int r = 0; r < kRowBlock; ++r) {
                            t[(2 * r) * kColBlock + c] += ar[r] * xr - ai[r] * xi;
                            t[(2 * r + 1) * kColBlock + c] += ar[r] * xi + ai[r] * xr;
                        }
                    }
                }
                for (int r = 0; r < rb; ++r) {
                    double* cr = Cr + (r0 + r) * n + c0;
                    double* ci = Ci + (r0 + r) * n + c0;
                    for (int c = 0; c < cb; ++c) {
                        cr[c] += t[(2 * r) * kColBlock + c];
                        ci[c] += t[(2 * r + 1) * kColBlock + c];
                    }
                }
            }
        }
    }
}

// The rows of C in chunks of whole row blocks on the thread pool: each element of C is the same
// sum in the same order whichever chunk computes it. kInterrupted when interrupted.
Message focal_matmul_add(int rows, int inner, int cols, const double* Ar, const double* Ai,
                         const double* Br, const double* Bi, double* Cr, double* Ci) {
    const std::size_t per_block =
        static_cast<std::size_t>(kRowBlock) * static_cast<std::size_t>(inner) * cols;
    const std::size_t blocks = (static_cast<std::size_t>(rows) + kRowBlock - 1) / kRowBlock;
    const std::size_t grain = per_block >= kChunkProducts ? 1 : kChunkProducts / per_block;
    const std::size_t m = static_cast<std::size_t>(inner), n = static_cast<std::size_t>(cols);
    const Outcome o = parallel_for(
        blocks, grain, parallel_workers(blocks, grain),
        [&](std::size_t b, std::size_t e, int) {
            const std::size_t r0 = b * kRowBlock;
            const std::size_t r1 = std::min(static_cast<std::size_t>(rows), e * kRowBlock);
            matmul_add_serial(static_cast<int>(r1 - r0), inner, cols, Ar + r0 * m, Ai + r0 * m, Br,
                              Bi, Cr + r0 * n, Ci + r0 * n);
            return true;
        },
        interrupted);
    return o == Outcome::done ? nullptr : kInterrupted;
}

}  // namespace

// The focal-plane field of a thin lens of focal length f, in the paraxial (Fresnel)
// approximation: the field that the lens and a propagation over f give,
//   U(x', y') = exp(i k f) / (i lambda f) * exp(i pi (x'^2 + y'^2) / (lambda f))
//             * sum over the samples of E(x, y) exp(-i 2 pi (x x' + y y') / (lambda f)) d^2,
// k = 2 pi / lambda, d = size / N the input spacing, (x', y') the grid of `out` with spacing
// new_size / N'. The kernel is separable: with A(p, i) = exp(i pi x'_p (x'_p - 2 x_i) /
// (lambda f)), one factor per axis, U = c A E A^T, two matrix products.
Message focal_plane(const Field& in, double f, double new_size, const FieldOut& out) {
    const int N = in.N;
    const int Np = out.N;
    const double d = in.size / static_cast<double>(N);
    const double dp = new_size / static_cast<double>(Np);
    const double a = kPi / (in.lambda * f);

    std::size_t nf = 0;
    if (!checked_mul(static_cast<std::size_t>(Np), static_cast<std::size_t>(N), nf))
        return kNoMemoryMsg;
    WorkPtr<double> Ar = work_doubles(nf), Ai = work_doubles(nf);  // A, N' x N
    WorkPtr<double> Gr = work_doubles(nf), Gi = work_doubles(nf);  // A^T, N x N'
    WorkPtr<double> Sr = work_doubles(nf), Si = work_doubles(nf);  // A E, N' x N
    if (!Ar || !Ai || !Gr || !Gi || !Sr || !Si) return kNoMemoryMsg;
    // A real field (no imaginary parts) gets zeros.
    WorkPtr<double> zeros;
    const double* Ei = in.im;
    if (Ei == nullptr) {
        zeros = work_doubles(in.samples());
        if (!zeros) return kNoMemoryMsg;
        Ei = zeros.get();
    }

    const Message factors = pass_rows(Np, N, [&](std::size_t first, std::size_t last) {
        for (int p = static_cast<int>(first); p < static_cast<int>(last); ++p) {
            const double xp = grid_pos(p, Np, dp);
            for (int i = 0; i < N; ++i) {
                const double phi = a * xp * (xp - 2.0 * grid_pos(i, N, d));
                const std::size_t k = static_cast<std::size_t>(p) * N + i;
                const std::size_t t = static_cast<std::size_t>(i) * Np + p;
                Ar[k] = Gr[t] = std::cos(phi);
                Ai[k] = Gi[t] = std::sin(phi);
            }
        }
    });
    if (factors) return factors;
    // S(p, j) = sum_i A(p, i) E(i, j), then U(p, q) = sum_j S(p, j) A(q, j).
    if (Message m = focal_matmul_add(Np, N, N, Ar.get(), Ai.get(), in.re, Ei, Sr.get(), Si.get()))
        return m;
    if (Message m =
            focal_matmul_add(Np, N, Np, Sr.get(), Si.get(), Gr.get(), Gi.get(), out.re, out.im))
        return m;

    // c = exp(i k f) d^2 / (i lambda f)
    const double kf = 2.0 * kPi / in.lambda * f;
    const double g = d * d / (in.lambda * f);
    const double cr = g * std::sin(kf), ci = -g * std::cos(kf);
    const std::size_t n = static_cast<std::size_t>(Np);
    return pass_rows(n, n, [&](std::size_t first, std::size_t last) {
        for (std::size_t k = first * n; k < last * n; ++k) {
            const double x = out.re[k], y = out.im[k];
            out.re[k] = x * cr - y * ci;
            out.im[k] = x * ci + y * cr;
        }
    });
}

namespace {

// f and the new grid's dimension are tested, in argument order, before the field's shape.
Message focal_scalar_test(const double v[]) {
    if (v[0] == 0.0) return "The focal length must not be zero.";
    if (truncate_int(v[2]) < kMinOutputNumber) return kMinOutputNumberMsg;
    return nullptr;
}

}  // namespace

Message RVFocalPlane(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    std::array<double, 3> v;
    Field in;
    if (Message m = scalars_then_field(kCmd, nlhs, nrhs, prhs, v, in, focal_scalar_test)) return m;
    const double f = v[0];
    const double new_size = v[1];
    const int new_number = truncate_int(v[2]);
    FieldOut out;
    if (Message m = create_field(plhs[0], new_number, out)) return m;
    if (in.curvature != 0.0) return kNoSphericalMsg;  // a NaN curvature is refused too
    if (Message m = focal_plane(in, f, new_size, out)) return m;
    Params p = carried_params(in);
    p.size = new_size;
    p.curvature = 0.0;
    write_params(out, p);
    return nullptr;
}

}  // namespace rv
