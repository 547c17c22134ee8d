// The transfer step and the transform pair around it.
#include "commands/spectral/spectral.hpp"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "numerics/checkerboard.hpp"
#include "numerics/fft.hpp"
#include "numerics/sampling.hpp"
#include "numerics/simd.hpp"
#include "numerics/work_memory.hpp"

namespace rv {

namespace {

// C truncated toward zero to a 64-bit integer. Doubles from 2^53 up are integers already, so
// beyond the 64-bit range C itself is its truncation (NaN and infinities stay as they are).
inline double trunc64(double C) {
    constexpr double kLimit = 9223372036854775808.0;  // 2^63
    if (C < kLimit && C > -kLimit) return static_cast<double>(static_cast<std::int64_t>(C));
    return C;
}

inline void sin_cos(double x, double& s, double& c) {
#if defined(__GLIBC__)
    ::sincos(x, &s, &c);  // the same values as sin and cos, in one call
#else
    s = std::sin(x);
    c = std::cos(x);
#endif
}

// Frequency index, in units of 1/size, that storage index k holds along one axis of the
// spectrum of checkerboard-signed samples. Even N: the centred grid, k - N/2. Odd N: the sign
// (-1)^j leaves the outer axis in the transform's natural order (k, or k - N past the middle)
// and moves the inner axis by N/2, half a bin: k - N/2.
inline double axis_index(int N, int k, bool inner) {
    if (N % 2 == 0) return static_cast<double>(k - N / 2);
    if (inner) return static_cast<double>(k) - 0.5 * static_cast<double>(N);
    return static_cast<double>(k <= N / 2 ? k : k - N);
}

// The transfer factor exp(i phi), phi = (trunc C - C) t with t = 6.283185308 for 2 pi and
// C = Cp + Cq, Cp = fp^2 h and Cq = fq^2 h for the frequencies of row p and column q, splits
// into one factor per axis: phi = (trunc Cp - Cp) t + (trunc Cq - Cq) t + d t, where
// d = trunc C - trunc Cp - trunc Cq is 1 when the fractional parts of Cp and Cq add up to 1 or
// more and 0 otherwise. (With t exactly 2 pi the last term would drop out; with the
// propagators' t it is a phase of 6.8e-10 rad, kept.) So 2N sines and cosines serve the N^2
// bins, and each row has its factor twice, with and without exp(i t).
struct TransferTables {
    WorkPtr<double> block;
    const double* rr = nullptr;  // row p: gain exp(-+ i t (Cp - trunc Cp))
    const double* ri = nullptr;
    const double* wr = nullptr;  // the same times exp(+- i t)
    const double* wi = nullptr;
    const double* rf = nullptr;  // Cp - trunc Cp
    const double* cr = nullptr;  // column q: exp(-+ i t (Cq - trunc Cq))
    const double* ci = nullptr;
    const double* cf = nullptr;  // Cq - trunc Cq
};

// The tables for distance z (conjugate factors for z < 0); false without memory for them.
bool make_tables(TransferTables& t, int N, double size, double lambda, double z, double gain) {
    const double h = std::fabs(z) * lambda * 0.5;
    const bool forward = z >= 0;
    const std::size_t n = static_cast<std::size_t>(N);
    t.block = work_doubles(8 * n);
    if (!t.block) return false;
    double* v = t.block.get();
    double *rr = v, *ri = v + n, *wr = v + 2 * n, *wi = v + 3 * n, *rf = v + 4 * n;
    double *cr = v + 5 * n, *ci = v + 6 * n, *cf = v + 7 * n;
    double tr = 0, ti = 0;  // exp(i t)
    sin_cos(kSpectralTwoPi, ti, tr);
    if (!forward) ti = -ti;
    for (int k = 0; k < N; ++k) {
        for (int inner = 0; inner < 2; ++inner) {
            const double f = axis_index(N, k, inner != 0) / size;
            const double C = f * f * h;
            const double frac = C - trunc64(C);
            double sp = 0, cp = 0;
            sin_cos(-frac * kSpectralTwoPi, sp, cp);
            if (!forward) sp = -sp;  // exp(-i phi)
            if (inner != 0) {
                cr[k] = cp;
                ci[k] = sp;
                cf[k] = frac;
            } else {
                rr[k] = cp * gain;
                ri[k] = sp * gain;
                wr[k] = rr[k] * tr - ri[k] * ti;
                wi[k] = rr[k] * ti + ri[k] * tr;
                rf[k] = frac;
            }
        }
    }
    t.rr = rr;
    t.ri = ri;
    t.wr = wr;
    t.wi = wi;
    t.rf = rf;
    t.cr = cr;
    t.ci = ci;
    t.cf = cf;
    return true;
}

// The real and imaginary arrays of a large grid often lie a page and a multiple of a large power
// of two apart (two separate allocations of the host's), and a loop that walks both at the same
// index then runs several times slower than over either alone. Passes that need both values of
// a sample therefore stage the imaginary parts of kStage samples on the stack: one copy in, the
// loop over the real array and the stage, one copy out. Copies only; the arithmetic is the same.
constexpr std::size_t kStage = 256;

// Copies len <= kStage values; a whole stage with the length a constant, which the compiler
// turns into vector moves.
RV_INLINE void stage_copy(double* dst, const double* src, std::size_t len) {
    if (len == kStage)
        std::memcpy(dst, src, kStage * sizeof(double));
    else
        std::memcpy(dst, src, len * sizeof(double));
}

// Row p of the N x N spectrum times its factors.
RV_CLONES void transfer_row(double* re, double* im, int N, std::size_t p, const TransferTables& t) {
    const std::size_t n = static_cast<std::size_t>(N);
    const double ar = t.rr[p], ai = t.ri[p], br = t.wr[p], bi = t.wi[p], fp = t.rf[p];
    alignas(64) double stage[kStage];
    for (std::size_t q0 = 0; q0 < n; q0 += kStage) {
        const std::size_t len = n - q0 < kStage ? n - q0 : kStage;
        double* __restrict r = re + p * n + q0;
        double* __restrict m = stage;
        stage_copy(m, im + p * n + q0, len);
        const double* __restrict cr = t.cr + q0;
        const double* __restrict ci = t.ci + q0;
        const double* __restrict cf = t.cf + q0;
        for (std::size_t q = 0; q < len; ++q) {
            const bool wrap = fp + cf[q] >= 1.0;
            const double xr = wrap ? br : ar, xi = wrap ? bi : ai;
            const double fr = xr * cr[q] - xi * ci[q];
            const double fi = xr * ci[q] + xi * cr[q];
            const double x = r[q], y = m[q];
            r[q] = x * fr - y * fi;
            m[q] = y * fr + x * fi;
        }
        stage_copy(im + p * n + q0, m, len);
    }
}

}  // namespace

namespace {

// dst[j] = src[j] * s for even j and src[j] * -s for odd j: sign flips, exact, so the order of
// the work does not matter; in pairs, which the compiler takes in vectors. dst may equal src.
RV_INLINE void signed_row(const double* src, double* dst, std::size_t n, double s) {
    std::size_t j = 0;
    for (; j + 1 < n; j += 2) {
        dst[j] = src[j] * s;
        dst[j + 1] = src[j + 1] * -s;
    }
    if (j < n) dst[j] = src[j] * s;
}

}  // namespace

// The real parts of a row first, then its imaginary parts: the real and imaginary arrays of a
// large grid lie a page multiple apart, and a loop that reads one and writes the other at the
// same index stalls on the processor's check of each load against the pending stores.
RV_CLONES void sign_copy_rows(int N, std::size_t begin, std::size_t end, bool sign,
                              const double* in_re, const double* in_im, double* out_re,
                              double* out_im) {
    const std::size_t n = static_cast<std::size_t>(N);
    for (std::size_t i = begin; i < end; ++i) {
        const std::size_t row = i * n;
        const double s = sign ? checkerboard_sign(N, static_cast<int>(i), 0) : 1.0;
        if (!sign) {
            if (out_re != in_re) std::memmove(out_re + row, in_re + row, n * sizeof(double));
        } else {
            signed_row(in_re + row, out_re + row, n, s);
        }
        if (in_im == nullptr) {
            for (std::size_t j = 0; j < n; ++j) out_im[row + j] = 0.0;
        } else if (!sign) {
            if (out_im != in_im) std::memmove(out_im + row, in_im + row, n * sizeof(double));
        } else {
            signed_row(in_im + row, out_im + row, n, s);
        }
    }
}

Message sign_copy(int N, bool sign, const double* in_re, const double* in_im, double* out_re,
                  double* out_im) {
    const std::size_t n = static_cast<std::size_t>(N);
    return pass_rows(n, n, [&](std::size_t b, std::size_t e) {
        sign_copy_rows(N, b, e, sign, in_re, in_im, out_re, out_im);
    });
}

namespace {

Message transfer_pass(double* re, double* im, int N, const TransferTables& t) {
    const std::size_t n = static_cast<std::size_t>(N);
    return pass_rows(n, n, [&](std::size_t b, std::size_t e) {
        for (std::size_t p = b; p < e; ++p) transfer_row(re, im, N, p, t);
    });
}

}  // namespace

Message spectral_transfer(double* re, double* im, int N, double size, double lambda, double z,
                          double gain) {
    TransferTables t;
    if (!make_tables(t, N, size, lambda, z, gain)) return kNoMemoryMsg;
    return transfer_pass(re, im, N, t);
}

Message spectral_propagate(int N, double size, double lambda, double z, const double* in_re,
                           const double* in_im, double* wre, double* wim, TransferAudit* audit) {
    if (Message m = sign_copy(N, true, in_re, in_im, wre, wim)) return m;
    const int dims[2] = {N, N};
    const int sign = z >= 0 ? 1 : -1;
    if (fftn(2, dims, wre, wim, sign, 0) != 0) return interrupted_or(kFftFailedMsg);
    const double n = static_cast<double>(N);
    TransferTables t;
    if (!make_tables(t, N, size, lambda, z, 1.0 / (n * n))) return kNoMemoryMsg;
    if (audit == nullptr) {
        if (Message m = transfer_pass(wre, wim, N, t)) return m;
    } else {
        // the spectrum read for the sampling checks row by row, each row's transfer step right
        // after its reading
        if (interrupted()) return kInterrupted;
        struct Rows {
            double* re;
            double* im;
            int N;
            const TransferTables* t;
        } rows{wre, wim, N, &t};
        const RowVisitor then{[](void* c, std::size_t p) {
                                  const Rows& r = *static_cast<const Rows*>(c);
                                  transfer_row(r.re, r.im, r.N, p, *r.t);
                              },
                              &rows};
        const SpectrumReading got = read_spectrum(SampledGrid{N, size, wre, wim}, lambda, z, then);
        audit->undersampled = got.undersampled;
        audit->input_power = got.power >= 0 ? got.power / (n * n) : -1;
    }
    if (fftn(2, dims, wre, wim, -sign, 0) != 0) return interrupted_or(kFftFailedMsg);
    return nullptr;
}

namespace {

// Rows [begin, end) of spectral_finish. A division by 1 changes no value, so RVForvard's pass
// (divisor 1) leaves it out. (r s) cp - (m s) sp equals s (r cp - m sp) bit for bit, the sign
// being exact, so the unmirrored rows take the signs in pairs and run in vectors.
template <bool kDivide>
RV_INLINE void finish_value(double r, double m, double cp, double sp, double divisor, double& o_re,
                            double& o_im) {
    if (kDivide) {
        o_re = (r * cp - m * sp) / divisor;
        o_im = (m * cp + r * sp) / divisor;
    } else {
        o_re = r * cp - m * sp;
        o_im = m * cp + r * sp;
    }
}

template <bool kDivide>
RV_INLINE void finish_rows(int N, std::size_t begin, std::size_t end, double cp, double sp,
                           double divisor, bool mirror, const double* wre, const double* wim,
                           double* out_re, double* out_im) {
    const std::size_t n = static_cast<std::size_t>(N);
    // Index mirrored about the centre sample c = N div 2; for even N the edge index 0 (at -N/2,
    // whose partner +N/2 is its own periodic image) stays where it is.
    const int c2 = 2 * (N / 2);
    auto mirrored = [N, c2](int i) { return c2 - i == N ? 0 : c2 - i; };
    for (std::size_t row = begin; row < end; ++row) {
        const int i = static_cast<int>(row);
        const double s = checkerboard_sign(N, i, 0);
        const std::size_t k = row * n;
        if (!mirror) {
            // the imaginary parts staged (see kStage); kStage is even, so each stage starts on
            // the sign s
            alignas(64) double stage[kStage];
            for (std::size_t j0 = 0; j0 < n; j0 += kStage) {
                const std::size_t len = n - j0 < kStage ? n - j0 : kStage;
                const double* r = wre + k + j0;
                double* o_re = out_re + k + j0;
                double* __restrict m = stage;
                stage_copy(m, wim + k + j0, len);
                std::size_t j = 0;
                for (; j + 1 < len; j += 2) {
                    finish_value<kDivide>(r[j] * s, m[j] * s, cp, sp, divisor, o_re[j], m[j]);
                    finish_value<kDivide>(r[j + 1] * -s, m[j + 1] * -s, cp, sp, divisor,
                                          o_re[j + 1], m[j + 1]);
                }
                if (j < len)
                    finish_value<kDivide>(r[j] * s, m[j] * s, cp, sp, divisor, o_re[j], m[j]);
                stage_copy(out_im + k + j0, m, len);
            }
            continue;
        }
        const std::size_t dst_row = static_cast<std::size_t>(mirrored(i)) * n;
        double t = s;
        for (int j = 0; j < N; ++j) {
            const std::size_t dst = dst_row + static_cast<std::size_t>(mirrored(j));
            finish_value<kDivide>(wre[k + j] * t, wim[k + j] * t, cp, sp, divisor, out_re[dst],
                                  out_im[dst]);
            t = -t;
        }
    }
}

RV_CLONES void finish_block(int N, std::size_t begin, std::size_t end, double cp, double sp,
                            double divisor, bool mirror, const double* wre, const double* wim,
                            double* out_re, double* out_im) {
    if (divisor == 1.0)
        finish_rows<false>(N, begin, end, cp, sp, divisor, mirror, wre, wim, out_re, out_im);
    else
        finish_rows<true>(N, begin, end, cp, sp, divisor, mirror, wre, wim, out_re, out_im);
}

}  // namespace

Message spectral_finish(int N, double lambda, double z, double divisor, bool mirror,
                        const double* wre, const double* wim, double* out_re, double* out_im) {
    const double psi = (kSpectralTwoPi / lambda) * z;
    double sp = 0, cp = 0;
    sin_cos(psi, sp, cp);
    const std::size_t n = static_cast<std::size_t>(N);
    // each source row goes to one row of its own, so the rows may run in any order
    return pass_rows(n, n, [&](std::size_t b, std::size_t e) {
        finish_block(N, b, e, cp, sp, divisor, mirror, wre, wim, out_re, out_im);
    });
}

}  // namespace rv
