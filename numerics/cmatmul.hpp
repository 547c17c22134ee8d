// The complex matrix product on split real and imaginary arrays, C += A B, blocked for the
// registers and the caches. Pure arithmetic: no field, no host.
#pragma once

#include <cstddef>

#include "numerics/parallel.hpp"

namespace rv {

// A complex matrix read in place: element (r, c) has its real part at
// re[r * row_stride + c * col_stride] and its imaginary part at the same offset in im. A null im
// stands for imaginary parts 0. A transpose is the same arrays with the strides swapped.
struct CMatrixView {
    const double* re;
    const double* im;
    std::size_t row_stride, col_stride;
};

// A complex matrix written in place, rows contiguous: element (r, c) at r * row_stride + c.
struct CMatrixSpan {
    double* re;
    double* im;
    std::size_t row_stride;
};

// Inner indexes summed apart before their sum joins C (see cmatmul_add).
constexpr std::size_t kCmatmulSpan = 128;

// C (rows x cols) += A (rows x inner) B (inner x cols).
//
// Every element of C gets the same operations in the same order, whatever the blocking: the
// inner range is cut into spans [s, s + kCmatmulSpan); each span's products
//     a b = (a_re b_re - a_im b_im) + i (a_re b_im + a_im b_re)
// are added up from 0 in increasing inner order, and the span sums are added to C in increasing
// order. No fused multiply-adds: the plain and the AVX2 build give the same bits, and so does
// every thread count. A and B must not overlap C.
//
// Tiles of C are the chunks of the thread pool; `stop` is asked between them. Returns
// Outcome::failed when work memory is short and Outcome::stopped on a stop, C then partly
// updated.
Outcome cmatmul_add(std::size_t rows, std::size_t inner, std::size_t cols, const CMatrixView& A,
                    const CMatrixView& B, const CMatrixSpan& C, StopCheck stop = nullptr);

}  // namespace rv
