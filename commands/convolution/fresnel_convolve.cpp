// Convolution propagation with cell-integrated Fresnel kernels.
#include <climits>
#include <cmath>

#include "commands/convolution/convolution.hpp"
#include "numerics/fft.hpp"
#include "numerics/fresnel.hpp"
#include "numerics/parallel.hpp"
#include "numerics/sampling.hpp"

namespace rv {

namespace {

// Values a chunk of a pass over the padded grid touches: large enough to pay for a hand-over
// between threads, small enough to share a grid of a few hundred rows. The chunks follow from
// the grid alone, so every thread count computes the same values in the same way.
constexpr std::size_t kChunkValues = std::size_t{1} << 15;
// One Fresnel-integral evaluation costs about as much as this many copied values.
constexpr std::size_t kFresnlCost = 64;
// 2 MiB of doubles, the addresses one page table maps: the pass that maps a fresh block's pages
// gives each chunk whole tables, which the operating system guards with one lock each.
constexpr std::size_t kTouchValues = std::size_t{1} << 18;

// Runs row(r) for r = 0 .. rows-1 in chunks of whole rows of `width` values each, asking for an
// interrupt before the first chunk and between chunks; kInterrupted when one is pending.
template <class Row>
Message for_rows(std::size_t rows, std::size_t width, Row&& row,
                 std::size_t chunk_values = kChunkValues) {
    const std::size_t grain = width >= chunk_values ? 1 : chunk_values / width;
    const Outcome r = parallel_for(
        rows, grain, parallel_workers(rows, grain),
        [&](std::size_t begin, std::size_t end, int) {
            for (std::size_t k = begin; k < end; ++k) row(k);
            return true;
        },
        interrupted);
    return r == Outcome::done ? nullptr : kInterrupted;
}

}  // namespace

Message fresnel_convolve(const Field& in, double z, const OutputFactor& factor, const FieldOut& out,
                         double* ghost) {
    const int N = in.N;
    const int M = 2 * N;
    const std::size_t Ns = static_cast<std::size_t>(N);
    const std::size_t Ms = static_cast<std::size_t>(M);
    std::size_t MM = 0;
    // The FFT engine indexes the padded grid with 32-bit ints.
    if (!checked_mul(Ms, Ms, MM) || MM > static_cast<std::size_t>(INT_MAX)) return kNoMemoryMsg;

    // The padded field, and one axis of the kernel with its spectrum; each pair in one block so
    // that the real and the imaginary array never share cache sets element by element.
    WorkPair f = work_pair(MM);
    WorkPair k = work_pair(Ms);
    if (!f.re || !k.re) return kNoMemoryMsg;
    double* const fr = f.re;
    double* const fi = f.im;
    double* const kr = k.re;
    double* const ki = k.im;

    // Sample i stands for the cell of width d = size / N centred on x_i (the grid of the field
    // record). The field that is constant on every cell, propagated over z, has at x_p the value
    //   sum over i, j of E(i, j) K(p - i) K(u - j) with
    //   K(D) = (1 / sqrt(i lambda z)) * integral over [(D - 1/2) d, (D + 1/2) d] of
    //          exp(i pi xi^2 / (lambda z)) d xi = f(D) / sqrt(2 i),
    //   f(D) = F(c (D + 1/2)) - F(c (D - 1/2)), F(x) = C(x) + i S(x), c = d sqrt(2 / (lambda z)).
    // F is odd, so the edges c (m + 1/2), m = 0 .. N-1, give every f(D), D = -(N-1) .. N-1:
    // f(0) = 2 F(c/2), f(D) = F(c (D + 1/2)) - F(c (D - 1/2)) for D > 0, f(-D) = f(D). The
    // two-dimensional kernel is K(D) K(G) = -(i/2) f(D) f(G).
    const double d = in.size / static_cast<double>(N);
    const double c = 2.0 * (std::sqrt(1.0 / ((in.lambda + in.lambda) * z)) * d);
    // The edges go to kr, ki [0, N) first (C and S); the differences then overwrite them from
    // the top down, each edge being read before it is replaced.
    if (Message edges = for_rows(Ns, kFresnlCost, [&](std::size_t m) {
            fresnl(c * (static_cast<double>(m) + 0.5), &ki[m], &kr[m]);
        }))
        return edges;

    // Offset D sits at index D mod 2N of the padded axis; D = +-N, which no pair of samples
    // reaches, stays 0. With the samples at their own indexes 0 .. N-1, every output index
    // p = 0 .. N-1 collects exactly the offsets p - i, i = 0 .. N-1, without wrap-around.
    for (int D = N - 1; D >= 1; --D) {
        const double re = kr[D] - kr[D - 1], im = ki[D] - ki[D - 1];
        kr[D] = kr[M - D] = re;
        ki[D] = ki[M - D] = im;
    }
    kr[0] = 2.0 * kr[0];
    ki[0] = 2.0 * ki[0];

    // Every row of the padded grid is written here, the zeros around the field included: a
    // fresh block's pages are then mapped by one write each, spread over the threads, rather
    // than first read as zero pages and copied on the transform's first write.
    if (Message fill = for_rows(
            Ms, Ms,
            [&](std::size_t a) {
                double* const r = fr + a * Ms;
                double* const m = fi + a * Ms;
                const std::size_t filled = a < Ns ? Ns : 0, q = a * Ns;
                for (std::size_t j = 0; j < filled; ++j) r[j] = in.re[q + j];
                for (std::size_t j = 0; j < filled; ++j) m[j] = in.im ? in.im[q + j] : 0.0;
                for (std::size_t j = filled; j < Ms; ++j) r[j] = m[j] = 0.0;
            },
            kTouchValues))
        return fill;

    // The kernel is separable, so its two-dimensional spectrum is the product of the spectra of
    // its axes: one transform of length 2N instead of one of 2N x 2N. The field's spectrum is
    // divided by 2N, the kernel's by 2N through the constant -(i/2) / (2N): their product,
    // transformed back undivided, is the convolution.
    const int dims[2] = {M, M};
    if (fftn(1, dims, kr, ki, 1, 0) != 0 || fftn(2, dims, fr, fi, 1, M) != 0)
        return interrupted_or(kNoMemoryMsg);
    if (ghost) {
        // The extent of the light is needed only where ghosts can land in the window at all.
        *ghost = 0;
        if (chirp_edge_ratio(N, in.size, in.lambda, z) > 1) {
            const double extent = light_extent(SampledGrid{N, in.size, in.re, in.im});
            *ghost = convolution_ghost_fraction(N, fr, fi, in.size, in.lambda, z, extent);
        }
    }
    const double scale = 0.5 / M;  // -(i/2) / M = -i * scale
    if (Message product = for_rows(Ms, Ms, [&](std::size_t a) {
            // A = -(i/2) / M * k^(a)
            const double Ar = scale * ki[a], Ai = -scale * kr[a];
            const std::size_t row = a * Ms;
            for (std::size_t b = 0; b < Ms; ++b) {
                const double Kr = Ar * kr[b] - Ai * ki[b];
                const double Ki = Ar * ki[b] + Ai * kr[b];
                const std::size_t p = row + b;
                const double xr = fr[p], xi = fi[p];
                fr[p] = xr * Kr - xi * Ki;
                fi[p] = xr * Ki + xi * Kr;
            }
        }))
        return product;
    k.block.reset();
    if (interrupted()) return kInterrupted;
    if (fftn(2, dims, fr, fi, -1, 1) != 0) return interrupted_or(kNoMemoryMsg);

    // The output samples sit at the indexes of the input samples; then the plane-wave phase and
    // the divisor.
    const double cos_kz = factor.cos_kz, sin_kz = factor.sin_kz, w = factor.divisor;
    return for_rows(Ns, Ns, [&](std::size_t r) {
        const std::size_t p = r * Ms, o = r * Ns;
        for (std::size_t t = 0; t < Ns; ++t) {
            const double R = fr[p + t], I = fi[p + t];
            out.re[o + t] = (R * cos_kz - I * sin_kz) / w;
            out.im[o + t] = (I * cos_kz + R * sin_kz) / w;
        }
    });
}

}  // namespace rv
