// The checkerboard sign that centres the spectrum of an N x N grid around the FFT.
//
// Sample (i, j) at storage position k = i*N + j carries (-1)^(k + i): a sign that flips after
// every sample in storage order, times one that flips at every new outer index i. For even N
// this is (-1)^(i + j), which moves the zero frequency to index (N/2, N/2) of the transform;
// for odd N it is (-1)^j.
#pragma once

#include <cstddef>

namespace rv {

// (-1)^(k + i) for sample (i, j) of an N x N grid.
inline double checkerboard_sign(int N, int i, int j) {
    const unsigned parity =
        (static_cast<unsigned>(i) * (static_cast<unsigned>(N) + 1u) + static_cast<unsigned>(j)) &
        1u;
    return parity ? -1.0 : 1.0;
}

// out = in * sign for every sample; in_im may be null (imaginary parts 0). out may equal in.
inline void checkerboard_copy(int N, const double* in_re, const double* in_im, double* out_re,
                              double* out_im) {
    std::size_t k = 0;
    for (int i = 0; i < N; ++i) {
        double s = checkerboard_sign(N, i, 0);
        for (int j = 0; j < N; ++j, ++k) {
            out_re[k] = in_re[k] * s;
            out_im[k] = in_im ? in_im[k] * s : 0.0;
            s = -s;
        }
    }
}

// re, im *= sign, in place.
inline void checkerboard_apply(int N, double* re, double* im) {
    checkerboard_copy(N, re, im, re, im);
}

}  // namespace rv
