// Mixed-radix FFT after Singleton: each dimension length is factored into radices, the data
// go through one decimation-in-frequency pass per factor, and a two-stage permutation restores
// natural order (a pair exchange for the square factors, cycles for the square-free rest).
//
// Loop order. All transforms along one dimension run together. Along the first dimension
// (contiguous samples) each transform is processed completely while it sits in cache, with
// the inner loop over the offsets m of a group and the rotation factors read from a table that
// the recurrence filled once for the whole dimension. Along a strided dimension the inner loop
// runs across the earlier dimensions (contiguous in memory, one rotation factor for all lanes),
// the columns are taken in page-wide blocks, and the passes run in pairs over a block, so that
// each sweep does the work of two. Lengths with a prime factor above 5 take a plainer route with
// the rotation recurrence stepped per offset. None of this changes the arithmetic of a pass.
#include "numerics/fft.hpp"

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "core/memory.hpp"

namespace rv {

namespace {

constexpr int kMaxFactors = 11;

// The lanes of a pass never overlap (their distance is at least the lane count), so the loops
// over them carry no dependence; telling the compiler so lets it vectorise the wide kernels.
#if defined(__clang__)
#define RV_LANES _Pragma("clang loop vectorize(assume_safety)")
#elif defined(__GNUC__)
#define RV_LANES _Pragma("GCC ivdep")
#else
#define RV_LANES
#endif

// The pass drivers are built twice on x86-64 Linux, plain and for AVX2, and the loader picks the
// one the processor runs; the kernels are inlined into them. No contraction into fused
// multiply-adds takes place, so both give the same bits.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && defined(__linux__)
#define RV_CLONES __attribute__((target_clones("avx2", "default")))
#define RV_INLINE inline __attribute__((always_inline))
#else
#define RV_CLONES
#define RV_INLINE inline
#endif

// Radix constants, exactly these digits.
constexpr double kSin60 = 0.8660254037844386;
constexpr double kCos72 = 0.3090169943749474;
constexpr double kSin72 = 0.95105651629515353;
constexpr double kCos144 = -0.80901699437494734;
constexpr double kSin144Ratio = 0.61803398874989479;  // sin 144 / sin 72
constexpr double kTwoPi = 6.283185307179586;

// Lanes of a strided dimension taken together. A block of a transform of length n holds
// lanes * n complex values; about 8 MiB of them stay in the last-level cache through all the
// passes. Blocks narrower than 64 doubles (half a kilobyte per row) would touch a new page for
// every few values and thrash the TLB instead.
inline std::size_t lane_block(std::size_t n) {
    constexpr std::size_t kValues = std::size_t{1} << 19;  // 8 MiB of complex doubles
    const std::size_t b = kValues / n;
    return b > 512 ? 512 : (b < 64 ? 64 : b);
}

// ---- engine statics --------------------------------------------------------------------------
void* Tmp0 = nullptr;
void* Tmp1 = nullptr;
void* Tmp2 = nullptr;
void* Tmp3 = nullptr;
std::uint64_t SpaceAlloced = 0;
int* Perm = nullptr;
std::uint64_t MaxPermAlloced = 0;
int factor[kMaxFactors];

struct Names {
    const char* dim_error;
    const char* factor_error;
    const char* memory_error;
};
constexpr Names kDoubleNames{"Error: fftn() - dimension error\n",
                             "Error: fftradix() - exceeded number of factors\n",
                             "Error: fftradix() - insufficient memory.\n"};
constexpr Names kFloatNames{"Error: fftnf() - dimension error\n",
                            "Error: fftradixf() - exceeded number of factors\n",
                            "Error: fftradixf() - insufficient memory.\n"};

void say(const char* msg) { std::fwrite(msg, 1, std::strlen(msg), stderr); }

// Grows one buffer; on failure the old block is released and the pointer becomes null.
void grow(void*& p, std::size_t count, std::size_t elem) {
    void* q = work_realloc(p, count, elem);
    if (q == nullptr) work_free(p);
    p = q;
}

bool grow_buffers(std::size_t M, std::size_t elem) {
    std::size_t bytes = 0;
    if (!checked_mul(M, elem, bytes)) return false;
    if (SpaceAlloced < bytes) {
        SpaceAlloced = bytes;
        grow(Tmp0, M, elem);
        grow(Tmp1, M, elem);
        grow(Tmp2, M, elem);
        grow(Tmp3, M, elem);
    }
    if (MaxPermAlloced < M) {
        void* p = Perm;
        grow(p, M, sizeof(int));
        Perm = static_cast<int*>(p);
        MaxPermAlloced = M;
    }
    return Tmp0 && Tmp1 && Tmp2 && Tmp3 && Perm;
}

// ---- factoring -------------------------------------------------------------------------------
// Writes the whole sequence into f (room for 64, more than any int can need); returns the count
// and the number of square factors.
int factorize(int n, int f[], int& nsquare) {
    int cnt = 0;
    while (n % 16 == 0) {
        f[cnt++] = 4;
        n /= 16;
    }
    for (int j = 3; j <= n / j; j += 2) {
        while (n % (j * j) == 0) {
            f[cnt++] = j;
            n /= j * j;
        }
    }
    if (n <= 4) {
        nsquare = cnt;
        if (n != 1) f[cnt++] = n;
    } else {
        if (n % 4 == 0) {
            f[cnt++] = 2;
            n /= 4;
        }
        nsquare = cnt;
        for (int j = 2; j <= n; j = (j == 2) ? 3 : j + 2) {
            if (n % j == 0) {
                f[cnt++] = j;
                n /= j;
            }
        }
    }
    for (int k = nsquare - 1; k >= 0; --k) f[cnt++] = f[k];
    return cnt;
}

// ---- butterflies -----------------------------------------------------------------------------
// A pass kernel transforms `lanes` groups at once: group t has its p inputs at
// base + t*step + r*dist (r = 0 .. p-1). Rotation factor w^(r m) of output r comes from
// twr/twi[(r-1)*tl + t] when the factor varies with the lane (PerLane), else [(r-1)*tl].

template <class T>
inline void cmul(T& re, T& im, T wr, T wi) {
    const T r = re * wr - im * wi;
    im = re * wi + im * wr;
    re = r;
}

template <class T, bool PerLane, bool Rot, bool Unit>
RV_INLINE void radix2(T* __restrict R, T* __restrict I, std::ptrdiff_t base, std::ptrdiff_t dist,
                      std::size_t lanes, std::ptrdiff_t step, const T* __restrict twr,
                      const T* __restrict twi) {
    T* R0 = R + base;
    T* I0 = I + base;
    T* R1 = R0 + dist;
    T* I1 = I0 + dist;
    RV_LANES
    for (std::size_t t = 0; t < lanes; ++t) {
        const std::ptrdiff_t k =
            Unit ? static_cast<std::ptrdiff_t>(t) : static_cast<std::ptrdiff_t>(t) * step;
        const T ar = R0[k], ai = I0[k], br = R1[k], bi = I1[k];
        R0[k] = ar + br;
        I0[k] = ai + bi;
        T dr = ar - br, di = ai - bi;
        if (Rot) {
            const std::size_t w = PerLane ? t : 0;
            cmul(dr, di, twr[w], twi[w]);
        }
        R1[k] = dr;
        I1[k] = di;
    }
}

template <class T, bool PerLane, bool Rot, bool Unit>
RV_INLINE void radix4(T* __restrict R, T* __restrict I, std::ptrdiff_t base, std::ptrdiff_t dist,
                      std::size_t lanes, std::ptrdiff_t step, const T* __restrict twr,
                      const T* __restrict twi, std::size_t tl, int sigma) {
    T* R0 = R + base;
    T* I0 = I + base;
    T* R1 = R0 + dist;
    T* I1 = I0 + dist;
    T* R2 = R1 + dist;
    T* I2 = I1 + dist;
    T* R3 = R2 + dist;
    T* I3 = I2 + dist;
    const T sg = static_cast<T>(sigma);
    RV_LANES
    for (std::size_t t = 0; t < lanes; ++t) {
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
        R0[k] = s02r + s13r;
        I0[k] = s02i + s13i;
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
        R1[k] = y1r;
        I1[k] = y1i;
        R2[k] = y2r;
        I2[k] = y2i;
        R3[k] = y3r;
        I3[k] = y3i;
    }
}

template <class T, bool PerLane, bool Rot, bool Unit>
RV_INLINE void radix3(T* __restrict R, T* __restrict I, std::ptrdiff_t base, std::ptrdiff_t dist,
                      std::size_t lanes, std::ptrdiff_t step, const T* __restrict twr,
                      const T* __restrict twi, std::size_t tl, int sigma) {
    T* R0 = R + base;
    T* I0 = I + base;
    T* R1 = R0 + dist;
    T* I1 = I0 + dist;
    T* R2 = R1 + dist;
    T* I2 = I1 + dist;
    const T c = static_cast<T>(-0.5);
    const T s = sigma > 0 ? static_cast<T>(kSin60) : -static_cast<T>(kSin60);
    RV_LANES
    for (std::size_t t = 0; t < lanes; ++t) {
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
        R0[k] = x0r + ar;
        I0[k] = x0i + ai;
        if (Rot) {
            const std::size_t w = PerLane ? t : 0;
            cmul(y1r, y1i, twr[w], twi[w]);
            cmul(y2r, y2i, twr[tl + w], twi[tl + w]);
        }
        R1[k] = y1r;
        I1[k] = y1i;
        R2[k] = y2r;
        I2[k] = y2i;
    }
}

template <class T, bool PerLane, bool Rot, bool Unit>
RV_INLINE void radix5(T* __restrict R, T* __restrict I, std::ptrdiff_t base, std::ptrdiff_t dist,
                      std::size_t lanes, std::ptrdiff_t step, const T* __restrict twr,
                      const T* __restrict twi, std::size_t tl, int sigma) {
    T* R0 = R + base;
    T* I0 = I + base;
    T* R1 = R0 + dist;
    T* I1 = I0 + dist;
    T* R2 = R1 + dist;
    T* I2 = I1 + dist;
    T* R3 = R2 + dist;
    T* I3 = I2 + dist;
    T* R4 = R3 + dist;
    T* I4 = I3 + dist;
    const T c1 = static_cast<T>(kCos72);
    const T s1 = sigma > 0 ? static_cast<T>(kSin72) : -static_cast<T>(kSin72);
    const T c2 = static_cast<T>(kCos144);
    const T s2 = static_cast<T>(kSin144Ratio) * s1;
    RV_LANES
    for (std::size_t t = 0; t < lanes; ++t) {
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
        R0[k] = x0r + a1r + a2r;
        I0[k] = x0i + a1i + a2i;
        if (Rot) {
            const std::size_t w = PerLane ? t : 0;
            cmul(y1r, y1i, twr[w], twi[w]);
            cmul(y2r, y2i, twr[tl + w], twi[tl + w]);
            cmul(y3r, y3i, twr[2 * tl + w], twi[2 * tl + w]);
            cmul(y4r, y4i, twr[3 * tl + w], twi[3 * tl + w]);
        }
        R1[k] = y1r;
        I1[k] = y1i;
        R2[k] = y2r;
        I2[k] = y2i;
        R3[k] = y3r;
        I3[k] = y3i;
        R4[k] = y4r;
        I4[k] = y4i;
    }
}

// General odd prime p, one rotation factor for all lanes (w^(r m) at wr/wi[r-1]; null: none).
// The pair sums and differences are staged in sr/si (entries 0 .. h-1 sums, h .. 2h-1
// differences); ctab/stab hold cos and sin of t*2pi/p at entry t-1, entry p-1 = (1, 0).
template <class T>
void radix_odd(T* R, T* I, std::ptrdiff_t base, std::ptrdiff_t dist, std::size_t lanes,
               std::ptrdiff_t step, int p, const T* wr, const T* wi, T* sr, T* si, const T* ctab,
               const T* stab) {
    const int h = (p - 1) / 2;
    for (std::size_t t = 0; t < lanes; ++t) {
        const std::ptrdiff_t k0 = base + static_cast<std::ptrdiff_t>(t) * step;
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
                const T c = ctab[idx - 1], s = stab[idx - 1];
                ar += sr[u - 1] * c;
                ai += si[u - 1] * c;
                br += sr[h + u - 1] * s;
                bi += si[h + u - 1] * s;
            }
            // outputs r and p - r: a +- i*b
            T yr = ar - bi, yi = ai + br;
            T zr = ar + bi, zi = ai - br;
            if (wr) {
                cmul(yr, yi, wr[r - 1], wi[r - 1]);
                cmul(zr, zi, wr[p - r - 1], wi[p - r - 1]);
            }
            R[k0 + r * dist] = yr;
            I[k0 + r * dist] = yi;
            R[k0 + (p - r) * dist] = zr;
            I[k0 + (p - r) * dist] = zi;
        }
    }
}

