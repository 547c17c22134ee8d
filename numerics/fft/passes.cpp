// The pass drivers of rows and column blocks.
#include "numerics/fft/passes.hpp"

#include <cstring>

#include "numerics/fft/batch.hpp"
#include "numerics/fft/bluestein.hpp"
#include "numerics/fft/kernels.hpp"
#include "numerics/fft/permute.hpp"

namespace rv {
namespace fft {

namespace {

// The transforms a pass works on: element k of lane t at origin + k*inc + t*step.
template <class T>
struct Block {
    T* R;
    T* I;
    std::ptrdiff_t origin, inc, step;
    std::size_t lanes;  // 1 for a row
    std::size_t n;      // transform length
};

bool small_radix(int p) { return p <= 5; }

// Bytes of the rows that one sweep of several passes over a column block keeps in cache: twice
// a second-level cache of the size common today, which measured best (a block whose rows are
// wide streams well, and fewer sweeps over it matter more than where the rows stay).
constexpr std::size_t kSweepBytes = std::size_t{1} << 20;

// One butterfly kernel of radix P (2, 3, 4 or 5).
template <class T, int P, bool PerLane, bool Rot, bool Unit, bool Scale>
RV_INLINE void bfly(const Group<T>& g, const Twiddles<T>& w, int sigma) {
    if constexpr (P == 2)
        radix2<T, PerLane, Rot, Unit, Scale>(g, w);
    else if constexpr (P == 3)
        radix3<T, PerLane, Rot, Unit, Scale>(g, w, sigma);
    else if constexpr (P == 4)
        radix4<T, PerLane, Rot, Unit, Scale>(g, w, sigma);
    else
        radix5<T, PerLane, Rot, Unit, Scale>(g, w, sigma);
}

// The kernel for what a group needs: its rotation factors, the normalisation of the last pass,
// or neither.
template <class T, int P, bool PerLane, bool Unit>
RV_INLINE void bfly_for(const Group<T>& g, const Twiddles<T>& w, bool rot, int sigma) {
    if (rot)
        bfly<T, P, PerLane, true, Unit, false>(g, w, sigma);
    else if (w.scale != 0)
        bfly<T, P, PerLane, false, Unit, true>(g, w, sigma);
    else
        bfly<T, P, PerLane, false, Unit, false>(g, w, sigma);
}

// A whole pass of radix P over one contiguous transform: the lanes run over the offsets m of a
// group when groups are long, else over the groups.
template <class T, int P, bool Unit>
RV_INLINE void row_pass(const Block<T>& b, const Pass<T>& ps) {
    const std::size_t L = ps.K / P;
    const std::size_t groups = b.n / ps.K;
    const std::ptrdiff_t s = b.inc;
    const std::ptrdiff_t dist = static_cast<std::ptrdiff_t>(L) * s;
    const bool rot = ps.wr != nullptr;
    if (L >= groups || L >= 8) {
        const Twiddles<T> tw{ps.wr, ps.wi, L, ps.scale};
        for (std::size_t g = 0; g < groups; ++g) {
            const Group<T> grp{b.R,  b.I, b.origin + static_cast<std::ptrdiff_t>(g * ps.K) * s,
                               dist, s,   L};
            bfly_for<T, P, true, Unit>(grp, tw, rot, ps.sigma);
        }
        return;
    }
    const std::ptrdiff_t step = static_cast<std::ptrdiff_t>(ps.K) * s;
    for (std::size_t m = 0; m < L; ++m) {
        const Group<T> grp{b.R,  b.I,  b.origin + static_cast<std::ptrdiff_t>(m) * s,
                           dist, step, groups};
        const bool r = rot && m > 0;
        const Twiddles<T> tw{r ? ps.wr + m : ps.wr, r ? ps.wi + m : ps.wi, L, ps.scale};
        bfly_for<T, P, false, false>(grp, tw, r, ps.sigma);
    }
}

// The direct odd-prime pass over one contiguous transform: lanes over the groups.
template <class T>
RV_INLINE void row_odd(const Block<T>& b, const Pass<T>& ps) {
    const std::size_t L = ps.K / static_cast<std::size_t>(ps.p);
    const std::ptrdiff_t s = b.inc;
    for (std::size_t m = 0; m < L; ++m) {
        const Group<T> grp{b.R,
                           b.I,
                           b.origin + static_cast<std::ptrdiff_t>(m) * s,
                           static_cast<std::ptrdiff_t>(L) * s,
                           static_cast<std::ptrdiff_t>(ps.K) * s,
                           b.n / ps.K};
        if (ps.wr != nullptr && m > 0)
            radix_odd<T, true>(grp, Twiddles<T>{ps.wr + m, ps.wi + m, L}, *ps.odd);
        else
            radix_odd<T, false>(grp, Twiddles<T>{ps.wr, ps.wi, L}, *ps.odd);
    }
}

template <class T, bool Unit>
RV_INLINE void row_pass_any(const Block<T>& b, const Pass<T>& ps) {
    switch (ps.p) {
        case 2:
            row_pass<T, 2, Unit>(b, ps);
            break;
        case 3:
            row_pass<T, 3, Unit>(b, ps);
            break;
        case 4:
            row_pass<T, 4, Unit>(b, ps);
            break;
        case 5:
            row_pass<T, 5, Unit>(b, ps);
            break;
        default:
            row_odd(b, ps);
            break;
    }
}

// One group (offset m) of a pass of radix 2 to 5 over a block: one rotation factor for all
// lanes.
template <class T, bool Unit>
RV_INLINE void strided_group(const Block<T>& b, const Pass<T>& ps, std::ptrdiff_t base,
                             std::size_t m) {
    const std::size_t L = ps.K / static_cast<std::size_t>(ps.p);
    const Group<T> grp{b.R, b.I, base, static_cast<std::ptrdiff_t>(L) * b.inc, b.step, b.lanes};
    const bool r = ps.wr != nullptr && m > 0;
    const Twiddles<T> tw{r ? ps.wr + m : ps.wr, r ? ps.wi + m : ps.wi, L, ps.scale};
    switch (ps.p) {
        case 2:
            bfly_for<T, 2, false, Unit>(grp, tw, r, ps.sigma);
            break;
        case 3:
            bfly_for<T, 3, false, Unit>(grp, tw, r, ps.sigma);
            break;
        case 4:
            bfly_for<T, 4, false, Unit>(grp, tw, r, ps.sigma);
            break;
        default:
            bfly_for<T, 5, false, Unit>(grp, tw, r, ps.sigma);
            break;
    }
}

// A whole pass of radix P (2 to 5) over a block, one kernel call per group.
template <class T, int P, bool Unit>
RV_INLINE void small_pass(const Block<T>& b, const Pass<T>& ps) {
    const std::size_t L = ps.K / P;
    const std::ptrdiff_t dist = static_cast<std::ptrdiff_t>(L) * b.inc;
    for (std::size_t g = 0; g < b.n / ps.K; ++g) {
        for (std::size_t m = 0; m < L; ++m) {
            const std::ptrdiff_t base =
                b.origin + static_cast<std::ptrdiff_t>(g * ps.K + m) * b.inc;
            const Group<T> grp{b.R, b.I, base, dist, b.step, b.lanes};
            const bool r = ps.wr != nullptr && m > 0;
            const Twiddles<T> tw{r ? ps.wr + m : ps.wr, r ? ps.wi + m : ps.wi, L, ps.scale};
            bfly_for<T, P, false, Unit>(grp, tw, r, ps.sigma);
        }
    }
}

// A whole pass of any radix over a block.
template <class T, bool Unit>
RV_INLINE void strided_pass(const Block<T>& b, const Pass<T>& ps, const Scratch<T>& scratch) {
    switch (ps.p) {
        case 2:
            small_pass<T, 2, Unit>(b, ps);
            return;
        case 3:
            small_pass<T, 3, Unit>(b, ps);
            return;
        case 4:
            small_pass<T, 4, Unit>(b, ps);
            return;
        case 5:
            small_pass<T, 5, Unit>(b, ps);
            return;
        default:
            break;
    }
    const std::size_t L = ps.K / static_cast<std::size_t>(ps.p);
    const std::ptrdiff_t dist = static_cast<std::ptrdiff_t>(L) * b.inc;
    for (std::size_t g = 0; g < b.n / ps.K; ++g) {
        for (std::size_t m = 0; m < L; ++m) {
            const std::ptrdiff_t base =
                b.origin + static_cast<std::ptrdiff_t>(g * ps.K + m) * b.inc;
            const Group<T> grp{b.R, b.I, base, dist, b.step, b.lanes};
            const bool r = ps.wr != nullptr && m > 0;
            const Twiddles<T> tw{r ? ps.wr + m : nullptr, r ? ps.wi + m : nullptr, L};
            if (ps.chirp != nullptr)
                chirp_pass(grp, tw, *ps.chirp, scratch);
            else if (r)
                radix_odd<T, true>(grp, tw, *ps.odd);
            else
                radix_odd<T, false>(grp, tw, *ps.odd);
        }
    }
}

// Consecutive passes ps[0 .. count-1] of radix 2 to 5 over a block in one sweep. The values a
// pass exchanges lie L apart, and the L of each pass is a multiple of the next one's, so the
// rows of a group of the first pass that are congruent modulo the last pass's L only ever
// exchange values among themselves: all passes run over such a set of rows while it is in
// cache. The arithmetic is that of the passes one after the other.
template <class T, bool Unit>
RV_INLINE void strided_chunk(const Block<T>& b, const Pass<T>* ps, int count) {
    const std::size_t top_len = ps[0].K;
    const std::size_t last_L = ps[count - 1].K / static_cast<std::size_t>(ps[count - 1].p);
    for (std::size_t g = 0; g < b.n / top_len; ++g) {
        const std::ptrdiff_t top = b.origin + static_cast<std::ptrdiff_t>(g * top_len) * b.inc;
        for (std::size_t mj = 0; mj < last_L; ++mj) {
            for (int k = 0; k < count; ++k) {
                const Pass<T>& pk = ps[k];
                const std::size_t L = pk.K / static_cast<std::size_t>(pk.p);
                for (std::size_t blk = 0; blk < top_len; blk += pk.K) {
                    for (std::size_t m = mj; m < L; m += last_L)
                        strided_group<T, Unit>(
                            b, pk, top + static_cast<std::ptrdiff_t>(blk + m) * b.inc, m);
                }
            }
        }
    }
}

template <class T>
RV_INLINE void scale_block(const Block<T>& b, double scale) {
    if (scale == 0) return;
    for (std::size_t k = 0; k < b.n; ++k) {
        const std::ptrdiff_t row = b.origin + static_cast<std::ptrdiff_t>(k) * b.inc;
        for (std::size_t t = 0; t < b.lanes; ++t) {
            const std::ptrdiff_t e = row + static_cast<std::ptrdiff_t>(t) * b.step;
            b.R[e] = static_cast<T>(b.R[e] * scale);
            b.I[e] = static_cast<T>(b.I[e] * scale);
        }
    }
}

template <class T>
RV_INLINE void permute(const Plan<T>& plan, const Block<T>& b) {
    permute_square(b.R, b.I, b.origin, b.inc, b.lanes, b.step, plan.rev, plan.S, plan.Q);
    permute_squarefree(b.R, b.I, b.origin, b.inc, b.lanes, b.step, plan.cycles, plan.S, plan.Q);
}

// Batched rows (kBatchRows, passes.hpp): a row is one lane of the block; a lane's arithmetic is
// that of the row path and does not depend on the number of lanes, so the results are the same
// for every split of the rows.

// Batches for a dimension with `rows` rows of length n (a lone row has no others to share the
// vector lanes with: it keeps the row path).
inline bool batched(std::size_t n, std::size_t rows) { return rows > 1 && n <= kMaxBatchLength; }

// All passes over a batch block, one after the other (the block stays in cache throughout).
template <class T>
RV_INLINE void batch_passes(const Plan<T>& plan, const Block<T>& b, const Scratch<T>& scratch) {
    for (int i = 0; i < plan.nf; ++i) strided_pass<T, true>(b, plan.pass[i], scratch);
}

// Where natural element k of a transform lies after the passes: the permutation stages carried
// out on the positions themselves.
template <class T>
RV_INLINE void natural_sources(const Plan<T>& plan, std::size_t n, int* src, int* spare) {
    for (std::size_t k = 0; k < n; ++k) src[k] = spare[k] = static_cast<int>(k);
    permute_square(src, spare, 0, 1, 1, 1, plan.rev, plan.S, plan.Q);
    permute_squarefree(src, spare, 0, 1, 1, 1, plan.cycles, plan.S, plan.Q);
}

// Rows first .. first+count-1 in batches.
template <class T>
RV_INLINE void batched_rows(const Plan<T>& plan, const Dim& d, T* R, T* I, std::size_t first,
                            std::size_t count, const Scratch<T>& scratch) {
    const std::size_t n = static_cast<std::size_t>(d.n);
    alignas(64) T br[kBatchValues];
    alignas(64) T bi[kBatchValues];
    int src[kMaxBatchLength], spare[kMaxBatchLength];
    natural_sources(plan, n, src, spare);
    for (std::size_t o0 = first; o0 < first + count; o0 += kBatchRows) {
        const std::size_t rows = first + count - o0 < kBatchRows ? first + count - o0 : kBatchRows;
        const std::ptrdiff_t origin = static_cast<std::ptrdiff_t>(o0 * n) * d.s;
        rows_to_batch(R + origin, I + origin, n, d.s, rows, br, bi);
        const Block<T> b{br, bi, 0, static_cast<std::ptrdiff_t>(rows), 1, rows, n};
        if (rows == kBatchRows) {
            // the same with the lane count a constant, which the compiler unrolls
            batch_passes(plan, Block<T>{br, bi, 0, kBatchRows, 1, kBatchRows, n}, scratch);
        } else {
            batch_passes(plan, b, scratch);
        }
        scale_block(b, plan.scale_after);
        batch_to_rows(br, bi, src, n, d.s, rows, R + origin, I + origin);
    }
}

// Row o of a contiguous dimension. (Helpers rather than lambdas: a lambda inside a cloned
// driver would be compiled once, for the plain target.)
template <class T>
RV_INLINE Block<T> row_of(const Dim& d, T* R, T* I, std::size_t o) {
    const std::size_t n = static_cast<std::size_t>(d.n);
    return Block<T>{R, I, static_cast<std::ptrdiff_t>(o * n) * d.s, d.s, d.s, 1, n};
}

template <class T>
RV_INLINE void row_pass_at(const Block<T>& b, const Pass<T>& ps) {
    if (b.inc == 1)
        row_pass_any<T, true>(b, ps);
    else
        row_pass_any<T, false>(b, ps);
}

// Lanes of a strided block through the worker's gather block, g at a time: each element's g
// lanes copied into one row of the block (element k of lane t at k * g + t), all passes run
// there while the block stays in cache, and the lanes copied back in natural order (natural
// element k from block row src[k]). In place, every pass of a long strided dimension streams the
// whole block from memory, and the real and imaginary arrays of a power-of-two grid lie a
// multiple of the page size apart; the gather reads and writes each value once. A lane's
// arithmetic is that of the in-place path, so the results are the same bits.
template <class T, std::size_t G>
RV_INLINE void gather_lanes(const Plan<T>& plan, const Block<T>& b, std::size_t t0, std::size_t g,
                            const Scratch<T>& scratch) {
    const std::size_t n = b.n;
    T* __restrict gr = scratch.gr;
    T* __restrict gi = scratch.gi;
    const std::ptrdiff_t lane0 = b.origin + static_cast<std::ptrdiff_t>(t0) * b.step;
    const std::size_t w = G > 0 ? G : g;
    for (std::size_t k = 0; k < n; ++k) {
        const std::ptrdiff_t e = lane0 + static_cast<std::ptrdiff_t>(k) * b.inc;
        if (b.step == 1) {
            std::memcpy(gr + k * w, b.R + e, w * sizeof(T));
            std::memcpy(gi + k * w, b.I + e, w * sizeof(T));
        } else {
            for (std::size_t t = 0; t < w; ++t) {
                gr[k * w + t] = b.R[e + static_cast<std::ptrdiff_t>(t) * b.step];
                gi[k * w + t] = b.I[e + static_cast<std::ptrdiff_t>(t) * b.step];
            }
        }
    }
    const Block<T> blk{gr, gi, 0, static_cast<std::ptrdiff_t>(w), 1, w, n};
    batch_passes(plan, blk, scratch);
    scale_block(blk, plan.scale_after);
    for (std::size_t k = 0; k < n; ++k) {
        const std::ptrdiff_t e = lane0 + static_cast<std::ptrdiff_t>(k) * b.inc;
        const std::size_t from = static_cast<std::size_t>(scratch.src[k]) * w;
        if (b.step == 1) {
            std::memcpy(b.R + e, gr + from, w * sizeof(T));
            std::memcpy(b.I + e, gi + from, w * sizeof(T));
        } else {
            for (std::size_t t = 0; t < w; ++t) {
                b.R[e + static_cast<std::ptrdiff_t>(t) * b.step] = gr[from + t];
                b.I[e + static_cast<std::ptrdiff_t>(t) * b.step] = gi[from + t];
            }
        }
    }
}

template <class T>
RV_INLINE void gathered_block(const Plan<T>& plan, const Block<T>& b, const Scratch<T>& scratch) {
    const std::size_t G = scratch.gather;
    for (std::size_t t0 = 0; t0 < b.lanes; t0 += G) {
        const std::size_t g = b.lanes - t0 < G ? b.lanes - t0 : G;
        // the usual widths with the lane count a constant, which the compiler unrolls
        if (g == 8)
            gather_lanes<T, 8>(plan, b, t0, g, scratch);
        else if (g == 16)
            gather_lanes<T, 16>(plan, b, t0, g, scratch);
        else
            gather_lanes<T, 0>(plan, b, t0, g, scratch);
    }
}

}  // namespace

template <class T>
void natural_order(const Plan<T>& plan, int* src, int* spare) {
    natural_sources(plan, static_cast<std::size_t>(plan.n), src, spare);
}

template <class T>
RV_CLONES void transform_rows(const Plan<T>& plan, const Dim& d, T* R, T* I, std::size_t first,
                              std::size_t count, const Scratch<T>& scratch) {
    const std::size_t n = static_cast<std::size_t>(d.n);
    const std::ptrdiff_t s = d.s;
    if (!plan.has_chirp && batched(n, d.outer)) {
        batched_rows(plan, d, R, I, first, count, scratch);
        return;
    }
    if (!plan.has_chirp && scratch.gather == 1) {
        // through the worker's pair, back in natural order
        for (std::size_t o = first; o < first + count; ++o) {
            T* R0 = R + o * n;
            T* I0 = I + o * n;
            std::memcpy(scratch.gr, R0, n * sizeof(T));
            std::memcpy(scratch.gi, I0, n * sizeof(T));
            const Block<T> b{scratch.gr, scratch.gi, 0, 1, 1, 1, n};
            for (int i = 0; i < plan.nf; ++i) row_pass_any<T, true>(b, plan.pass[i]);
            scale_block(b, plan.scale_after);
            const T* __restrict gr = scratch.gr;
            const T* __restrict gi = scratch.gi;
            const int* src = scratch.src;
            // one array after the other: two store streams a page apart slow each other down
            for (std::size_t k = 0; k < n; ++k) R0[k] = gr[src[k]];
            for (std::size_t k = 0; k < n; ++k) I0[k] = gi[src[k]];
        }
        return;
    }
    if (!plan.has_chirp) {
        for (std::size_t o = first; o < first + count; ++o) {
            const Block<T> b = row_of(d, R, I, o);
            for (int i = 0; i < plan.nf; ++i) row_pass_at(b, plan.pass[i]);
            permute(plan, b);
            scale_block(b, plan.scale_after);
        }
        return;
    }
    // The chirp-z passes take one group from each of kChirpLanes rows at once.
    for (std::size_t o0 = first; o0 < first + count; o0 += kChirpLanes) {
        const std::size_t rows =
            first + count - o0 < kChirpLanes ? first + count - o0 : kChirpLanes;
        for (int i = 0; i < plan.nf; ++i) {
            const Pass<T>& ps = plan.pass[i];
            if (ps.chirp == nullptr) {
                for (std::size_t o = o0; o < o0 + rows; ++o) row_pass_at(row_of(d, R, I, o), ps);
                continue;
            }
            const std::size_t L = ps.K / static_cast<std::size_t>(ps.p);
            for (std::size_t g = 0; g < n / ps.K; ++g) {
                for (std::size_t m = 0; m < L; ++m) {
                    const Group<T> grp{R,
                                       I,
                                       static_cast<std::ptrdiff_t>(o0 * n + g * ps.K + m) * s,
                                       static_cast<std::ptrdiff_t>(L) * s,
                                       static_cast<std::ptrdiff_t>(n) * s,
                                       rows};
                    const bool r = ps.wr != nullptr && m > 0;
                    const Twiddles<T> tw{r ? ps.wr + m : nullptr, r ? ps.wi + m : nullptr, L};
                    chirp_pass(grp, tw, *ps.chirp, scratch);
                }
            }
        }
        for (std::size_t o = o0; o < o0 + rows; ++o) {
            permute(plan, row_of(d, R, I, o));
            scale_block(row_of(d, R, I, o), plan.scale_after);
        }
    }
}

template <class T>
RV_CLONES void transform_block(const Plan<T>& plan, const Dim& d, T* R, T* I, std::size_t outer,
                               std::size_t first, std::size_t count, const Scratch<T>& scratch) {
    const std::size_t n = static_cast<std::size_t>(d.n);
    const Block<T> b{
        R,
        I,
        static_cast<std::ptrdiff_t>(outer * n) * d.inc + static_cast<std::ptrdiff_t>(first) * d.s,
        d.inc,
        d.s,
        count,
        n};
    if (scratch.gather > 0 && !plan.has_chirp) {
        gathered_block(plan, b, scratch);
        return;
    }
    // as many consecutive passes of radix 2 to 5 per sweep as keep their rows in cache
    const std::size_t row_bytes = 2 * sizeof(T) * count;
    int i = 0;
    while (i < plan.nf) {
        int j = i + 1;
        if (small_radix(plan.pass[i].p)) {
            std::size_t rows = static_cast<std::size_t>(plan.pass[i].p);
            while (j < plan.nf && small_radix(plan.pass[j].p) &&
                   rows * static_cast<std::size_t>(plan.pass[j].p) * row_bytes <= kSweepBytes) {
                rows *= static_cast<std::size_t>(plan.pass[j].p);
                ++j;
            }
        }
        if (j > i + 1) {
            if (d.s == 1)
                strided_chunk<T, true>(b, plan.pass + i, j - i);
            else
                strided_chunk<T, false>(b, plan.pass + i, j - i);
        } else if (d.s == 1) {
            strided_pass<T, true>(b, plan.pass[i], scratch);
        } else {
            strided_pass<T, false>(b, plan.pass[i], scratch);
        }
        i = j;
    }
    permute(plan, b);
    scale_block(b, plan.scale_after);
}

template void natural_order<double>(const Plan<double>&, int*, int*);
template void natural_order<float>(const Plan<float>&, int*, int*);
template void transform_rows<double>(const Plan<double>&, const Dim&, double*, double*, std::size_t,
                                     std::size_t, const Scratch<double>&);
template void transform_rows<float>(const Plan<float>&, const Dim&, float*, float*, std::size_t,
                                    std::size_t, const Scratch<float>&);
template void transform_block<double>(const Plan<double>&, const Dim&, double*, double*,
                                      std::size_t, std::size_t, std::size_t,
                                      const Scratch<double>&);
template void transform_block<float>(const Plan<float>&, const Dim&, float*, float*, std::size_t,
                                     std::size_t, std::size_t, const Scratch<float>&);

}  // namespace fft
}  // namespace rv
