// Thin phase elements: the sample loop they share and their computations.
#pragma once

#include <cstddef>

#include "commands/commands.hpp"
#include "core/rayvault.hpp"
#include "numerics/parallel.hpp"
#include "numerics/phase.hpp"

namespace rv {

// Multiplies every sample by exp(i*phi) and writes the carried parameter block. `row(x)` is
// called once per outer index i with x = (i - N/2)*spacing and returns the phase as a function
// of y = (j - N/2)*spacing, so that whatever depends on x alone is formed once per column.
// The columns run on the thread pool in blocks (row and the phase it returns must be safe to
// call from several threads at once); a sample's phase is the same in any block, so the bits
// are the same for every thread count. `stop` is polled between blocks: false, with some
// samples and the block left unwritten, when it asked for a stop.
template <class Row>
bool phase_element_loop(const Field& in, const FieldOut& out, Row row, StopCheck stop = nullptr) {
    const int N = in.N;
    const double spacing = in.size / static_cast<double>(N);
    const bool done = rows_in_parallel(
        N, N,
        [&](std::size_t first, std::size_t last) {
            for (int i = static_cast<int>(first); i < static_cast<int>(last); ++i) {
                const auto phi_at = row(grid_pos(i, N, spacing));
                const std::size_t base = static_cast<std::size_t>(i) * N;
                for (int j = 0; j < N; ++j) {
                    const std::size_t k = base + j;
                    apply_phase(in.real(k), in.imag(k), phi_at(grid_pos(j, N, spacing)),
                                out.real(k), out.imag(k));
                }
            }
        },
        stop);
    if (!done) return false;
    write_params(out, carried_params(in));
    return true;
}

// Thin lens of focal length f centred on (x_shift, y_shift). Fails with kNoSphericalMsg, the
// output left alone, for a field in spherical coordinates.
Message lens(const Field& in, const FieldOut& out, double f, double x_shift, double y_shift);

// Linear phase ramp about the grid centre, tx and ty in radians.
void tilt(const Field& in, const FieldOut& out, double tx, double ty);

// Axicon of top angle phi (radians) and index n1 centred on (x_shift, y_shift). Fails as lens
// does, and with kTotalReflectionMsg (output untouched) when |n1*cos(phi/2)| > 1, where the cone
// reflects totally.
inline constexpr char kTotalReflectionMsg[] =
    "Total internal reflection in the axicon: |n1*cos(phi/2)| exceeds 1.";
Message Axicon(const Field& in, const FieldOut& out, double phi, double n1, double x_shift,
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
