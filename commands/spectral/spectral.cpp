// The transfer step and the transform pair around it.
#include "commands/spectral/spectral.hpp"

#include <cmath>
#include <cstdint>

#include "numerics/checkerboard.hpp"
#include "numerics/fft.hpp"
#include "numerics/sampling.hpp"

namespace rv {

namespace {

// C truncated toward zero to a 64-bit integer. Doubles from 2^53 up are integers already, so
// beyond the 64-bit range C itself is its truncation (NaN and infinities stay as they are).
inline double trunc64(double C) {
    constexpr double kLimit = 9223372036854775808.0;  // 2^63
    if (C < kLimit && C > -kLimit) return static_cast<double>(static_cast<std::int64_t>(C));
    return C;
}

// Index pairs mirrored about N div 2: both carry the same squared frequency, hence the same
// transfer factor. second is -1 when an index has no partner on the grid.
struct Mirror {
    int first, second;
};

// Even N only: t = 0 .. N/2; t = 0 is the lone edge index 0, t = 1 the centre N/2.
inline Mirror mirror_at(int N, int t) {
    const int c = N / 2;
    if (t == 0) return {0, -1};
    const int p = c + t - 1;
    return {p, p == c ? -1 : 2 * c - p};
}

inline int mirror_count(int N) { return N / 2 + 1; }

inline void sin_cos(double x, double& s, double& c) {
#if defined(__GLIBC__)
    ::sincos(x, &s, &c);  // the same values as sin and cos, in one call
#else
    s = std::sin(x);
    c = std::cos(x);
#endif
}

// The transfer factor exp(-+ i 2 pi (C - trunc C)), C = (fx^2 + fy^2) size^2 h / size^2.
inline void transfer_factor(double wq, double vq, double h, bool forward, double gain, double& cp,
                            double& sp) {
    const double C = (vq * vq + wq * wq) * h;
    const double phi = (trunc64(C) - C) * kSpectralTwoPi;
    sin_cos(phi, sp, cp);
    if (!forward) sp = -sp;  // exp(-i phi)
    cp *= gain;
    sp *= gain;
}

// Odd N: the sign (-1)^j leaves the outer axis in the transform's natural order (bin p holds
// frequency p, or p - N past the middle) and moves the inner axis by N/2, half a bin: bin q
// holds frequency q - N/2. Each bin gets the factor of the frequency it holds; the centred
// grid of even N would put every inner frequency half a bin off.
void transfer_odd(double* re, double* im, int N, std::size_t first, std::size_t last, double size,
                  double h, bool forward, double gain) {
    const double half = 0.5 * static_cast<double>(N);
    std::size_t k = first * static_cast<std::size_t>(N);
    for (int p = static_cast<int>(first); p < static_cast<int>(last); ++p) {
        const double wq = static_cast<double>(p <= N / 2 ? p : p - N) / size;
        for (int q = 0; q < N; ++q, ++k) {
            const double vq = (static_cast<double>(q) - half) / size;
            double cp = 0, sp = 0;
            transfer_factor(wq, vq, h, forward, gain, cp, sp);
            const double x = re[k], y = im[k];
            re[k] = x * cp - y * sp;
            im[k] = y * cp + x * sp;
        }
    }
}

// Even N: the mirrored row pairs first .. last - 1 (each pair shares its factors; see Mirror).
void transfer_even(double* re, double* im, int N, std::size_t first, std::size_t last, double size,
                   double h, bool forward, double gain) {
    const int c = N / 2;
    const int count = mirror_count(N);
    const std::size_t n = static_cast<std::size_t>(N);
    for (int tp = static_cast<int>(first); tp < static_cast<int>(last); ++tp) {
        const Mirror P = mirror_at(N, tp);
        const double wq = static_cast<double>(P.first - c) / size;
        double* r1 = re + static_cast<std::size_t>(P.first) * n;
        double* i1 = im + static_cast<std::size_t>(P.first) * n;
        double* r2 = P.second >= 0 ? re + static_cast<std::size_t>(P.second) * n : nullptr;
        double* i2 = P.second >= 0 ? im + static_cast<std::size_t>(P.second) * n : nullptr;
        for (int tq = 0; tq < count; ++tq) {
            const Mirror Q = mirror_at(N, tq);
            const double vq = static_cast<double>(Q.first - c) / size;
            double sp = 0, cp = 0;
            transfer_factor(wq, vq, h, forward, gain, cp, sp);
            auto apply = [cp, sp](double* R, double* I, int q) {
                const double x = R[q], y = I[q];
                R[q] = x * cp - y * sp;
                I[q] = y * cp + x * sp;
            };
            apply(r1, i1, Q.first);
            if (Q.second >= 0) apply(r1, i1, Q.second);
            if (r2) {
                apply(r2, i2, Q.first);
                if (Q.second >= 0) apply(r2, i2, Q.second);
            }
        }
    }
}

}  // namespace

void sign_copy_rows(int N, std::size_t begin, std::size_t end, bool sign, const double* in_re,
                    const double* in_im, double* out_re, double* out_im) {
    const std::size_t n = static_cast<std::size_t>(N);
    for (std::size_t i = begin; i < end; ++i) {
        const std::size_t row = i * n;
        if (!sign) {
            for (std::size_t j = 0; j < n; ++j) {
                out_re[row + j] = in_re[row + j];
                out_im[row + j] = in_im ? in_im[row + j] : 0.0;
            }
            continue;
        }
        double s = checkerboard_sign(N, static_cast<int>(i), 0);
        for (std::size_t j = 0; j < n; ++j) {
            out_re[row + j] = in_re[row + j] * s;
            out_im[row + j] = in_im ? in_im[row + j] * s : 0.0;
            s = -s;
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

Message spectral_transfer(double* re, double* im, int N, double size, double lambda, double z,
                          double gain) {
    const double h = std::fabs(z) * lambda * 0.5;
    const bool forward = z >= 0;
    const std::size_t n = static_cast<std::size_t>(N);
    if (N % 2 != 0) {
        return pass_rows(n, n, [&](std::size_t b, std::size_t e) {
            transfer_odd(re, im, N, b, e, size, h, forward, gain);
        });
    }
    // each pair of mirrored rows is two rows of work
    return pass_rows(static_cast<std::size_t>(mirror_count(N)), 2 * n,
                     [&](std::size_t b, std::size_t e) {
                         transfer_even(re, im, N, b, e, size, h, forward, gain);
                     });
}

Message spectral_propagate(int N, double size, double lambda, double z, const double* in_re,
                           const double* in_im, double* wre, double* wim, TransferAudit* audit) {
    if (Message m = sign_copy(N, true, in_re, in_im, wre, wim)) return m;
    const int dims[2] = {N, N};
    const int sign = z >= 0 ? 1 : -1;
    if (fftn(2, dims, wre, wim, sign, 0) != 0) return interrupted_or(kFftFailedMsg);
    if (audit) {
        double power = -1;
        audit->undersampled =
            transfer_undersampled_fraction(SampledGrid{N, size, wre, wim}, lambda, z, &power);
        const double n = static_cast<double>(N);
        audit->input_power = power >= 0 ? power / (n * n) : -1;
    }
    const double n = static_cast<double>(N);
    if (Message m = spectral_transfer(wre, wim, N, size, lambda, z, 1.0 / (n * n))) return m;
    if (fftn(2, dims, wre, wim, -sign, 0) != 0) return interrupted_or(kFftFailedMsg);
    return nullptr;
}

namespace {

// Rows [begin, end) of spectral_finish. A division by 1 changes no value, so RVForvard's pass
// (divisor 1) leaves it out.
template <bool kDivide>
void finish_rows(int N, std::size_t begin, std::size_t end, double cp, double sp, double divisor,
                 bool mirror, const double* wre, const double* wim, double* out_re,
                 double* out_im) {
    const std::size_t n = static_cast<std::size_t>(N);
    // Index mirrored about the centre sample c = N div 2; for even N the edge index 0 (at -N/2,
    // whose partner +N/2 is its own periodic image) stays where it is.
    const int c2 = 2 * (N / 2);
    auto mirrored = [N, c2](int i) { return c2 - i == N ? 0 : c2 - i; };
    for (std::size_t row = begin; row < end; ++row) {
        const int i = static_cast<int>(row);
        double s = checkerboard_sign(N, i, 0);
        const std::size_t dst_row = static_cast<std::size_t>(mirror ? mirrored(i) : i) * n;
        std::size_t k = row * n;
        for (int j = 0; j < N; ++j, ++k) {
            const std::size_t dst = dst_row + static_cast<std::size_t>(mirror ? mirrored(j) : j);
            const double r = wre[k] * s, m = wim[k] * s;
            if (kDivide) {
                out_re[dst] = (r * cp - m * sp) / divisor;
                out_im[dst] = (m * cp + r * sp) / divisor;
            } else {
                out_re[dst] = r * cp - m * sp;
                out_im[dst] = m * cp + r * sp;
            }
            s = -s;
        }
    }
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
        if (divisor == 1.0)
            finish_rows<false>(N, b, e, cp, sp, divisor, mirror, wre, wim, out_re, out_im);
        else
            finish_rows<true>(N, b, e, cp, sp, divisor, mirror, wre, wim, out_re, out_im);
    });
}

}  // namespace rv
