// The transfer step and the transform pair around it.
#include "commands/spectral/spectral.hpp"

#include <cmath>
#include <cstdint>

#include "numerics/checkerboard.hpp"
#include "numerics/fft.hpp"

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

inline Mirror mirror_at(int N, int t) {
    // t = 0 .. count-1, see mirror_count
    const int c = N / 2;
    if (N % 2 == 0) {
        if (t == 0) return {0, -1};
        const int p = c + t - 1;
        return {p, p == c ? -1 : 2 * c - p};
    }
    const int p = c + t;
    return {p, p == c ? -1 : 2 * c - p};
}

inline int mirror_count(int N) { return N % 2 == 0 ? N / 2 + 1 : N - N / 2; }

inline void sin_cos(double x, double& s, double& c) {
#if defined(__GLIBC__)
    ::sincos(x, &s, &c);  // the same values as sin and cos, in one call
#else
    s = std::sin(x);
    c = std::cos(x);
#endif
}

}  // namespace

void spectral_transfer(double* re, double* im, int N, double size, double lambda, double z,
                       double gain) {
    const double h = std::fabs(z) * lambda * 0.5;
    const bool forward = z >= 0;
    const int c = N / 2;
    const int count = mirror_count(N);
    const std::size_t n = static_cast<std::size_t>(N);
    for (int tp = 0; tp < count; ++tp) {
        const Mirror P = mirror_at(N, tp);
        const double wq = static_cast<double>(P.first - c) / size;
        const double a = wq * wq;
        double* r1 = re + static_cast<std::size_t>(P.first) * n;
        double* i1 = im + static_cast<std::size_t>(P.first) * n;
        double* r2 = P.second >= 0 ? re + static_cast<std::size_t>(P.second) * n : nullptr;
        double* i2 = P.second >= 0 ? im + static_cast<std::size_t>(P.second) * n : nullptr;
        for (int tq = 0; tq < count; ++tq) {
            const Mirror Q = mirror_at(N, tq);
            const double vq = static_cast<double>(Q.first - c) / size;
            const double C = (vq * vq + a) * h;
            const double phi = (trunc64(C) - C) * kSpectralTwoPi;
            double sp = 0, cp = 0;
            sin_cos(phi, sp, cp);
            if (!forward) sp = -sp;  // exp(-i phi)
            cp *= gain;
            sp *= gain;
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

int spectral_propagate(int N, double size, double lambda, double z, const double* in_re,
                       const double* in_im, double* wre, double* wim) {
    checkerboard_copy(N, in_re, in_im, wre, wim);
    const int dims[2] = {N, N};
    const int sign = z >= 0 ? 1 : -1;
    if (fftn(2, dims, wre, wim, sign, 0) != 0) return -1;
    const double n = static_cast<double>(N);
    spectral_transfer(wre, wim, N, size, lambda, z, 1.0 / (n * n));
    if (fftn(2, dims, wre, wim, -sign, 0) != 0) return -1;
    return 0;
}

}  // namespace rv
