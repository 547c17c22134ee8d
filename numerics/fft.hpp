// The multidimensional mixed-radix FFT engine, in place on split real and imaginary arrays.
//
//   int dims[2] = {N, N};
//   rv::fftn(2, dims, re, im, +1, N);   // forward, every value divided by N
//   rv::fftn(2, dims, re, im, -1, N);   // back: the input again, up to rounding
//
// Element (k_0, ..., k_{d-1}) sits at s * (k_0 + n_0 * (k_1 + n_1 * (...))), the first
// dimension varying fastest; s = |sign| is the element stride (1 for every command).
// The result is X(m) = (1/c) * sum_k x(k) * exp(sigma * 2 pi i * sum_d k_d m_d / n_d),
// sigma the sign of `sign`.
//
// The independent one-dimensional transforms along each dimension run on the thread pool of
// numerics/parallel.hpp; the result is the same to the last bit for every thread count. The
// engine is called from one thread at a time.
//
// Work buffers are statics shared by fftn and fftnf: they grow to the largest dimension seen,
// are reused by later calls and are released only by fft_free, which the engine calls itself
// whenever it fails. Failures write their messages to the standard error stream.
#pragma once

#include <cstddef>
#include <cstdint>

#include "numerics/work_memory.hpp"

namespace rv {

// dims: if ndim != 0 and dims[0] != 0, the first ndim entries; otherwise the list up to its
// first 0 entry. Every dimension must be at least 1.
// scaling: 0 or exactly 1: none; > 0: divide by scaling; in [-1, 0): divide by the element
// count T; below -1: divide by sqrt(T).
// Returns 0 on success, -1 on failure (dimension error, more than 11 factors in a dimension,
// work buffers that cannot be had).
int fftn(int ndim, const int dims[], double Re[], double Im[], int sign, double scaling);

// The same in single precision.
int fftnf(int ndim, const int dims[], float Re[], float Im[], int sign, double scaling);

// Releases the engine's work buffers.
void fft_free();

// What the engine holds between calls (for tests and memory accounting).
struct FftBuffers {
    std::uint64_t space_alloced;     // bytes in each of the four staging/table arrays
    std::uint64_t max_perm_alloced;  // int entries in the permutation array
    std::uint64_t chirp_bytes;       // chirp-z tables and the per-worker scratch, in bytes
};
FftBuffers fft_buffers();

// The factor sequence the engine uses for a dimension of length n: square factors, the
// square-free factors (or one leftover 2, 3 or 4), the square factors reversed. Writes at most
// `cap` entries and returns the full count.
int fft_factors(int n, int out[], int cap);

// The real and imaginary work arrays of a transform, count zeroed doubles each, in one
// allocation. Two separate allocations of a large power-of-two size lie a multiple of the page
// size apart, so that the same element of both falls into the same cache set and the
// processor's store-to-load check mistakes one for the other; here im starts an odd number of
// cache lines past a half page beyond the end of re. Both null when no memory.
struct WorkPair {
    WorkPtr<double> block;
    double* re = nullptr;
    double* im = nullptr;
};
WorkPair work_pair(std::size_t count);

}  // namespace rv
