// The complex product in three levels: C is cut into tiles of kTileRows x kTileCols (the unit
// of work); within a tile and one span of inner indexes, MR rows of A stay in the first-level
// cache while the strips of NR columns of B pass under them from the second level; a micro-tile
// of MR x NR complex sums lives in registers for the whole span. Both factors are first copied
// into packed panels, so that the micro-kernel reads them contiguously whatever their strides.
#include "numerics/cmatmul.hpp"

#include <algorithm>
#include <cstring>

#include "numerics/work_memory.hpp"
// The micro-kernel is inlined into a driver built for AVX2 as well.
#include "numerics/simd.hpp"

namespace rv {

namespace {

// Sixteen accumulators of four lanes: all the vector registers of AVX2 but the few that carry
// the operands.
constexpr std::size_t MR = 2;             // rows of a micro-tile
constexpr std::size_t NR = 8;             // columns of a micro-tile
constexpr std::size_t KC = kCmatmulSpan;  // inner indexes per packed panel
// A tile's part of a panel of B (kTileCols x KC complex values, 256 KiB) stays in the
// second-level cache while the tile's rows pass over it.
constexpr std::size_t kTileRows = 4 * MR;
constexpr std::size_t kTileCols = 16 * NR;

// Below this many complex multiply-adds (a millisecond) a product keeps to the calling thread.
constexpr std::size_t kParallelWork = std::size_t{1} << 20;
constexpr std::size_t kPackStrips = 16;  // strips of B packed per chunk

// Four doubles. With GCC and Clang a vector type (two SSE2 registers in the plain build, one
// AVX register in the other); elsewhere the same operations lane by lane. The helpers are
// always inlined, so no vector crosses a call and the ABI note of the plain build does not apply.
#if defined(__GNUC__)
#pragma GCC diagnostic ignored "-Wpsabi"
typedef double V4 __attribute__((vector_size(32)));
#else
struct V4 {
    double v[4] = {0, 0, 0, 0};
};
inline V4 operator*(const V4& a, const V4& b) {
    return V4{{a.v[0] * b.v[0], a.v[1] * b.v[1], a.v[2] * b.v[2], a.v[3] * b.v[3]}};
}
inline V4 operator+(const V4& a, const V4& b) {
    return V4{{a.v[0] + b.v[0], a.v[1] + b.v[1], a.v[2] + b.v[2], a.v[3] + b.v[3]}};
}
inline V4 operator-(const V4& a, const V4& b) {
    return V4{{a.v[0] - b.v[0], a.v[1] - b.v[1], a.v[2] - b.v[2], a.v[3] - b.v[3]}};
}
inline V4& operator+=(V4& a, const V4& b) { return a = a + b; }
#endif

RV_INLINE V4 load(const double* p) {
    V4 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
RV_INLINE void store(double* p, const V4& v) { std::memcpy(p, &v, sizeof v); }

// Packed layouts, per inner index k of a panel of kc:
//   A, a group of MR rows:    re(row 0) x 4, re(row 1) x 4, im(row 0) x 4, im(row 1) x 4
//   B, a strip of NR columns: re(col 0 .. 7), im(col 0 .. 7)
// A's values come four times over, so that the micro-kernel loads them as vectors: broadcasting
// them there costs more than the loads. Rows and columns beyond the matrix are packed as zeros;
// their sums are never stored.
constexpr std::size_t kGroupStep = 2 * MR * 4;
constexpr std::size_t kGroupScratch = KC * kGroupStep;  // one packed group of A
constexpr std::size_t kStripStep = 2 * NR;

// t = the sums of one micro-tile over a span of kc inner indexes, each from 0: real parts
// (MR x NR, row-major), then imaginary parts.
RV_INLINE void micro_tile(std::size_t kc, const double* __restrict a, const double* __restrict b,
                          double* __restrict t) {
    V4 r00{}, r01{}, r10{}, r11{}, i00{}, i01{}, i10{}, i11{};
    for (std::size_t k = 0; k < kc; ++k, a += kGroupStep, b += kStripStep) {
        const V4 br0 = load(b), br1 = load(b + 4), bi0 = load(b + 8), bi1 = load(b + 12);
        const V4 a0r = load(a), a0i = load(a + 8);
        r00 += a0r * br0 - a0i * bi0;
        r01 += a0r * br1 - a0i * bi1;
        i00 += a0r * bi0 + a0i * br0;
        i01 += a0r * bi1 + a0i * br1;
        const V4 a1r = load(a + 4), a1i = load(a + 12);
        r10 += a1r * br0 - a1i * bi0;
        r11 += a1r * br1 - a1i * bi1;
        i10 += a1r * bi0 + a1i * br0;
        i11 += a1r * bi1 + a1i * br1;
    }
    store(t, r00);
    store(t + 4, r01);
    store(t + 8, r10);
    store(t + 12, r11);
    store(t + 16, i00);
    store(t + 20, i01);
    store(t + 24, i10);
    store(t + 28, i11);
}

// Packs rows [r0, r0 + MR) of A, inner indexes [k0, k0 + kc), as one group.
void pack_a_group(const CMatrixView& A, std::size_t rows, std::size_t r0, std::size_t k0,
                  std::size_t kc, double* __restrict out) {
    for (std::size_t m = 0; m < MR; ++m) {
        double* __restrict dst = out + 4 * m;
        const std::size_t r = r0 + m;
        const double* re = r < rows ? A.re + r * A.row_stride + k0 * A.col_stride : nullptr;
        const double* im = re && A.im ? A.im + r * A.row_stride + k0 * A.col_stride : nullptr;
        for (std::size_t k = 0; k < kc; ++k, dst += kGroupStep) {
            const double vr = re ? re[k * A.col_stride] : 0.0;
            const double vi = im ? im[k * A.col_stride] : 0.0;
            for (std::size_t v = 0; v < 4; ++v) {
                dst[v] = vr;
                dst[4 * MR + v] = vi;
            }
        }
    }
}

// Packs inner indexes [k0, k0 + kc) of B, columns [s * NR, s * NR + NR), as one strip.
void pack_b_strip(const CMatrixView& B, std::size_t cols, std::size_t s, std::size_t k0,
                  std::size_t kc, double* __restrict out) {
    for (std::size_t k = 0; k < kc; ++k, out += kStripStep)
        for (std::size_t n = 0; n < NR; ++n) {
            const std::size_t c = s * NR + n;
            if (c >= cols) {
                out[n] = out[NR + n] = 0.0;
                continue;
            }
            const std::size_t e = (k0 + k) * B.row_stride + c * B.col_stride;
            out[n] = B.re[e];
            out[NR + n] = B.im ? B.im[e] : 0.0;
        }
}

// The packed B: panel after panel (inner spans), each panel strip after strip. Offset of strip s
// of the panel that begins at inner index k0 and is kc indexes long.
inline std::size_t strip_offset(std::size_t strips, std::size_t k0, std::size_t kc, std::size_t s) {
    return (k0 * strips + s * kc) * kStripStep;
}
struct PackedB {
    const double* data;
    std::size_t strips;  // per panel
};

// One tile of C: rows [r0, r1), columns [c0, c1), r0 a multiple of MR, c0 of NR; `ap` holds
// kGroupScratch doubles.
RV_CLONES void tile_add(std::size_t rows, std::size_t inner, const CMatrixView& A,
                        const PackedB& Bp, const CMatrixSpan& C, std::size_t r0, std::size_t r1,
                        std::size_t c0, std::size_t c1, double* ap) {
    alignas(64) double t[2 * MR * NR];
    for (std::size_t k0 = 0; k0 < inner; k0 += KC) {
        const std::size_t kc = std::min(KC, inner - k0);
        for (std::size_t g0 = r0; g0 < r1; g0 += MR) {
            pack_a_group(A, rows, g0, k0, kc, ap);
            const std::size_t mm = std::min(MR, r1 - g0);
            for (std::size_t s = c0 / NR; s * NR < c1; ++s) {
                micro_tile(kc, ap, Bp.data + strip_offset(Bp.strips, k0, kc, s), t);
                const std::size_t nn = std::min(NR, c1 - s * NR);
                for (std::size_t m = 0; m < mm; ++m) {
                    const std::size_t o = (g0 + m) * C.row_stride + s * NR;
                    double* __restrict cr = C.re + o;
                    double* __restrict ci = C.im + o;
                    const double* tr = t + m * NR;
                    const double* ti = tr + MR * NR;
                    for (std::size_t n = 0; n < nn; ++n) {
                        cr[n] += tr[n];
                        ci[n] += ti[n];
                    }
                }
            }
        }
    }
}

}  // namespace

Outcome cmatmul_add(std::size_t rows, std::size_t inner, std::size_t cols, const CMatrixView& A,
                    const CMatrixView& B, const CMatrixSpan& C, StopCheck stop) {
    if (rows == 0 || inner == 0 || cols == 0) return Outcome::done;
    const std::size_t strips = cols / NR + (cols % NR != 0);
    const std::size_t row_tiles = rows / kTileRows + (rows % kTileRows != 0);
    const std::size_t col_tiles = cols / kTileCols + (cols % kTileCols != 0);
    const std::size_t tiles = row_tiles * col_tiles;
    std::size_t nb = 0, work = 0;
    if (!checked_mul(inner, strips, nb) || !checked_mul(nb, kStripStep, nb)) return Outcome::failed;
    // A small product stays on the calling thread: waking helpers would cost more.
    const bool small =
        checked_mul(rows, inner, work) && checked_mul(work, cols, work) && work < kParallelWork;
    const int workers = small ? 1 : parallel_workers(tiles, 1);
    WorkPtr<double> packed_b = work_doubles_mapped(nb);
    WorkPtr<double> packed_a = work_doubles(static_cast<std::size_t>(workers) * kGroupScratch);
    if (!packed_b || !packed_a) return Outcome::failed;

    double* const pb = packed_b.get();
    const Outcome packed = parallel_for(
        strips, kPackStrips, small ? 1 : parallel_workers(strips, kPackStrips),
        [&](std::size_t s0, std::size_t s1, int) {
            for (std::size_t k0 = 0; k0 < inner; k0 += KC) {
                const std::size_t kc = std::min(KC, inner - k0);
                for (std::size_t s = s0; s < s1; ++s)
                    pack_b_strip(B, cols, s, k0, kc, pb + strip_offset(strips, k0, kc, s));
            }
            return true;
        },
        stop);
    if (packed != Outcome::done) return packed;

    const PackedB Bp{pb, strips};
    return parallel_for(
        tiles, 1, workers,
        [&](std::size_t t0, std::size_t t1, int worker) {
            double* ap = packed_a.get() + static_cast<std::size_t>(worker) * kGroupScratch;
            for (std::size_t tile = t0; tile < t1; ++tile) {
                const std::size_t r0 = (tile / col_tiles) * kTileRows;
                const std::size_t c0 = (tile % col_tiles) * kTileCols;
                tile_add(rows, inner, A, Bp, C, r0, std::min(rows, r0 + kTileRows), c0,
                         std::min(cols, c0 + kTileCols), ap);
            }
            return true;
        },
        stop);
}

}  // namespace rv
