// Convolution propagation with cell-integrated Fresnel kernels.
#include "commands/convolution/fresnel_convolve.hpp"

#include <climits>
#include <cmath>

#include "numerics/checkerboard.hpp"
#include "numerics/fft.hpp"
#include "numerics/fresnel.hpp"

namespace rv {

bool fresnel_convolve(const Field& in, double z, double sin_kz, double cos_kz,
                      const FieldOut& out) {
    const int N = in.N;
    const int h = N / 2;
    const int M = 2 * N;
    const std::size_t Ms = static_cast<std::size_t>(M);
    std::size_t MM = 0;
    // The FFT engine indexes the padded grid with 32-bit ints.
    if (!checked_mul(Ms, Ms, MM) || MM > static_cast<std::size_t>(INT_MAX)) return false;

    WorkPtr<double> fr = work_doubles(MM), fi = work_doubles(MM);
    WorkPtr<double> kr = work_doubles(MM), ki = work_doubles(MM);
    if (!fr || !fi || !kr || !ki) return false;

    // The kernel cell (D, G), D and G in -h .. h-1, spans D d .. (D+1) d by G d .. (G+1) d; its
    // integral of exp(i pi (x^2 + y^2) / (lambda z)) / (i lambda z) is -(i/2) f(D) f(G) with
    // f(m) = [C(c (m+1)) - C(c m)] + i [S(c (m+1)) - S(c m)]. The 2h + 1 edge values
    // C(c m), S(c m), m = -h .. h, are shared by all cells of both axes.
    const double d = in.size / (N - 1.0);
    const double c = 2.0 * (std::sqrt(1.0 / ((in.lambda + in.lambda) * z)) * d);
    const std::size_t edges = static_cast<std::size_t>(2 * h + 1);
    WorkPtr<double> edge_S = work_doubles(edges), edge_C = work_doubles(edges);
    WorkPtr<double> dS = work_doubles(edges), dC = work_doubles(edges);
    if (!edge_S || !edge_C || !dS || !dC) return false;
    for (int m = -h; m <= h; ++m) fresnl(c * m, &edge_S[m + h], &edge_C[m + h]);
    for (int m = 0; m < 2 * h; ++m) {
        dS[m] = edge_S[m + 1] - edge_S[m];
        dC[m] = edge_C[m + 1] - edge_C[m];
    }

    // Kernel offset (D, G) sits at (D + N, G + N), input sample (i, j) at (i + h, j + h), both
    // with the checkerboard sign (-1)^(a + b) of the 2N x 2N grid.
    for (int D = -h; D < h; ++D) {
        const int a = D + N;
        double s = checkerboard_sign(M, a, -h + N);
        for (int G = -h; G < h; ++G, s = -s) {
            const std::size_t p = static_cast<std::size_t>(a) * Ms + (G + N);
            const double dCD = dC[D + h], dSD = dS[D + h];
            const double dCG = dC[G + h], dSG = dS[G + h];
            kr[p] = 0.5 * s * (dCG * dSD + dSG * dCD);
            ki[p] = 0.5 * s * (dSG * dSD - dCG * dCD);
        }
    }
    for (int i = 0; i < N; ++i) {
        const int a = i + h;
        double s = checkerboard_sign(M, a, h);
        for (int j = 0; j < N; ++j, s = -s) {
            const std::size_t q = static_cast<std::size_t>(i) * N + j;
            const std::size_t p = static_cast<std::size_t>(a) * Ms + (j + h);
            fr[p] = s * in.re[q];
            fi[p] = s * in.imag(q);
        }
    }

    // Both spectra divided by M: their product, transformed back undivided, is the convolution.
    const int dims[2] = {M, M};
    fftn(2, dims, kr.get(), ki.get(), 1, M);
    fftn(2, dims, fr.get(), fi.get(), 1, M);
    for (int a = 0; a < M; ++a) {
        double s = checkerboard_sign(M, a, 0);
        for (int b = 0; b < M; ++b, s = -s) {
            const std::size_t p = static_cast<std::size_t>(a) * Ms + b;
            const double xr = fr[p], xi = fi[p];
            fr[p] = (xr * kr[p] - xi * ki[p]) * s;
            fi[p] = (xr * ki[p] + xi * kr[p]) * s;
        }
    }
    kr.reset();
    ki.reset();
    fftn(2, dims, fr.get(), fi.get(), -1, 1);

    // The mean of the four convolution values around each sample moves the corner-anchored
    // cells back by half a cell; the alternating sign removes the checkerboard of the result.
    for (int r = 0; r < N; ++r) {
        double s = checkerboard_sign(M, r, 0);
        const std::size_t p0 = static_cast<std::size_t>(h + r) * Ms + h;      // (h+r, h+t)
        const std::size_t p1 = static_cast<std::size_t>(h - 1 + r) * Ms + h;  // (h-1+r, h+t)
        for (int t = 0; t < N; ++t, s = -s) {
            const std::size_t a0 = p0 + t, a1 = p1 + t;
            const double R = 0.25 * s * (fr[a0] - fr[a1] + fr[a1 - 1] - fr[a0 - 1]);
            const double I = 0.25 * s * (fi[a0] - fi[a1] + fi[a1 - 1] - fi[a0 - 1]);
            const std::size_t o = static_cast<std::size_t>(r) * N + t;
            out.re[o] = R * cos_kz - I * sin_kz;
            out.im[o] = I * cos_kz + R * sin_kz;
        }
    }
    return true;
}

}  // namespace rv