// ---- rotation factors ------------------------------------------------------------------------
// The recurrence for w = exp(sigma 2 pi i / K): writes w^m for m = 0 .. L-1 and, for r > 1, the
// powers w^(r m) by complex multiplication, entry (r-1)*L + m.
template <class T>
void rotation_table(T* wr, T* wi, int K, int p, int sigma) {
    const std::size_t L = static_cast<std::size_t>(K / p);
    const T theta = static_cast<T>(sigma) * static_cast<T>(kTwoPi) / static_cast<T>(K);
    const T sh = std::sin(theta / 2);
    const T alpha = 2 * sh * sh;
    const T beta = std::sin(theta);
    T c = 1, s = 0;
    for (std::size_t m = 0; m < L; ++m) {
        wr[m] = c;
        wi[m] = s;
        T pr = c, pi = s;
        for (int r = 2; r < p; ++r) {
            cmul(pr, pi, c, s);
            wr[(r - 1) * L + m] = pr;
            wi[(r - 1) * L + m] = pi;
        }
        const T c1 = c - (alpha * c + beta * s);
        const T s1 = (beta * c - alpha * s) + s;
        const T fix = 2 - (c1 * c1 + s1 * s1);
        c = c1 * fix;
        s = s1 * fix;
    }
}

// One dimension of the array, as the passes see it.
struct Dim {
    int n;               // length
    std::ptrdiff_t inc;  // distance of consecutive elements of this dimension (stride included)
    std::size_t lanes;   // number of earlier-dimension elements (inc / s)
    std::ptrdiff_t s;    // element stride
    std::size_t outer;   // number of later-dimension combinations
    int nf, nsquare;     // factor count, square factor count
};

