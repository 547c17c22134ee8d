// Butterfly kernels of the FFT engine: one call transforms `lanes` groups of p elements side by
// side (the lanes of a strided dimension, or the groups or offsets of a contiguous one), applies
// the rotation factors of the pass, and writes the results back in place.
#pragma once

#include <cstddef>

// The pass drivers are RV_CLONES, the kernels RV_INLINE inside them.
#include "numerics/simd.hpp"

namespace rv {
namespace fft {

// The lanes of a kernel call never overlap (their distance is at least the lane count), so the
// loops over them carry no dependence; telling the compiler so lets it vectorise them.
#if defined(__clang__)
#define RV_LANES _Pragma("clang loop vectorize(assume_safety)")
#elif defined(__GNUC__)
#define RV_LANES _Pragma("GCC ivdep")
#else
#define RV_LANES
#endif

// Radix constants, exactly these digits.
constexpr double kSin60 = 0.8660254037844386;
constexpr double kCos72 = 0.3090169943749474;
constexpr double kSin72 = 0.95105651629515353;
constexpr double kCos144 = -0.80901699437494734;
constexpr double kSin144Ratio = 0.61803398874989479;  // sin 144 / sin 72
constexpr double kTwoPi = 6.283185307179586;

// Odd primes up to this one take the direct butterfly; larger ones the chirp-z route, whose
// cost per element grows with log p instead of p (the crossing measured with bench_fft).
constexpr int kMaxDirectPrime = 47;

// `lanes` groups side by side: group t has its p inputs at base + t*step + r*dist.
template <class T>
struct Group {
    T* R;
    T* I;
    std::ptrdiff_t base, dist, step;
    std::size_t lanes;
};

// Rotation factors of one kernel call: w^(r m) of output r lies at (r-1)*tl + t when it varies
// with the lane t (PerLane kernels), else at (r-1)*tl. A kernel without rotation factors (the
// last pass) may instead multiply its outputs by `scale` (Scale kernels): the normalisation,
// in double precision as a separate sweep would do it.
template <class T>
struct Twiddles {
    const T* wr;
    const T* wi;
    std::size_t tl;
    double scale = 0;
};

template <bool Scale, class T>
RV_INLINE T scaled(T v, double scale) {
    if (Scale) return static_cast<T>(v * scale);
    return v;
}

// cos and sin of t 2 pi / p (sine with the sign of the transform) at entry t-1, t = 1 .. p-1,
// and (1, 0) at entry p-1: the direct butterfly of an odd prime p.
template <class T>
struct OddTable {
    int p;
    const T* c;
    const T* s;
};

template <class T>
RV_INLINE void cmul(T& re, T& im, T wr, T wi) {
    const T r = re * wr - im * wi;
    im = re * wi + im * wr;
    re = r;
}

template <class T, bool PerLane, bool Rot, bool Unit, bool Scale = false>
RV_INLINE void radix2(const Group<T>& g, const Twiddles<T>& w) {
    T* __restrict R0 = g.R + g.base;
    T* __restrict I0 = g.I + g.base;
    T* __restrict R1 = R0 + g.dist;
    T* __restrict I1 = I0 + g.dist;
    const T* __restrict twr = w.wr;
    const T* __restrict twi = w.wi;
    const std::ptrdiff_t step = g.step;
    const double sc = w.scale;
    RV_LANES
    for (std::size_t t = 0; t < g.lanes; ++t) {
        const std::ptrdiff_t k =
            Unit ? static_cast<std::ptrdiff_t>(t) : static_cast<std::ptrdiff_t>(t) * step;
        const T ar = R0[k], ai = I0[k], br = R1[k], bi = I1[k];
        R0[k] = scaled<Scale>(ar + br, sc);
        I0[k] = scaled<Scale>(ai + bi, sc);
        T dr = ar - br, di = ai - bi;
        if (Rot) {
            const std::size_t j = PerLane ? t : 0;
            cmul(dr, di, twr[j], twi[j]);
        }
        R1[k] = scaled<Scale>(dr, sc);
        I1[k] = scaled<Scale>(di, sc);
    }
}

template <class T, bool PerLane, bool Rot, bool Unit, bool Scale = false>
RV_INLINE void radix4(const Group<T>& g, const Twiddles<T>& w, int sigma) {
    T* __restrict R0 = g.R + g.base;
    T* __restrict I0 = g.I + g.base;
    T* __restrict R1 = R0 + g.dist;
    T* __restrict I1 = I0 + g.dist;
    T* __restrict R2 = R1 + g.dist;
    T* __restrict I2 = I1 + g.dist;
    T* __restrict R3 = R2 + g.dist;
    T* __restrict I3 = I2 + g.dist;
    const T* __restrict twr = w.wr;
    const T* __restrict twi = w.wi;
    const std::size_t tl = w.tl;
    const std::ptrdiff_t step = g.step;
    const double sc = w.scale;
    const T sg = static_cast<T>(sigma);
    RV_LANES
    for (std::size_t t = 0; t < g.lanes; ++t) {
        const std::ptrdiff_t k =
            Unit ? static_cast<std::ptrdiff_t>(t) : static_cast<std::ptrdiff_t>(t) * step;
        const T x0r = R0[k], x0i = I0[k], x1r = R1[k], x1i = I1[k];
        const T x2r = R2[k], x2i = I2[k], x3r = R3[k], x3i = I3[k];
        const T s02r = x0r + x2r, s02i = x0i + x2i, d02r = x0r - x2r, d02i = x0i - x2i;
        const T s13r = x1r + x3r, s13i = x1i + x3i;
        // sigma * i * (x1 - x3)
        const T j13r = -sg * (x1i - x3i), j13i = sg * (x1r - x3r);
        T y1r = d02r + j13r, y1i = d02i + j13i;
        T y2r = s02r - s13r, y2i = s02i - s13i;
        T y3r = d02r - j13r, y3i = d02i - j13i;
        R0[k] = scaled<Scale>(s02r + s13r, sc);
        I0[k] = scaled<Scale>(s02i + s13i, sc);
        if (Rot && PerLane) {
            // w^2m and w^3m formed here exactly as the table holds them (w^m times w^m, then
            // times w^m again): a third of the table traffic
            const T c = twr[t], s = twi[t];
            T c2 = c, s2 = s;
            cmul(c2, s2, c, s);
            T c3 = c2, s3 = s2;
            cmul(c3, s3, c, s);
            cmul(y1r, y1i, c, s);
            cmul(y2r, y2i, c2, s2);
            cmul(y3r, y3i, c3, s3);
        } else if (Rot) {
            cmul(y1r, y1i, twr[0], twi[0]);
            cmul(y2r, y2i, twr[tl], twi[tl]);
            cmul(y3r, y3i, twr[2 * tl], twi[2 * tl]);
        }
        R1[k] = scaled<Scale>(y1r, sc);
        I1[k] = scaled<Scale>(y1i, sc);
        R2[k] = scaled<Scale>(y2r, sc);
        I2[k] = scaled<Scale>(y2i, sc);
        R3[k] = scaled<Scale>(y3r, sc);
        I3[k] = scaled<Scale>(y3i, sc);
    }
}

template <class T, bool PerLane, bool Rot, bool Unit, bool Scale = false>
RV_INLINE void radix3(const Group<T>& g, const Twiddles<T>& w, int sigma) {
    T* __restrict R0 = g.R + g.base;
    T* __restrict I0 = g.I + g.base;
    T* __restrict R1 = R0 + g.dist;
    T* __restrict I1 = I0 + g.dist;
    T* __restrict R2 = R1 + g.dist;
    T* __restrict I2 = I1 + g.dist;
    const T* __restrict twr = w.wr;
    const T* __restrict twi = w.wi;
    const std::size_t tl = w.tl;
    const std::ptrdiff_t step = g.step;
    const double sc = w.scale;
    const T c = static_cast<T>(-0.5);
    const T s = sigma > 0 ? static_cast<T>(kSin60) : -static_cast<T>(kSin60);
    RV_LANES
    for (std::size_t t = 0; t < g.lanes; ++t) {
        const std::ptrdiff_t k =
            Unit ? static_cast<std::ptrdiff_t>(t) : static_cast<std::ptrdiff_t>(t) * step;
        const T x0r = R0[k], x0i = I0[k];
        const T ar = R1[k] + R2[k], ai = I1[k] + I2[k];
        const T br = R1[k] - R2[k], bi = I1[k] - I2[k];
        const T mr = x0r + ar * c, mi = x0i + ai * c;
        // s * i * b
        const T jr = -s * bi, ji = s * br;
        T y1r = mr + jr, y1i = mi + ji;
        T y2r = mr - jr, y2i = mi - ji;
        R0[k] = scaled<Scale>(x0r + ar, sc);
        I0[k] = scaled<Scale>(x0i + ai, sc);
        if (Rot) {
            const std::size_t j = PerLane ? t : 0;
            cmul(y1r, y1i, twr[j], twi[j]);
            cmul(y2r, y2i, twr[tl + j], twi[tl + j]);
        }
        R1[k] = scaled<Scale>(y1r, sc);
        I1[k] = scaled<Scale>(y1i, sc);
        R2[k] = scaled<Scale>(y2r, sc);
        I2[k] = scaled<Scale>(y2i, sc);
    }
}

template <class T, bool PerLane, bool Rot, bool Unit, bool Scale = false>
RV_INLINE void radix5(const Group<T>& g, const Twiddles<T>& w, int sigma) {
    T* __restrict R0 = g.R + g.base;
    T* __restrict I0 = g.I + g.base;
    T* __restrict R1 = R0 + g.dist;
    T* __restrict I1 = I0 + g.dist;
    T* __restrict R2 = R1 + g.dist;
    T* __restrict I2 = I1 + g.dist;
    T* __restrict R3 = R2 + g.dist;
    T* __restrict I3 = I2 + g.dist;
    T* __restrict R4 = R3 + g.dist;
    T* __restrict I4 = I3 + g.dist;
    const T* __restrict twr = w.wr;
    const T* __restrict twi = w.wi;
    const std::size_t tl = w.tl;
    const std::ptrdiff_t step = g.step;
    const double sc = w.scale;
    const T c1 = static_cast<T>(kCos72);
    const T s1 = sigma > 0 ? static_cast<T>(kSin72) : -static_cast<T>(kSin72);
    const T c2 = static_cast<T>(kCos144);
    const T s2 = static_cast<T>(kSin144Ratio) * s1;
    RV_LANES
    for (std::size_t t = 0; t < g.lanes; ++t) {
        const std::ptrdiff_t k =
            Unit ? static_cast<std::ptrdiff_t>(t) : static_cast<std::ptrdiff_t>(t) * step;
        const T x0r = R0[k], x0i = I0[k];
        const T a1r = R1[k] + R4[k], a1i = I1[k] + I4[k];
        const T b1r = R1[k] - R4[k], b1i = I1[k] - I4[k];
        const T a2r = R2[k] + R3[k], a2i = I2[k] + I3[k];
        const T b2r = R2[k] - R3[k], b2i = I2[k] - I3[k];
        const T m1r = x0r + c1 * a1r + c2 * a2r, m1i = x0i + c1 * a1i + c2 * a2i;
        const T m2r = x0r + c2 * a1r + c1 * a2r, m2i = x0i + c2 * a1i + c1 * a2i;
        // i * (s1 b1 + s2 b2) and i * (s2 b1 - s1 b2)
        const T j1r = -(s1 * b1i + s2 * b2i), j1i = s1 * b1r + s2 * b2r;
        const T j2r = -(s2 * b1i - s1 * b2i), j2i = s2 * b1r - s1 * b2r;
        T y1r = m1r + j1r, y1i = m1i + j1i;
        T y4r = m1r - j1r, y4i = m1i - j1i;
        T y2r = m2r + j2r, y2i = m2i + j2i;
        T y3r = m2r - j2r, y3i = m2i - j2i;
        R0[k] = scaled<Scale>(x0r + a1r + a2r, sc);
        I0[k] = scaled<Scale>(x0i + a1i + a2i, sc);
        if (Rot) {
            const std::size_t j = PerLane ? t : 0;
            cmul(y1r, y1i, twr[j], twi[j]);
            cmul(y2r, y2i, twr[tl + j], twi[tl + j]);
            cmul(y3r, y3i, twr[2 * tl + j], twi[2 * tl + j]);
            cmul(y4r, y4i, twr[3 * tl + j], twi[3 * tl + j]);
        }
        R1[k] = scaled<Scale>(y1r, sc);
        I1[k] = scaled<Scale>(y1i, sc);
        R2[k] = scaled<Scale>(y2r, sc);
        I2[k] = scaled<Scale>(y2i, sc);
        R3[k] = scaled<Scale>(y3r, sc);
        I3[k] = scaled<Scale>(y3i, sc);
        R4[k] = scaled<Scale>(y4r, sc);
        I4[k] = scaled<Scale>(y4i, sc);
    }
}

// Odd prime p up to kMaxDirectPrime, one rotation factor for all lanes (Rot) or none. The pair
// sums x_r + x_(p-r) and differences x_r - x_(p-r) are staged per lane; outputs r and p-r are
// x_0 plus the sums weighted by cos(2 pi r u / p), plus or minus i times the differences
// weighted by sin(2 pi r u / p).
template <class T, bool Rot>
RV_INLINE void radix_odd(const Group<T>& g, const Twiddles<T>& w, const OddTable<T>& tab) {
    const int p = tab.p;
    const int h = (p - 1) / 2;
    T sr[kMaxDirectPrime], si[kMaxDirectPrime];  // sums at 0 .. h-1, differences at h .. 2h-1
    T* R = g.R;
    T* I = g.I;
    const std::ptrdiff_t dist = g.dist;
    for (std::size_t t = 0; t < g.lanes; ++t) {
        const std::ptrdiff_t k0 = g.base + static_cast<std::ptrdiff_t>(t) * g.step;
        const T x0r = R[k0], x0i = I[k0];
        T sumr = x0r, sumi = x0i;
        for (int r = 1; r <= h; ++r) {
            const std::ptrdiff_t ka = k0 + r * dist, kb = k0 + (p - r) * dist;
            sr[r - 1] = R[ka] + R[kb];
            si[r - 1] = I[ka] + I[kb];
            sr[h + r - 1] = R[ka] - R[kb];
            si[h + r - 1] = I[ka] - I[kb];
            sumr += sr[r - 1];
            sumi += si[r - 1];
        }
        R[k0] = sumr;
        I[k0] = sumi;
        for (int r = 1; r <= h; ++r) {
            T ar = x0r, ai = x0i, br = 0, bi = 0;
            int idx = 0;
            for (int u = 1; u <= h; ++u) {
                idx += r;
                if (idx >= p) idx -= p;
                const T c = tab.c[idx - 1], s = tab.s[idx - 1];
                ar += sr[u - 1] * c;
                ai += si[u - 1] * c;
                br += sr[h + u - 1] * s;
                bi += si[h + u - 1] * s;
            }
            // outputs r and p - r: a +- i*b
            T yr = ar - bi, yi = ai + br;
            T zr = ar + bi, zi = ai - br;
            if (Rot) {
                cmul(yr, yi, w.wr[(r - 1) * w.tl], w.wi[(r - 1) * w.tl]);
                cmul(zr, zi, w.wr[(p - r - 1) * w.tl], w.wi[(p - r - 1) * w.tl]);
            }
            R[k0 + r * dist] = yr;
            I[k0 + r * dist] = yi;
            R[k0 + (p - r) * dist] = zr;
            I[k0 + (p - r) * dist] = zi;
        }
    }
}

// The inverse of a radix-2 or radix-4 kernel up to the factor p, for the chirp-z convolution:
// the inputs are multiplied by the rotation factors first, then transformed with the opposite
// sign, so that these passes in reverse order undo the forward ones without a permutation.
// One rotation factor for all lanes (Rot) or none; lanes at unit step.
template <class T, bool Rot>
RV_INLINE void radix2_inverse(const Group<T>& g, const Twiddles<T>& w) {
    T* __restrict R0 = g.R + g.base;
    T* __restrict I0 = g.I + g.base;
    T* __restrict R1 = R0 + g.dist;
    T* __restrict I1 = I0 + g.dist;
    const T wr = Rot ? w.wr[0] : T(1), wi = Rot ? w.wi[0] : T(0);
    RV_LANES
    for (std::size_t t = 0; t < g.lanes; ++t) {
        const T ar = R0[t], ai = I0[t];
        T br = R1[t], bi = I1[t];
        if (Rot) cmul(br, bi, wr, wi);
        R0[t] = ar + br;
        I0[t] = ai + bi;
        R1[t] = ar - br;
        I1[t] = ai - bi;
    }
}

template <class T, bool Rot>
RV_INLINE void radix4_inverse(const Group<T>& g, const Twiddles<T>& w, int sigma) {
    T* __restrict R0 = g.R + g.base;
    T* __restrict I0 = g.I + g.base;
    T* __restrict R1 = R0 + g.dist;
    T* __restrict I1 = I0 + g.dist;
    T* __restrict R2 = R1 + g.dist;
    T* __restrict I2 = I1 + g.dist;
    T* __restrict R3 = R2 + g.dist;
    T* __restrict I3 = I2 + g.dist;
    const std::size_t tl = w.tl;
    const T w1r = Rot ? w.wr[0] : T(1), w1i = Rot ? w.wi[0] : T(0);
    const T w2r = Rot ? w.wr[tl] : T(1), w2i = Rot ? w.wi[tl] : T(0);
    const T w3r = Rot ? w.wr[2 * tl] : T(1), w3i = Rot ? w.wi[2 * tl] : T(0);
    const T sg = static_cast<T>(sigma);
    RV_LANES
    for (std::size_t t = 0; t < g.lanes; ++t) {
        const T x0r = R0[t], x0i = I0[t];
        T x1r = R1[t], x1i = I1[t], x2r = R2[t], x2i = I2[t], x3r = R3[t], x3i = I3[t];
        if (Rot) {
            cmul(x1r, x1i, w1r, w1i);
            cmul(x2r, x2i, w2r, w2i);
            cmul(x3r, x3i, w3r, w3i);
        }
        const T s02r = x0r + x2r, s02i = x0i + x2i, d02r = x0r - x2r, d02i = x0i - x2i;
        const T s13r = x1r + x3r, s13i = x1i + x3i;
        const T j13r = -sg * (x1i - x3i), j13i = sg * (x1r - x3r);
        R0[t] = s02r + s13r;
        I0[t] = s02i + s13i;
        R1[t] = d02r + j13r;
        I1[t] = d02i + j13i;
        R2[t] = s02r - s13r;
        I2[t] = s02i - s13i;
        R3[t] = d02r - j13r;
        I3[t] = d02i - j13i;
    }
}

}  // namespace fft
}  // namespace rv
