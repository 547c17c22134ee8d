// The direct-integration sum written out term by term: for every output sample, every input
// sample, four Fresnel integrals. O(N'^2 N^2); a reference for tests and benchmarks only.
#pragma once

#include <cmath>
#include <cstddef>

#include "numerics/fresnel.hpp"

namespace rv::reference {

// Returns in `mag` (when not null, N'^2 entries) the sum of the magnitudes of the terms added
// into each output sample, the scale of its rounding error.
inline void forward_quadruple(const double* Er, const double* Ei, int N, double size, double lambda,
                              double z, double new_size, int Np, double* out_re, double* out_im,
                              double* mag = nullptr) {
    const double d = size / N;
    const double dp = new_size / Np;
    const double w = std::sqrt(1.0 / ((lambda + lambda) * z));
    for (int i = 0; i < Np; ++i) {
        const double x = static_cast<double>(i - Np / 2) * dp;
        for (int j = 0; j < Np; ++j) {
            const double y = static_cast<double>(j - Np / 2) * dp;
            double re = 0, im = 0, m = 0;
            for (int k = 0; k < N; ++k) {
                const double X = static_cast<double>(k - N / 2) * d - x;
                for (int l = 0; l < N; ++l) {
                    const double Y = static_cast<double>(l - N / 2) * d - y;
                    double Sxp, Cxp, Sxm, Cxm, Syp, Cyp, Sym, Cym;
                    fresnl((X + X + d) * w, &Sxp, &Cxp);
                    fresnl((X + X - d) * w, &Sxm, &Cxm);
                    fresnl((Y + Y + d) * w, &Syp, &Cyp);
                    fresnl((Y + Y - d) * w, &Sym, &Cym);
                    const double dCx = Cxp - Cxm, dSx = Sxp - Sxm;
                    const double dCy = Cyp - Cym, dSy = Syp - Sym;
                    const double P = dSx * dCy + dCx * dSy;
                    const double Q = dCx * dCy - dSx * dSy;
                    const std::size_t q = static_cast<std::size_t>(k) * N + l;
                    const double e_re = Er[q], e_im = Ei ? Ei[q] : 0.0;
                    re += 0.5 * (e_re * P + e_im * Q);
                    im += 0.5 * (e_im * P - e_re * Q);
                    m += 0.5 * std::hypot(e_re, e_im) * std::hypot(P, Q);
                }
            }
            const std::size_t o = static_cast<std::size_t>(i) * Np + j;
            out_re[o] = re;
            out_im[o] = im;
            if (mag) mag[o] = m;
        }
    }
}

}  // namespace rv::reference
