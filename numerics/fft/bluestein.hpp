// Large prime factors by the chirp-z route (Bluestein): with r q = (r^2 + q^2 - (q - r)^2) / 2,
//
//   y_q = sum_r x_r exp(sigma 2 pi i r q / p) = c_q * sum_r (x_r c_r) conj(c_(q-r)),
//   c_k = exp(sigma pi i k^2 / p),
//
// a convolution, done cyclically over a power-of-two length lb >= 2p - 1 by transforms whose
// cost per element grows with log lb instead of p. The convolution transforms run on a
// worker's scratch: kChirpLanes groups side by side, the lanes contiguous, so that every pass
// works on whole vectors of lanes.
#pragma once

#include "numerics/fft/kernels.hpp"
#include "numerics/fft/plan.hpp"

namespace rv {
namespace fft {

// The p-point transforms of g.lanes groups (inputs at base + t*step + r*dist), each output r
// then multiplied by the rotation factor at w.wr[(r-1)*w.tl] (none when w.wr is null), like
// the direct butterflies.
template <class T>
void chirp_pass(const Group<T>& g, const Twiddles<T>& w, const Chirp<T>& c, const Scratch<T>& s);

}  // namespace fft
}  // namespace rv
