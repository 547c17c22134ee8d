// Apertures, screens and the attenuator: the two sample loops they share and their
// computations.
#pragma once

#include <cstddef>

#include "core/rayvault.hpp"
#include "numerics/parallel.hpp"

namespace rv {

// Both loops place sample (i, j) at dx = (i - N/2)*spacing - x_shift along the outer index and
// dy = (j - N/2)*spacing - y_shift along the inner one, spacing = size/N, so that every element
// sees the same positions at its edge. They run on the thread pool in blocks of whole rows i; a
// sample's arithmetic is the same in any block, so the bits are the same for every thread count.

// Copies every sample and zeroes those for which blocks(dx, dy) holds (real and imaginary
// part alike), then writes the carried parameter block.
template <class Blocks>
void hard_mask_loop(const Field& in, const FieldOut& out, double x_shift, double y_shift,
                    Blocks blocks) {
    const int N = in.N;
    const double spacing = in.size / static_cast<double>(N);
    rows_in_parallel(
        N, N,
        [&](std::size_t first, std::size_t last) {
            for (int i = static_cast<int>(first); i < static_cast<int>(last); ++i) {
                const double dx = grid_pos(i, N, spacing) - x_shift;
                const std::size_t base = static_cast<std::size_t>(i) * N;
                for (int j = 0; j < N; ++j) {
                    const std::size_t k = base + j;
                    const double dy = grid_pos(j, N, spacing) - y_shift;
                    if (blocks(dx, dy))
                        out.set(k, 0.0, 0.0);
                    else
                        out.set(k, in.real(k), in.imag(k));
                }
            }
        },
        nullptr, kCopyChunkSamples);
    write_params(out, carried_params(in));
}

// Multiplies every sample by the real amplitude factor t(r2), r2 = dy^2 + dx^2 the squared
// distance from the element's centre, then writes the carried parameter block.
template <class Transmission>
void transmission_loop(const Field& in, const FieldOut& out, double x_shift, double y_shift,
                       Transmission t) {
    const int N = in.N;
    const double spacing = in.size / static_cast<double>(N);
    rows_in_parallel(
        N, N,
        [&](std::size_t first, std::size_t last) {
            for (int i = static_cast<int>(first); i < static_cast<int>(last); ++i) {
                const double dx = grid_pos(i, N, spacing) - x_shift;
                const double dx2 = dx * dx;
                const std::size_t base = static_cast<std::size_t>(i) * N;
                for (int j = 0; j < N; ++j) {
                    const std::size_t k = base + j;
                    const double dy = grid_pos(j, N, spacing) - y_shift;
                    const double f = t(dy * dy + dx2);
                    out.set(k, in.real(k) * f, in.imag(k) * f);
                }
            }
        },
        nullptr);
    write_params(out, carried_params(in));
}

// ---- hard-edged masks ----------------------------------------------------------------------
// Passes the closed disc of radius |R| about (x_shift, y_shift).
void circ_aperture(const Field& in, const FieldOut& out, double R, double x_shift, double y_shift);
// Blocks the same closed disc.
void circ_screen(const Field& in, const FieldOut& out, double R, double x_shift, double y_shift);
// Passes the closed w x h rectangle about (x_shift, y_shift), turned by Phi degrees from +x
// toward -y.
void rect_ap(const Field& in, const FieldOut& out, double w, double h, double x_shift,
             double y_shift, double Phi);
// Blocks the open rectangle of rect_ap: a sample on its edge passes both.
void RectScreen(const Field& in, const FieldOut& out, double w, double h, double x_shift,
                double y_shift, double Phi);
// The rectangle of both: `screen` selects which side is blocked.
void rect_mask(const Field& in, const FieldOut& out, double w, double h, double x_shift,
               double y_shift, double Phi, bool screen);

// ---- smooth apertures and screens (w: 1/e intensity width) ---------------------------------
void gauss_aperture(const Field& in, const FieldOut& out, double w, double x_shift, double y_shift,
                    double R);
void gauss_screen(const Field& in, const FieldOut& out, double w, double x_shift, double y_shift,
                  double T);
void super_gauss_aperture(const Field& in, const FieldOut& out, double w, double n, double x_shift,
                          double y_shift, double R);
void super_gauss_screen(const Field& in, const FieldOut& out, double w, double n, double x_shift,
                        double y_shift, double T);
void int_attenuator(const Field& in, const FieldOut& out, double R);

}  // namespace rv