// One butterfly kernel of radix P (2, 3, 4 or 5) over `lanes` groups.
template <class T, int P, bool PerLane, bool Rot, bool Unit>
RV_INLINE void bfly(T* R, T* I, std::ptrdiff_t base, std::ptrdiff_t dist, std::size_t lanes,
                    std::ptrdiff_t step, const T* twr, const T* twi, std::size_t tl, int sigma) {
    if (P == 2)
        radix2<T, PerLane, Rot, Unit>(R, I, base, dist, lanes, step, twr, twi);
    else if (P == 3)
        radix3<T, PerLane, Rot, Unit>(R, I, base, dist, lanes, step, twr, twi, tl, sigma);
    else if (P == 4)
        radix4<T, PerLane, Rot, Unit>(R, I, base, dist, lanes, step, twr, twi, tl, sigma);
    else
        radix5<T, PerLane, Rot, Unit>(R, I, base, dist, lanes, step, twr, twi, tl, sigma);
}

// A whole pass (current length K, radix P) of one contiguous transform starting at `row`:
// the lanes run over the offsets m of a group when groups are long, else over the groups.
template <class T, int P, bool Unit>
RV_INLINE void row_pass(T* R, T* I, std::ptrdiff_t row, std::ptrdiff_t s, std::size_t n,
                        std::size_t K, const T* wr, const T* wi, bool rot, int sigma) {
    const std::size_t L = K / P;
    const std::size_t groups = n / K;
    const std::ptrdiff_t dist = static_cast<std::ptrdiff_t>(L) * s;
    if (L >= groups || L >= 8) {
        for (std::size_t g = 0; g < groups; ++g) {
            const std::ptrdiff_t base = row + static_cast<std::ptrdiff_t>(g * K) * s;
            if (rot)
                bfly<T, P, true, true, Unit>(R, I, base, dist, L, s, wr, wi, L, sigma);
            else
                bfly<T, P, true, false, Unit>(R, I, base, dist, L, s, wr, wi, L, sigma);
        }
        return;
    }
    const std::ptrdiff_t step = static_cast<std::ptrdiff_t>(K) * s;
    for (std::size_t m = 0; m < L; ++m) {
        const std::ptrdiff_t base = row + static_cast<std::ptrdiff_t>(m) * s;
        if (rot && m > 0)
            bfly<T, P, false, true, false>(R, I, base, dist, groups, step, wr + m, wi + m, L,
                                           sigma);
        else
            bfly<T, P, false, false, false>(R, I, base, dist, groups, step, wr, wi, L, sigma);
    }
}

