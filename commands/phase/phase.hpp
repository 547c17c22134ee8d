// Thin phase elements: the sample loop they share and their computations.
#pragma once

#include <cstddef>

#include "core/rayvault.hpp"
#include "numerics/phase.hpp"

namespace rv {

// Multiplies every sample by exp(i*phi) and writes the carried parameter block. `row(x)` is
// called once per outer index i with x = (i - N/2)*spacing and returns the phase as a function
// of y = (j - N/2)*spacing, so that whatever depends on x alone is formed once per column.
template <class Row>
void phase_element_loop(const Field& in, const FieldOut& out, Row row) {
    const int N = in.N;
    const double spacing = in.size / static_cast<double>(N);
    for (int i = 0; i < N; ++i) {
        const auto phi_at = row(grid_pos(i, N, spacing));
        const std::size_t base = static_cast<std::size_t>(i) * N;
        for (int j = 0; j < N; ++j) {
            const std::size_t k = base + j;
            apply_phase(in.real(k), in.imag(k), phi_at(grid_pos(j, N, spacing)), out.real(k),
                        out.imag(k));
        }
    }
    write_params(out, carried_params(in));
}

// Thin lens of focal length f centred on (x_shift, y_shift). Returns 1, leaving the output
// alone, for a field in spherical coordinates; 0 after filling the samples and the block.
int lens(const Field& in, const FieldOut& out, double f, double x_shift, double y_shift);

// Linear phase ramp about the grid centre, tx and ty in radians.
void tilt(const Field& in, const FieldOut& out, double tx, double ty);

// Axicon of top angle phi (radians) and index n1 centred on (x_shift, y_shift). Returns 1 as
// lens does, 2 (output untouched) when |n1*cos(phi/2)| > 1, where the cone reflects totally;
// 0 after filling the samples and the block.
int Axicon(const Field& in, const FieldOut& out, double phi, double n1, double x_shift,
           double y_shift);

// k! as a double, multiplied from k down; sets `negative` (and gives 0) for k < 0.
double factorial(long long k, bool& negative);

// The Zernike polynomial of orders (n, m) at the normalised polar position (rho, theta):
// the unnormalised radial polynomial R_n^|m|, times sin(m*theta) for m > 0 and cos(m*theta)
// otherwise. Sets `negative` when a factorial argument is negative (orders not checked).
double ZernikeRoutine(int n, int m, double rho, double theta, bool& negative);

// Checks the orders, multiplies every sample by exp(i*A*Z(rho, theta)) with rho = r/R and
// writes the block. Returns nullptr or the message that ends the command.
Message Zernike(int n, int m, const Field& in, const FieldOut& out, double R, double A);

}  // namespace rv
