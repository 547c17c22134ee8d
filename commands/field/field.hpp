// Creating a field (RVBegin).
#pragma once

#include "core/rayvault.hpp"

namespace rv {

// Every sample 1 + 0i, a plane wave at normal incidence, and the parameter block of a new field:
// size, lambda, N (out.N), curvature 0, fft_state 0.
void begin_field(const FieldOut& out, double size, double lambda);

}  // namespace rv