// A whole pass of a block of strided transforms: the lanes run across the earlier dimensions,
// one rotation factor for all of them.
template <class T, int P, bool Unit>
RV_INLINE void strided_pass(T* R, T* I, std::ptrdiff_t col, std::ptrdiff_t inc, std::size_t n,
                            std::size_t K, std::size_t lanes, std::ptrdiff_t s, const T* wr,
                            const T* wi, bool rot, int sigma) {
    const std::size_t L = K / P;
    const std::ptrdiff_t dist = static_cast<std::ptrdiff_t>(L) * inc;
    for (std::size_t g = 0; g < n / K; ++g) {
        for (std::size_t m = 0; m < L; ++m) {
            const std::ptrdiff_t base = col + static_cast<std::ptrdiff_t>(g * K + m) * inc;
            if (rot && m > 0)
                bfly<T, P, false, true, Unit>(R, I, base, dist, lanes, s, wr + m, wi + m, L, sigma);
            else
                bfly<T, P, false, false, Unit>(R, I, base, dist, lanes, s, wr, wi, L, sigma);
        }
    }
}

template <class T, bool Unit>
RV_INLINE void row_pass_any(int p, T* R, T* I, std::ptrdiff_t row, std::ptrdiff_t s, std::size_t n,
                            std::size_t K, const T* wr, const T* wi, bool rot, int sigma) {
    switch (p) {
        case 2:
            row_pass<T, 2, Unit>(R, I, row, s, n, K, wr, wi, rot, sigma);
            break;
        case 3:
            row_pass<T, 3, Unit>(R, I, row, s, n, K, wr, wi, rot, sigma);
            break;
        case 4:
            row_pass<T, 4, Unit>(R, I, row, s, n, K, wr, wi, rot, sigma);
            break;
        default:
            row_pass<T, 5, Unit>(R, I, row, s, n, K, wr, wi, rot, sigma);
            break;
    }
}

template <class T, bool Unit>
RV_INLINE void strided_pass_any(int p, T* R, T* I, std::ptrdiff_t col, std::ptrdiff_t inc,
                                std::size_t n, std::size_t K, std::size_t lanes, std::ptrdiff_t s,
                                const T* wr, const T* wi, bool rot, int sigma) {
    switch (p) {
        case 2:
            strided_pass<T, 2, Unit>(R, I, col, inc, n, K, lanes, s, wr, wi, rot, sigma);
            break;
        case 3:
            strided_pass<T, 3, Unit>(R, I, col, inc, n, K, lanes, s, wr, wi, rot, sigma);
            break;
        case 4:
            strided_pass<T, 4, Unit>(R, I, col, inc, n, K, lanes, s, wr, wi, rot, sigma);
            break;
        default:
            strided_pass<T, 5, Unit>(R, I, col, inc, n, K, lanes, s, wr, wi, rot, sigma);
            break;
    }
}

// One group (offset m of a pass of radix p, L = K/p) of a block of strided transforms.
template <class T, bool Unit>
RV_INLINE void strided_group(int p, T* R, T* I, std::ptrdiff_t base, std::ptrdiff_t dist,
                             std::size_t lanes, std::ptrdiff_t s, const T* wr, const T* wi,
                             std::size_t L, std::size_t m, bool rot, int sigma) {
    const bool r = rot && m > 0;
    const T* a = r ? wr + m : wr;
    const T* b = r ? wi + m : wi;
    switch (p) {
        case 2:
            if (r)
                bfly<T, 2, false, true, Unit>(R, I, base, dist, lanes, s, a, b, L, sigma);
            else
                bfly<T, 2, false, false, Unit>(R, I, base, dist, lanes, s, a, b, L, sigma);
            break;
        case 3:
            if (r)
                bfly<T, 3, false, true, Unit>(R, I, base, dist, lanes, s, a, b, L, sigma);
            else
                bfly<T, 3, false, false, Unit>(R, I, base, dist, lanes, s, a, b, L, sigma);
            break;
        case 4:
            if (r)
                bfly<T, 4, false, true, Unit>(R, I, base, dist, lanes, s, a, b, L, sigma);
            else
                bfly<T, 4, false, false, Unit>(R, I, base, dist, lanes, s, a, b, L, sigma);
            break;
        default:
            if (r)
                bfly<T, 5, false, true, Unit>(R, I, base, dist, lanes, s, a, b, L, sigma);
            else
                bfly<T, 5, false, false, Unit>(R, I, base, dist, lanes, s, a, b, L, sigma);
            break;
    }
}

