// Convolution propagation with cell-integrated Fresnel kernels, shared by RVFresnel and
// RVLensFresnel.
#pragma once

#include "core/rayvault.hpp"

namespace rv {

// The last step of every output sample: a product with the plane-wave phase cos_kz + i sin_kz,
// then a division by `divisor` (1 leaves the sample as it is).
struct OutputFactor {
    double cos_kz = 1, sin_kz = 0, divisor = 1;
};

// Propagates the N x N samples of `in` over the distance z as the field that is constant on
// every grid cell (width in.size / N, centred on the sample, as in the field record): every
// output sample is the exact Fresnel integral of that field at the sample's position. The
// kernel values are the integrals of the paraxial kernel over the cells centred on the offsets
// -(N-1) .. N-1 (Fresnel integrals), and the convolution runs by FFT on a zero-padded 2N x 2N
// grid (linear, not cyclic). Applies `factor` and fills the N x N samples of `out`
// (out.N == in.N); any N >= 1 works, every sample is read and written at its own position. The
// passes over the grid run on the thread pool with the same result for every thread count.
// Asks for an interrupt between its passes and transforms, and between the chunks of a pass.
// Fails with kNoMemoryMsg when work memory is short (the transforms' buffers included) and with
// kInterrupted when an interrupt is pending.
//
// With `ghost` given, the padded spectrum is also read once after its transform (serially, and
// only when the kernel's chirp is undersampled at the window edge) for the share of the power
// that the kernel's aliased orders carry into the window (convolution_ghost_fraction, with the
// extent of the input's light); the arithmetic of the result is the same either way.
Message fresnel_convolve(const Field& in, double z, const OutputFactor& factor, const FieldOut& out,
                         double* ghost = nullptr);

}  // namespace rv
