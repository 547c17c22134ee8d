// Seeded uniform draws for the random sources, from the platform's process-wide generator.
#pragma once

#include <cstdlib>

namespace rv {

// Draws are scaled by 2^31 - 1, the range of the platform generator; where the generator has
// a narrower range its own maximum is used, so that u still spans [0, 1].
inline constexpr double kRandScale =
    RAND_MAX == 2147483647 ? 2147483647.0 : static_cast<double>(RAND_MAX);

// A negative seed is handed over as the unsigned integer of the same bits.
inline void seed_draws(int seed) { std::srand(static_cast<unsigned>(seed)); }

// One draw, u in [0, 1].
inline double unit_draw() { return static_cast<double>(std::rand()) / kRandScale; }

}  // namespace rv