// Two consecutive passes (radix p1 at length K, then p2 at K/p1) of a block of strided
// transforms in one sweep: the p2 groups of the first pass at offsets m2 + r*K/(p1 p2) produce
// exactly the inputs of the second pass's groups at offset m2 in each of the p1 sub-blocks, so
// both run while those p1*p2 rows are in cache. The arithmetic is that of the two passes.
template <class T, bool Unit>
RV_INLINE void strided_pair(T* R, T* I, std::ptrdiff_t col, std::ptrdiff_t inc, std::size_t n,
                            std::size_t K, int p1, int p2, std::size_t lanes, std::ptrdiff_t s,
                            const T* wr1, const T* wi1, bool rot1, const T* wr2, const T* wi2,
                            bool rot2, int sigma) {
    const std::size_t L1 = K / static_cast<std::size_t>(p1);
    const std::size_t L2 = L1 / static_cast<std::size_t>(p2);
    const std::ptrdiff_t d1 = static_cast<std::ptrdiff_t>(L1) * inc;
    const std::ptrdiff_t d2 = static_cast<std::ptrdiff_t>(L2) * inc;
    for (std::size_t g = 0; g < n / K; ++g) {
        const std::ptrdiff_t top = col + static_cast<std::ptrdiff_t>(g * K) * inc;
        for (std::size_t m2 = 0; m2 < L2; ++m2) {
            for (int r = 0; r < p2; ++r) {
                const std::size_t m = m2 + static_cast<std::size_t>(r) * L2;
                strided_group<T, Unit>(p1, R, I, top + static_cast<std::ptrdiff_t>(m) * inc, d1,
                                       lanes, s, wr1, wi1, L1, m, rot1, sigma);
            }
            for (int r = 0; r < p1; ++r) {
                const std::size_t start = static_cast<std::size_t>(r) * L1 + m2;
                strided_group<T, Unit>(p2, R, I, top + static_cast<std::ptrdiff_t>(start) * inc, d2,
                                       lanes, s, wr2, wi2, L2, m2, rot2, sigma);
            }
        }
    }
}

// For the general driver: one kernel call with a rotation factor common to all lanes.
template <class T, bool Rot>
void pass_broadcast(T* R, T* I, int p, std::ptrdiff_t base, std::ptrdiff_t dist, std::size_t lanes,
                    std::ptrdiff_t step, const T* twr, const T* twi, std::size_t tl, int sigma) {
    switch (p) {
        case 2:
            bfly<T, 2, false, Rot, false>(R, I, base, dist, lanes, step, twr, twi, tl, sigma);
            break;
        case 3:
            bfly<T, 3, false, Rot, false>(R, I, base, dist, lanes, step, twr, twi, tl, sigma);
            break;
        case 4:
            bfly<T, 4, false, Rot, false>(R, I, base, dist, lanes, step, twr, twi, tl, sigma);
            break;
        default:
            bfly<T, 5, false, Rot, false>(R, I, base, dist, lanes, step, twr, twi, tl, sigma);
            break;
    }
}

// ---- permutation, stage 1: the square factors ------------------------------------------------
// After the passes, index k of a transform is (top X, middle y, bottom Z) with
// k = X*Q*S + y*S + Z. A tuple of square-factor digits d_1 .. d_a (d_i < s_i) reads as
// val = sum d_i * s_1 ... s_(i-1) at the bottom and as rev = sum d_i * s_(i+1) ... s_a at the
// top. The element at (rev(D), y, val(E)) belongs at (rev(E), y, val(D)): a swap of pairs.

// rev of the tuple whose val is v, for v = 0 .. S-1, into `rev` (S entries), counted with an
// odometer over the digits. Returns S.
std::size_t square_reversal(const int* f, int nsquare, int* rev) {
    std::size_t wrev[kMaxFactors], S = 1;
    for (int i = nsquare - 1; i >= 0; --i) {
        wrev[i] = S;
        S *= static_cast<std::size_t>(f[i]);
    }
    int digit[kMaxFactors] = {0};
    std::size_t r = 0;
    for (std::size_t v = 0; v < S; ++v) {
        rev[v] = static_cast<int>(r);
        for (int i = 0; i < nsquare; ++i) {
            if (++digit[i] < f[i]) {
                r += wrev[i];
                break;
            }
            digit[i] = 0;
            r -= wrev[i] * static_cast<std::size_t>(f[i] - 1);
        }
    }
    return S;
}

// Swaps element rows of `lanes` values at lane step `step`; k1, k2 are the element positions.
template <class T>
inline void swap_lanes(T* R, T* I, std::ptrdiff_t k1, std::ptrdiff_t k2, std::size_t lanes,
                       std::ptrdiff_t step) {
    for (std::size_t t = 0; t < lanes; ++t) {
        const std::ptrdiff_t o = static_cast<std::ptrdiff_t>(t) * step;
        const T r = R[k1 + o], i = I[k1 + o];
        R[k1 + o] = R[k2 + o];
        I[k1 + o] = I[k2 + o];
        R[k2 + o] = r;
        I[k2 + o] = i;
    }
}

// The square-factor digit reversal of one transform (or a lane block of transforms) starting at
// base, elements `inc` apart; rev from square_reversal, S its length, Q the square-free product.
template <class T>
void permute_square(T* R, T* I, std::ptrdiff_t base, std::ptrdiff_t inc, std::size_t lanes,
                    std::ptrdiff_t step, const int* rev, std::size_t S, std::size_t Q) {
    if (S <= 1) return;
    const std::size_t QS = Q * S;
    for (std::size_t d = 0; d < S; ++d) {
        const std::size_t rd = static_cast<std::size_t>(rev[d]) * QS;
        for (std::size_t e = d + 1; e < S; ++e) {
            const std::size_t p1 = rd + e;
            const std::size_t p2 = static_cast<std::size_t>(rev[e]) * QS + d;
            for (std::size_t y = 0; y < Q; ++y) {
                const std::ptrdiff_t k1 = base + static_cast<std::ptrdiff_t>(p1 + y * S) * inc;
                const std::ptrdiff_t k2 = base + static_cast<std::ptrdiff_t>(p2 + y * S) * inc;
                if (lanes == 1) {
                    const T r = R[k1], i = I[k1];
                    R[k1] = R[k2];
                    I[k1] = I[k2];
                    R[k2] = r;
                    I[k2] = i;
                } else {
                    swap_lanes(R, I, k1, k2, lanes, step);
                }
            }
        }
    }
}

