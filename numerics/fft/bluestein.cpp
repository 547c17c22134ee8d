// The chirp-z passes: tables, and the convolution on a worker's scratch.
#include "numerics/fft/bluestein.hpp"

#include <cmath>
#include <cstdint>

namespace rv {
namespace fft {

namespace {

// Sign of the convolution's forward transform (any fixed choice works: the inverse undoes it).
constexpr int kConvSign = -1;

// Factors of lb = 2^e: one 2 first when e is odd, then 4s.
int chirp_factors(std::size_t lb, int f[]) {
    int e = 0;
    while ((std::size_t{1} << e) < lb) ++e;
    int nf = 0;
    if (e % 2 == 1) f[nf++] = 2;
    for (int k = 0; k < e / 2; ++k) f[nf++] = 4;
    return nf;
}

// The rotation factors of one convolution pass, entry (r-1)*(K/p) + m = w^(r m), each from its
// own sine and cosine of the exactly reduced angle: these tables are built once per dimension,
// and the convolution's error then stays at the rounding of the passes themselves.
template <class T>
void exact_rotation_table(T* wr, T* wi, std::size_t K, int p, int sigma) {
    const std::size_t L = K / static_cast<std::size_t>(p);
    for (int r = 1; r < p; ++r) {
        for (std::size_t m = 0; m < L; ++m) {
            const std::size_t j = (static_cast<std::size_t>(r) * m) % K;
            const double angle = kTwoPi * static_cast<double>(j) / static_cast<double>(K);
            wr[(r - 1) * L + m] = static_cast<T>(std::cos(angle));
            wi[(r - 1) * L + m] = static_cast<T>(sigma * std::sin(angle));
        }
    }
}

std::size_t rotation_values(std::size_t lb) {
    int f[kMaxChirpPasses];
    const int nf = chirp_factors(lb, f);
    return nf == 0 ? 0 : lb - static_cast<std::size_t>(f[nf - 1]);
}

// The forward passes over lb values of W lanes (value k of lane t at k*W + t), results in
// digit-reversed order.
template <class T>
RV_INLINE void forward_passes(T* R, T* I, const Chirp<T>& c, std::size_t W) {
    std::size_t K = static_cast<std::size_t>(c.lb);
    for (int i = 0; i < c.nf; ++i) {
        const int p = c.f[i];
        const std::size_t L = K / static_cast<std::size_t>(p);
        const bool rot = i + 1 < c.nf;
        const T* wr = c.wr + c.off[i];
        const T* wi = c.wi + c.off[i];
        for (std::size_t g0 = 0; g0 < static_cast<std::size_t>(c.lb); g0 += K) {
            for (std::size_t m = 0; m < L; ++m) {
                const Group<T> grp{R,
                                   I,
                                   static_cast<std::ptrdiff_t>((g0 + m) * W),
                                   static_cast<std::ptrdiff_t>(L * W),
                                   1,
                                   W};
                const Twiddles<T> tw{wr + m, wi + m, L};
                if (p == 4) {
                    if (rot && m > 0)
                        radix4<T, false, true, true>(grp, tw, kConvSign);
                    else
                        radix4<T, false, false, true>(grp, tw, kConvSign);
                } else {
                    if (rot && m > 0)
                        radix2<T, false, true, true>(grp, tw);
                    else
                        radix2<T, false, false, true>(grp, tw);
                }
            }
        }
        K = L;
    }
}

// The inverse of forward_passes times lb: digit-reversed order in, natural order out.
template <class T>
RV_INLINE void inverse_passes(T* R, T* I, const Chirp<T>& c, std::size_t W) {
    std::size_t lens[kMaxChirpPasses];
    std::size_t K = static_cast<std::size_t>(c.lb);
    for (int i = 0; i < c.nf; ++i) {
        lens[i] = K;
        K /= static_cast<std::size_t>(c.f[i]);
    }
    for (int i = c.nf - 1; i >= 0; --i) {
        const int p = c.f[i];
        K = lens[i];
        const std::size_t L = K / static_cast<std::size_t>(p);
        const bool rot = i + 1 < c.nf;
        const T* wr = c.wr + c.off[i];
        const T* vi = c.vi + c.off[i];
        for (std::size_t g0 = 0; g0 < static_cast<std::size_t>(c.lb); g0 += K) {
            for (std::size_t m = 0; m < L; ++m) {
                const Group<T> grp{R,
                                   I,
                                   static_cast<std::ptrdiff_t>((g0 + m) * W),
                                   static_cast<std::ptrdiff_t>(L * W),
                                   1,
                                   W};
                const Twiddles<T> tw{wr + m, vi + m, L};
                if (p == 4) {
                    if (rot && m > 0)
                        radix4_inverse<T, true>(grp, tw, -kConvSign);
                    else
                        radix4_inverse<T, false>(grp, tw, -kConvSign);
                } else {
                    if (rot && m > 0)
                        radix2_inverse<T, true>(grp, tw);
                    else
                        radix2_inverse<T, false>(grp, tw);
                }
            }
        }
    }
}

}  // namespace

std::size_t chirp_length(int p) {
    std::size_t lb = 1;
    while (lb < 2 * static_cast<std::size_t>(p) - 1) lb *= 2;
    return lb;
}

std::size_t chirp_storage(int p) {
    const std::size_t lb = chirp_length(p);
    return 2 * static_cast<std::size_t>(p) + 2 * lb + 3 * rotation_values(lb);
}

template <class T>
void build_chirp(Chirp<T>& c, int p, int sigma, T* store) {
    const std::size_t lb = chirp_length(p);
    const std::size_t P = static_cast<std::size_t>(p);
    const std::size_t nrot = rotation_values(lb);
    c.p = p;
    c.lb = static_cast<int>(lb);
    T* cr = store;
    T* ci = cr + P;
    T* br = ci + P;
    T* bi = br + lb;
    T* wr = bi + lb;
    T* wi = wr + nrot;
    T* vi = wi + nrot;
    c.nf = chirp_factors(lb, c.f);
    std::size_t K = lb, o = 0;
    for (int i = 0; i < c.nf; ++i) {
        c.off[i] = o;
        if (i + 1 < c.nf) {
            exact_rotation_table(wr + o, wi + o, K, c.f[i], kConvSign);
            o += K - K / static_cast<std::size_t>(c.f[i]);
        }
        K /= static_cast<std::size_t>(c.f[i]);
    }
    for (std::size_t k = 0; k < nrot; ++k) vi[k] = -wi[k];
    // exp(sigma pi i k^2 / p) from k^2 mod 2p, exact in integers, so that the angle stays below
    // 2 pi however large k is
    const double pi = kTwoPi / 2;
    for (std::size_t k = 0; k < P; ++k) {
        const std::uint64_t k2 =
            (static_cast<std::uint64_t>(k) * k) % (2 * static_cast<std::uint64_t>(P));
        const double angle = pi * static_cast<double>(k2) / static_cast<double>(P);
        cr[k] = static_cast<T>(std::cos(angle));
        ci[k] = static_cast<T>(sigma * std::sin(angle));
    }
    for (std::size_t k = 0; k < lb; ++k) br[k] = bi[k] = 0;
    for (std::size_t k = 0; k < P; ++k) {
        br[k] = cr[k];
        bi[k] = -ci[k];
        if (k > 0) {
            br[lb - k] = cr[k];
            bi[lb - k] = -ci[k];
        }
    }
    c.cr = cr;
    c.ci = ci;
    c.br = br;
    c.bi = bi;
    c.wr = wr;
    c.wi = wi;
    c.vi = vi;
    forward_passes(br, bi, c, 1);
    // the 1/lb of the inverse transform, exact for a power of two
    const T inv = static_cast<T>(1) / static_cast<T>(lb);
    for (std::size_t k = 0; k < lb; ++k) {
        br[k] *= inv;
        bi[k] *= inv;
    }
}

template <class T>
RV_CLONES void chirp_pass(const Group<T>& g, const Twiddles<T>& w, const Chirp<T>& c,
                          const Scratch<T>& s) {
    constexpr std::size_t W = kChirpLanes;
    const std::size_t P = static_cast<std::size_t>(c.p);
    const std::size_t lb = static_cast<std::size_t>(c.lb);
    T* __restrict sr = s.re;
    T* __restrict si = s.im;
    for (std::size_t t0 = 0; t0 < g.lanes; t0 += W) {
        const std::size_t len = g.lanes - t0 < W ? g.lanes - t0 : W;
        const std::ptrdiff_t b0 = g.base + static_cast<std::ptrdiff_t>(t0) * g.step;
        // x_r c_r, then zeros up to lb (unused lanes zero too, so that they stay finite)
        for (std::size_t r = 0; r < P; ++r) {
            const T cr = c.cr[r], ci = c.ci[r];
            const std::ptrdiff_t k = b0 + static_cast<std::ptrdiff_t>(r) * g.dist;
            T* dr = sr + r * W;
            T* di = si + r * W;
            for (std::size_t t = 0; t < len; ++t) {
                const std::ptrdiff_t e = k + static_cast<std::ptrdiff_t>(t) * g.step;
                const T xr = g.R[e], xi = g.I[e];
                dr[t] = xr * cr - xi * ci;
                di[t] = xr * ci + xi * cr;
            }
            for (std::size_t t = len; t < W; ++t) dr[t] = di[t] = 0;
        }
        for (std::size_t k = P * W; k < lb * W; ++k) sr[k] = si[k] = 0;
        forward_passes(sr, si, c, W);
        for (std::size_t k = 0; k < lb; ++k) {
            const T br = c.br[k], bi = c.bi[k];
            T* dr = sr + k * W;
            T* di = si + k * W;
            RV_LANES
            for (std::size_t t = 0; t < W; ++t) cmul(dr[t], di[t], br, bi);
        }
        inverse_passes(sr, si, c, W);
        // y_q = c_q * (convolution)_q, then the rotation factor of the pass
        for (std::size_t q = 0; q < P; ++q) {
            T cr = c.cr[q], ci = c.ci[q];
            if (w.wr != nullptr && q > 0) cmul(cr, ci, w.wr[(q - 1) * w.tl], w.wi[(q - 1) * w.tl]);
            const std::ptrdiff_t k = b0 + static_cast<std::ptrdiff_t>(q) * g.dist;
            const T* dr = sr + q * W;
            const T* di = si + q * W;
            for (std::size_t t = 0; t < len; ++t) {
                const std::ptrdiff_t e = k + static_cast<std::ptrdiff_t>(t) * g.step;
                T yr = dr[t], yi = di[t];
                cmul(yr, yi, cr, ci);
                g.R[e] = yr;
                g.I[e] = yi;
            }
        }
    }
}

template void build_chirp<double>(Chirp<double>&, int, int, double*);
template void build_chirp<float>(Chirp<float>&, int, int, float*);
template void chirp_pass<double>(const Group<double>&, const Twiddles<double>&,
                                 const Chirp<double>&, const Scratch<double>&);
template void chirp_pass<float>(const Group<float>&, const Twiddles<float>&, const Chirp<float>&,
                                const Scratch<float>&);

}  // namespace fft
}  // namespace rv
