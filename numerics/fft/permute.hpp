// The two permutation stages that bring the results of the passes into natural order.
//
// After the passes, index k of a transform is (top X, middle y, bottom Z) with k = X*Q*S + y*S + Z,
// S the product of the square factors and Q that of the square-free ones. A tuple of
// square-factor digits d_1 .. d_a (d_i < s_i) reads as val = sum d_i * s_1 ... s_(i-1) at the
// bottom and as rev = sum d_i * s_(i+1) ... s_a at the top: the element at (rev(D), y, val(E))
// belongs at (rev(E), y, val(D)), a swap of pairs (stage 1). The middle digits y come most
// significant first and must be read least significant first: a permutation of whole slices
// (fixed X), carried out cycle by cycle with swaps (stage 2).
//
// Both stages read tables built once per dimension and never write them, so any number of
// threads can permute their own rows or column blocks at once.
#pragma once

#include <cstddef>

#include "numerics/fft/kernels.hpp"

namespace rv {
namespace fft {

// rev of the tuple whose val is v, for v = 0 .. S-1, into `rev` (S entries), counted with an
// odometer over the digits. Returns S.
std::size_t square_reversal(const int* f, int nsquare, int* rev);

// The square-free stage for middle digits mid[0 .. b-1] (b >= 2), Q their product: entry B-1
// (B = 1 .. Q-1) names the middle position whose slice belongs at B. The smallest position of
// each cycle keeps its entry as it is; the other positions of a cycle hold -(source + 1), so that
// the cycle leaders can be found without marking anything while the cycles are carried out.
void squarefree_cycles(const int* mid, int b, int* cycles);

// Elements of a row or column block: element k of lane t at base + k*inc + t*step. Both stages
// are inlined into the pass drivers, so that they are built for the same processors.

// Exchanges two rows of `lanes` values that do not overlap.
template <class T>
RV_INLINE void swap_rows(T* __restrict a, T* __restrict b, std::size_t lanes) {
    RV_LANES
    for (std::size_t t = 0; t < lanes; ++t) {
        const T v = a[t];
        a[t] = b[t];
        b[t] = v;
    }
}

// Exchanges elements k1 and k2 of every lane.
template <class T>
RV_INLINE void swap_lanes(T* R, T* I, std::ptrdiff_t k1, std::ptrdiff_t k2, std::size_t lanes,
                          std::ptrdiff_t step) {
    if (lanes == 1) {
        const T r = R[k1], i = I[k1];
        R[k1] = R[k2];
        I[k1] = I[k2];
        R[k2] = r;
        I[k2] = i;
    } else if (step == 1) {
        swap_rows(R + k1, R + k2, lanes);
        swap_rows(I + k1, I + k2, lanes);
    } else {
        for (std::size_t t = 0; t < lanes; ++t) {
            const std::ptrdiff_t o = static_cast<std::ptrdiff_t>(t) * step;
            const T r = R[k1 + o], i = I[k1 + o];
            R[k1 + o] = R[k2 + o];
            I[k1 + o] = I[k2 + o];
            R[k2 + o] = r;
            I[k2 + o] = i;
        }
    }
}

// Stage 1 for one transform (lanes 1) or a block of lanes.
template <class T>
RV_INLINE void permute_square(T* R, T* I, std::ptrdiff_t base, std::ptrdiff_t inc,
                              std::size_t lanes, std::ptrdiff_t step, const int* rev, std::size_t S,
                              std::size_t Q) {
    if (S <= 1) return;
    const std::ptrdiff_t QS = static_cast<std::ptrdiff_t>(Q * S) * inc;  // one top digit step
    const std::ptrdiff_t yS = static_cast<std::ptrdiff_t>(S) * inc;      // one middle step
    for (std::size_t d = 0; d < S; ++d) {
        // (rev d, y, e) <-> (rev e, y, d) for e > d
        const std::ptrdiff_t a0 = base + rev[d] * QS + static_cast<std::ptrdiff_t>(d + 1) * inc;
        const std::ptrdiff_t b0 = base + static_cast<std::ptrdiff_t>(d) * inc;
        for (std::size_t e = d + 1; e < S; ++e) {
            const std::ptrdiff_t k1 = a0 + static_cast<std::ptrdiff_t>(e - d - 1) * inc;
            const std::ptrdiff_t k2 = b0 + rev[e] * QS;
            for (std::size_t y = 0; y < Q; ++y) {
                const std::ptrdiff_t o = static_cast<std::ptrdiff_t>(y) * yS;
                swap_lanes(R, I, k1 + o, k2 + o, lanes, step);
            }
        }
    }
}

// Stage 2 for one transform or a block of lanes; cycles from squarefree_cycles (null: nothing
// to do).
template <class T>
RV_INLINE void permute_squarefree(T* R, T* I, std::ptrdiff_t base, std::ptrdiff_t inc,
                                  std::size_t lanes, std::ptrdiff_t step, const int* cycles,
                                  std::size_t S, std::size_t Q) {
    if (cycles == nullptr) return;
    auto source = [cycles](std::size_t B) {
        const int e = cycles[B - 1];
        return static_cast<std::size_t>(e >= 0 ? e : -e - 1);
    };
    const std::size_t QS = Q * S;
    for (std::size_t X = 0; X < S; ++X) {
        const std::ptrdiff_t top = base + static_cast<std::ptrdiff_t>(X * QS) * inc;
        for (std::size_t lead = 1; lead + 1 < Q; ++lead) {
            const int e = cycles[lead - 1];
            if (e < 0 || static_cast<std::size_t>(e) == lead) continue;  // not a cycle leader
            // new[c_i] = old[c_(i+1)] along the cycle: swapping c_i with c_(i+1) in turn moves
            // the value of the leader to the end of the cycle
            std::size_t cur = lead;
            for (;;) {
                const std::size_t src = source(cur);
                if (src == lead) break;
                for (std::size_t Z = 0; Z < S; ++Z) {
                    const std::ptrdiff_t k1 = top + static_cast<std::ptrdiff_t>(cur * S + Z) * inc;
                    const std::ptrdiff_t k2 = top + static_cast<std::ptrdiff_t>(src * S + Z) * inc;
                    swap_lanes(R, I, k1, k2, lanes, step);
                }
                cur = src;
            }
        }
    }
}

}  // namespace fft
}  // namespace rv