// S and Q of a factor sequence, and the reversal table of its square factors in Perm.
struct SquarePart {
    std::size_t S = 1, Q = 1;
};
SquarePart square_part(const Dim& d, const int* f) {
    SquarePart sp;
    for (int i = d.nsquare; i < d.nf - d.nsquare; ++i) sp.Q *= static_cast<std::size_t>(f[i]);
    sp.S = square_reversal(f, d.nsquare, Perm);
    return sp;
}

// ---- permutation, stage 2: the square-free factors ---------------------------------------------
// The middle digits y (most significant first after the passes) must be read least significant
// first. Perm[B-1] holds the middle position the element of natural middle index B comes from;
// the cycles move blocks of inc*S consecutive values through the staging arrays.
template <class T>
bool permute_squarefree(T* R, T* I, const Dim& d, const int* f, T* sr, T* si,
                        std::size_t capacity) {
    const int a = d.nsquare;
    const int b = d.nf - 2 * a;
    if (b <= 1) return true;
    std::size_t S = 1, Q = 1;
    for (int i = 0; i < a; ++i) S *= static_cast<std::size_t>(f[i]);
    const int* mid = f + a;
    for (int i = 0; i < b; ++i) Q *= static_cast<std::size_t>(mid[i]);
    if (Q - 1 > MaxPermAlloced) return false;
    // source of natural index B: its digits (least significant first in B) read most
    // significant first
    for (std::size_t B = 1; B < Q; ++B) {
        std::size_t rest = B, src = 0;
        for (int i = 0; i < b; ++i) {
            const std::size_t r = static_cast<std::size_t>(mid[i]);
            src = src * r + rest % r;
            rest /= r;
        }
        Perm[B - 1] = static_cast<int>(src);
    }
    const std::size_t run = d.lanes * S;  // consecutive values of one middle position
    const std::ptrdiff_t s = d.s;
    for (std::size_t o = 0; o < d.outer; ++o) {
        for (std::size_t C = 0; C < S; ++C) {
            const std::ptrdiff_t top =
                (static_cast<std::ptrdiff_t>(o) * d.n + static_cast<std::ptrdiff_t>(C * Q * S)) *
                d.inc;
            for (std::size_t r0 = 0; r0 < run; r0 += capacity) {
                const std::size_t len = (run - r0 < capacity) ? run - r0 : capacity;
                auto at = [&](std::size_t B) {
                    return top + static_cast<std::ptrdiff_t>(B * S) * d.inc +
                           static_cast<std::ptrdiff_t>(r0) * s;
                };
                for (std::size_t start = 1; start < Q - 1; ++start) {
                    if (Perm[start - 1] < 0) continue;
                    if (static_cast<std::size_t>(Perm[start - 1]) == start) continue;
                    const std::ptrdiff_t k0 = at(start);
                    for (std::size_t t = 0; t < len; ++t) {
                        sr[t] = R[k0 + static_cast<std::ptrdiff_t>(t) * s];
                        si[t] = I[k0 + static_cast<std::ptrdiff_t>(t) * s];
                    }
                    std::size_t cur = start;
                    for (;;) {
                        const std::size_t src = static_cast<std::size_t>(Perm[cur - 1]);
                        Perm[cur - 1] = -Perm[cur - 1] - 1;
                        const std::ptrdiff_t kd = at(cur);
                        if (src == start) {
                            for (std::size_t t = 0; t < len; ++t) {
                                R[kd + static_cast<std::ptrdiff_t>(t) * s] = sr[t];
                                I[kd + static_cast<std::ptrdiff_t>(t) * s] = si[t];
                            }
                            break;
                        }
                        const std::ptrdiff_t ks = at(src);
                        for (std::size_t t = 0; t < len; ++t) {
                            R[kd + static_cast<std::ptrdiff_t>(t) * s] =
                                R[ks + static_cast<std::ptrdiff_t>(t) * s];
                            I[kd + static_cast<std::ptrdiff_t>(t) * s] =
                                I[ks + static_cast<std::ptrdiff_t>(t) * s];
                        }
                        cur = src;
                    }
                }
                for (std::size_t B = 1; B < Q; ++B)
                    if (Perm[B - 1] < 0) Perm[B - 1] = -Perm[B - 1] - 1;
            }
        }
    }
    return true;
}

