// The convolution propagator shared by RVFresnel and RVLensFresnel.
#pragma once

#include "core/rayvault.hpp"

namespace rv {

// Convolves the N x N samples of `in` with the paraxial kernel of distance z, each kernel value
// integrated exactly over one grid cell of width in.size / (N - 1), by FFT on a zero-padded
// 2N x 2N grid (a linear, not cyclic, convolution), and multiplies by the plane-wave phase
// cos_kz + i sin_kz. Fills the N x N samples of `out` (out.N == in.N); any N >= 2 works, every
// sample is read and written at its own position. Returns false when work memory is short.
bool fresnel_convolve(const Field& in, double z, double sin_kz, double cos_kz, const FieldOut& out);

}  // namespace rv
