// Copies between rows and a batch block: `rows` rows of length n (row t at t*n*s, element k at
// k*s within it) and a block in which element k of row t sits at k*rows + t, so that the column
// kernels can take the rows as their lanes. The copy back also carries out the permutation of
// the transform: natural element k of a row is read from block position src[k].
//
// Rows of unit stride whose length and number are multiples of four go through 4 x 4 tiles
// transposed in vector registers (with GCC and Clang); everything else, and every other
// compiler, element by element. Copies only: the values are the same bits either way.
#pragma once

#include <cstddef>
#include <cstring>

#include "numerics/fft/kernels.hpp"

namespace rv {
namespace fft {

#if defined(__GNUC__) || defined(__clang__)
#define RV_QUAD_TILES 1

// Four values of T as one vector.
template <class T>
struct Quad;
template <>
struct Quad<double> {
    typedef double type __attribute__((vector_size(32)));
    typedef long long mask __attribute__((vector_size(32)));
};
template <>
struct Quad<float> {
    typedef float type __attribute__((vector_size(16)));
    typedef int mask __attribute__((vector_size(16)));
};

#if defined(__clang__)
#define RV_SHUFFLE4(T, a, b, i0, i1, i2, i3) __builtin_shufflevector(a, b, i0, i1, i2, i3)
#else
#define RV_SHUFFLE4(T, a, b, i0, i1, i2, i3) \
    __builtin_shuffle(a, b, typename Quad<T>::mask{i0, i1, i2, i3})
#endif

// a, b, c, d as the rows of a 4 x 4 matrix, replaced by its columns.
template <class T>
RV_INLINE void transpose4(typename Quad<T>::type& a, typename Quad<T>::type& b,
                          typename Quad<T>::type& c, typename Quad<T>::type& d) {
    const typename Quad<T>::type t0 = RV_SHUFFLE4(T, a, b, 0, 4, 2, 6);
    const typename Quad<T>::type t1 = RV_SHUFFLE4(T, a, b, 1, 5, 3, 7);
    const typename Quad<T>::type t2 = RV_SHUFFLE4(T, c, d, 0, 4, 2, 6);
    const typename Quad<T>::type t3 = RV_SHUFFLE4(T, c, d, 1, 5, 3, 7);
    a = RV_SHUFFLE4(T, t0, t2, 0, 1, 4, 5);
    b = RV_SHUFFLE4(T, t1, t3, 0, 1, 4, 5);
    c = RV_SHUFFLE4(T, t0, t2, 2, 3, 6, 7);
    d = RV_SHUFFLE4(T, t1, t3, 2, 3, 6, 7);
}

// Four values at each of s0 .. s3, written transposed at d, d + dstep, d + 2 dstep, d + 3 dstep.
template <class T>
RV_INLINE void tile4(const T* s0, const T* s1, const T* s2, const T* s3, T* d,
                     std::ptrdiff_t dstep) {
    typename Quad<T>::type a, b, c, e;
    std::memcpy(&a, s0, sizeof a);
    std::memcpy(&b, s1, sizeof b);
    std::memcpy(&c, s2, sizeof c);
    std::memcpy(&e, s3, sizeof e);
    transpose4<T>(a, b, c, e);
    std::memcpy(d, &a, sizeof a);
    std::memcpy(d + dstep, &b, sizeof b);
    std::memcpy(d + 2 * dstep, &c, sizeof c);
    std::memcpy(d + 3 * dstep, &e, sizeof e);
}
#else
#define RV_QUAD_TILES 0
#endif

// Rows into the block.
template <class T>
RV_INLINE void rows_to_batch(const T* R, const T* I, std::size_t n, std::ptrdiff_t s,
                             std::size_t rows, T* __restrict br, T* __restrict bi) {
#if RV_QUAD_TILES
    if (s == 1 && n % 4 == 0 && rows % 4 == 0) {
        const std::ptrdiff_t rn = static_cast<std::ptrdiff_t>(n);
        const std::ptrdiff_t b = static_cast<std::ptrdiff_t>(rows);
        for (std::size_t k = 0; k < n; k += 4)
            for (std::size_t t = 0; t < rows; t += 4) {
                const T* r = R + t * n + k;
                const T* i = I + t * n + k;
                tile4(r, r + rn, r + 2 * rn, r + 3 * rn, br + k * rows + t, b);
                tile4(i, i + rn, i + 2 * rn, i + 3 * rn, bi + k * rows + t, b);
            }
        return;
    }
#endif
    for (std::size_t k = 0; k < n; ++k)
        for (std::size_t t = 0; t < rows; ++t) {
            const std::ptrdiff_t e = static_cast<std::ptrdiff_t>(t * n + k) * s;
            br[k * rows + t] = R[e];
            bi[k * rows + t] = I[e];
        }
}

// The block back into the rows, natural element k from block position src[k].
template <class T>
RV_INLINE void batch_to_rows(const T* __restrict br, const T* __restrict bi, const int* src,
                             std::size_t n, std::ptrdiff_t s, std::size_t rows, T* R, T* I) {
#if RV_QUAD_TILES
    if (s == 1 && n % 4 == 0 && rows % 4 == 0) {
        const std::ptrdiff_t rn = static_cast<std::ptrdiff_t>(n);
        for (std::size_t k = 0; k < n; k += 4) {
            // block rows src[k .. k+3] are not evenly spaced
            const std::size_t f0 = static_cast<std::size_t>(src[k]) * rows;
            const std::size_t f1 = static_cast<std::size_t>(src[k + 1]) * rows;
            const std::size_t f2 = static_cast<std::size_t>(src[k + 2]) * rows;
            const std::size_t f3 = static_cast<std::size_t>(src[k + 3]) * rows;
            for (std::size_t t = 0; t < rows; t += 4) {
                tile4(br + f0 + t, br + f1 + t, br + f2 + t, br + f3 + t, R + t * n + k, rn);
                tile4(bi + f0 + t, bi + f1 + t, bi + f2 + t, bi + f3 + t, I + t * n + k, rn);
            }
        }
        return;
    }
#endif
    for (std::size_t k = 0; k < n; ++k) {
        const std::size_t from = static_cast<std::size_t>(src[k]) * rows;
        for (std::size_t t = 0; t < rows; ++t) {
            const std::ptrdiff_t e = static_cast<std::ptrdiff_t>(t * n + k) * s;
            R[e] = br[from + t];
            I[e] = bi[from + t];
        }
    }
}

}  // namespace fft
}  // namespace rv