// ---- one dimension -----------------------------------------------------------------------------
// Radices 2 to 5 only: every rotation factor of every pass is read from one table (n - 1
// entries in all, since the passes need K - K/p each).
template <class T>
RV_CLONES void dimension_fast(T* R, T* I, const Dim& d, const int* f, int sigma, T* tr, T* ti) {
    const SquarePart sq = square_part(d, f);
    std::size_t off[kMaxFactors];
    {
        std::size_t o = 0;
        int K = d.n;
        for (int i = 0; i < d.nf; ++i) {
            off[i] = o;
            if (i + 1 < d.nf) rotation_table(tr + o, ti + o, K, f[i], sigma);
            o += static_cast<std::size_t>(K - K / f[i]);
            K /= f[i];
        }
    }
    const std::ptrdiff_t s = d.s;
    const std::size_t n = static_cast<std::size_t>(d.n);
    if (d.lanes == 1) {
        // Contiguous transforms, one at a time while it sits in cache.
        for (std::size_t o = 0; o < d.outer; ++o) {
            const std::ptrdiff_t row = static_cast<std::ptrdiff_t>(o * n) * s;
            std::size_t K = n;
            for (int i = 0; i < d.nf; ++i) {
                const bool rot = (i + 1 < d.nf);
                if (s == 1)
                    row_pass_any<T, true>(f[i], R, I, row, 1, n, K, tr + off[i], ti + off[i], rot,
                                          sigma);
                else
                    row_pass_any<T, false>(f[i], R, I, row, s, n, K, tr + off[i], ti + off[i], rot,
                                           sigma);
                K /= static_cast<std::size_t>(f[i]);
            }
            permute_square(R, I, row, s, 1, s, Perm, sq.S, sq.Q);
        }
        return;
    }
    // Strided transforms: lanes across the earlier dimensions, in column blocks.
    for (std::size_t o = 0; o < d.outer; ++o) {
        const std::ptrdiff_t slab = static_cast<std::ptrdiff_t>(o * n) * d.inc;
        const std::size_t block = lane_block(n);
        for (std::size_t a0 = 0; a0 < d.lanes; a0 += block) {
            const std::size_t lanes = (d.lanes - a0 < block) ? d.lanes - a0 : block;
            const std::ptrdiff_t col = slab + static_cast<std::ptrdiff_t>(a0) * s;
            std::size_t K = n;
            int i = 0;
            for (; i + 1 < d.nf; i += 2) {
                // passes in pairs: half the sweeps over a block too large for the cache
                const bool rot2 = (i + 2 < d.nf);
                if (s == 1)
                    strided_pair<T, true>(R, I, col, d.inc, n, K, f[i], f[i + 1], lanes, 1,
                                          tr + off[i], ti + off[i], true, tr + off[i + 1],
                                          ti + off[i + 1], rot2, sigma);
                else
                    strided_pair<T, false>(R, I, col, d.inc, n, K, f[i], f[i + 1], lanes, s,
                                           tr + off[i], ti + off[i], true, tr + off[i + 1],
                                           ti + off[i + 1], rot2, sigma);
                K /= static_cast<std::size_t>(f[i]) * static_cast<std::size_t>(f[i + 1]);
            }
            if (i < d.nf) {
                const bool rot = false;  // the last pass
                if (s == 1)
                    strided_pass_any<T, true>(f[i], R, I, col, d.inc, n, K, lanes, 1, tr + off[i],
                                              ti + off[i], rot, sigma);
                else
                    strided_pass_any<T, false>(f[i], R, I, col, d.inc, n, K, lanes, s, tr + off[i],
                                               ti + off[i], rot, sigma);
            }
            permute_square(R, I, col, d.inc, lanes, s, Perm, sq.S, sq.Q);
        }
    }
}

// Any radix, odd primes above 5 included: pass after pass over the whole dimension, rotation
// factors stepped by the recurrence per offset, odd-prime tables in Tmp2/Tmp3.
template <class T>
void dimension_general(T* R, T* I, const Dim& d, const int* f, int sigma, T* t0, T* t1, T* ctab,
                       T* stab) {
    const SquarePart sq = square_part(d, f);
    const std::ptrdiff_t s = d.s;
    const std::size_t n = static_cast<std::size_t>(d.n);
    int last_odd = 0;
    std::size_t K = n;
    for (int i = 0; i < d.nf; ++i) {
        const int p = f[i];
        const std::size_t L = K / static_cast<std::size_t>(p);
        const bool rot = (i + 1 < d.nf);
        if (p > 5 && p != last_odd) {
            // cos and sin of t 2pi/p by rotation, mirrored for the upper half
            const T c1 = std::cos(static_cast<T>(kTwoPi) / static_cast<T>(p));
            const T s1 =
                static_cast<T>(sigma) * std::sin(static_cast<T>(kTwoPi) / static_cast<T>(p));
            T c = c1, sn = s1;
            for (int t = 1; t <= (p - 1) / 2; ++t) {
                ctab[t - 1] = c;
                stab[t - 1] = sn;
                ctab[p - t - 1] = c;
                stab[p - t - 1] = -sn;
                const T cn = c * c1 - sn * s1;
                sn = c * s1 + sn * c1;
                c = cn;
            }
            ctab[p - 1] = 1;
            stab[p - 1] = 0;
            last_odd = p;
        }
        const T theta = static_cast<T>(sigma) * static_cast<T>(kTwoPi) / static_cast<T>(K);
        const T sh = std::sin(theta / 2);
        const T alpha = 2 * sh * sh;
        const T beta = std::sin(theta);
        T c = 1, sn = 0;
        T wr[4], wi[4];  // powers w^(r m) for p <= 5; odd primes keep theirs in t0/t1
        const std::ptrdiff_t dist = static_cast<std::ptrdiff_t>(L) * d.inc;
        const std::ptrdiff_t step = d.lanes == 1 ? 0 : s;
        const std::size_t lanes = d.lanes;
        for (std::size_t m = 0; m < L; ++m) {
            const bool r_on = rot && m > 0;
            T* pr = (p > 5) ? t0 + (p - 1) : wr;
            T* pim = (p > 5) ? t1 + (p - 1) : wi;
            if (r_on) {
                pr[0] = c;
                pim[0] = sn;
                for (int r = 2; r < p; ++r) {
                    pr[r - 1] = pr[r - 2];
                    pim[r - 1] = pim[r - 2];
                    cmul(pr[r - 1], pim[r - 1], c, sn);
                }
            }
            for (std::size_t o = 0; o < d.outer; ++o) {
                for (std::size_t g = 0; g < n / K; ++g) {
                    const std::ptrdiff_t base =
                        static_cast<std::ptrdiff_t>(o * n + g * K + m) * d.inc;
                    if (p > 5)
                        radix_odd(R, I, base, dist, lanes, step, p, r_on ? pr : nullptr,
                                  r_on ? pim : nullptr, t0, t1, ctab, stab);
                    else if (r_on)
                        pass_broadcast<T, true>(R, I, p, base, dist, lanes, step, pr, pim, 1,
                                                sigma);
                    else
                        pass_broadcast<T, false>(R, I, p, base, dist, lanes, step, pr, pim, 1,
                                                 sigma);
                }
            }
            const T c1 = c - (alpha * c + beta * sn);
            const T s1 = (beta * c - alpha * sn) + sn;
            const T fix = 2 - (c1 * c1 + s1 * s1);
            c = c1 * fix;
            sn = s1 * fix;
        }
        K = L;
    }
    for (std::size_t o = 0; o < d.outer; ++o)
        permute_square(R, I, static_cast<std::ptrdiff_t>(o * n) * d.inc, d.inc, d.lanes,
                       d.lanes == 1 ? 0 : s, Perm, sq.S, sq.Q);
}

template <class T>
int fftn_impl(const Names& names, int ndim, const int dims[], T Re[], T Im[], int sign,
              double scaling) {
    // 1. the dimension list
    int nd = 0;
    const int kMaxDims = 1 << 20;
    if (dims == nullptr || (ndim < 0 && dims[0] != 0)) {
        say(names.dim_error);
        fft_free();
        return -1;
    }
    if (ndim > 0 && dims[0] != 0) {
        nd = ndim;
    } else {
        while (nd < kMaxDims && dims[nd] != 0) ++nd;
    }
    const std::size_t s = static_cast<std::size_t>(sign < 0 ? -static_cast<long long>(sign)
                                                            : static_cast<long long>(sign));
    std::size_t total = 1, span = s == 0 ? 1 : s, M = 1;
    for (int i = 0; i < nd; ++i) {
        if (dims[i] < 1 || !checked_mul(total, static_cast<std::size_t>(dims[i]), total) ||
            !checked_mul(span, static_cast<std::size_t>(dims[i]), span)) {
            say(names.dim_error);
            fft_free();
            return -1;
        }
        if (static_cast<std::size_t>(dims[i]) > M) M = static_cast<std::size_t>(dims[i]);
    }
    const int sigma = sign > 0 ? 1 : -1;

    // 2. each dimension in list order
    std::size_t before = 1;
    for (int i = 0; i < nd; ++i) {
        const int n = dims[i];
        Dim d;
        d.n = n;
        d.s = static_cast<std::ptrdiff_t>(s);
        d.lanes = before;
        d.inc = static_cast<std::ptrdiff_t>(before * s);
        d.outer = total / (before * static_cast<std::size_t>(n));
        before *= static_cast<std::size_t>(n);
        if (n == 1) continue;
        if (!grow_buffers(M, sizeof(T))) {
            say(names.memory_error);
            fft_free();
            return -1;
        }
        int f[64];
        int nsquare = 0;
        const int nf = factorize(n, f, nsquare);
        if (nf > kMaxFactors) {
            say(names.factor_error);
            say(names.memory_error);
            fft_free();
            return -1;
        }
        for (int k = 0; k < nf; ++k) factor[k] = f[k];
        d.nf = nf;
        d.nsquare = nsquare;
        const std::size_t capacity = SpaceAlloced / sizeof(T);
        bool general = false;
        for (int k = 0; k < nf; ++k) {
            if (factor[k] > 5) general = true;
            if (static_cast<std::size_t>(factor[k]) > capacity) {
                say(names.memory_error);
                fft_free();
                return -1;
            }
        }
        T* t0 = static_cast<T*>(Tmp0);
        T* t1 = static_cast<T*>(Tmp1);
        if (general)
            dimension_general(Re, Im, d, factor, sigma, t0, t1, static_cast<T*>(Tmp2),
                              static_cast<T*>(Tmp3));
        else
            dimension_fast(Re, Im, d, factor, sigma, t0, t1);
        if (!permute_squarefree(Re, Im, d, factor, t0, t1, capacity)) {
            say(names.memory_error);
            fft_free();
            return -1;
        }
    }

    // 3. normalisation
    double c = 0;
    if (scaling == 0.0 || scaling == 1.0)
        c = 0;
    else if (scaling > 0)
        c = scaling;
    else if (scaling >= -1.0)
        c = static_cast<double>(total);
    else if (scaling < -1.0)
        c = std::sqrt(static_cast<double>(total));
    if (c != 0) {
        const double inv = 1.0 / c;
        for (std::size_t k = 0; k < total; ++k) {
            Re[k * s] = static_cast<T>(Re[k * s] * inv);
            Im[k * s] = static_cast<T>(Im[k * s] * inv);
        }
    }
    return 0;
}

}  // namespace

int fftn(int ndim, const int dims[], double Re[], double Im[], int sign, double scaling) {
    return fftn_impl<double>(kDoubleNames, ndim, dims, Re, Im, sign, scaling);
}

int fftnf(int ndim, const int dims[], float Re[], float Im[], int sign, double scaling) {
    return fftn_impl<float>(kFloatNames, ndim, dims, Re, Im, sign, scaling);
}

void fft_free() {
    work_free(Tmp0);
    work_free(Tmp1);
    work_free(Tmp2);
    work_free(Tmp3);
    work_free(Perm);
    Tmp0 = Tmp1 = Tmp2 = Tmp3 = nullptr;
    Perm = nullptr;
    SpaceAlloced = 0;
    MaxPermAlloced = 0;
}

FftBuffers fft_buffers() { return FftBuffers{SpaceAlloced, MaxPermAlloced}; }

int fft_factors(int n, int out[], int cap) {
    if (n < 1) return 0;
    int f[64];
    int nsquare = 0;
    const int nf = factorize(n, f, nsquare);
    for (int k = 0; k < nf && k < cap; ++k) out[k] = f[k];
    return nf;
}

}  // namespace rv
