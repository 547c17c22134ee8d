// RVRandomIntensity: multiplies every sample by a seeded random real factor in [0, 1].
#include "commands/commands.hpp"
#include "commands/sources/sources.hpp"

// Damps each sample by its own random factor, drawn from the process-wide generator. The entry
// point parses the seed and the field, creates the output, then lets RandomIntensity reseed and
// fill it.
RV_ANY_FIELD_LAYOUT;

namespace rv {

namespace {

constexpr char kBanner[] =
    "****************************************************************************************"
    "************\n\n"
    "\tRayvault for Matlab Optical Toolbox\n\n"
    "\tRVRandomIntensity substitutes a random intensity in the field.\n\n"
    "\tUSAGE:\n"
    "\tFout=RVRandomIntensity(seed,Fin);\n\n"
    "\twith:\n"
    "\tseed = an arbitrary number to initiate the random number generator\n"
    "\tFin = the input field\n"
    "\tFout = the output field\n\n"
    "****************************************************************************************"
    "************\n\n";

constexpr Command kCmd{kBanner, 2, 1, "expects two input arguments", "expects one output argument"};

}  // namespace

// Reseeds the generator, then scales sample k by the k-th draw u (the intensity by u^2).
void RandomIntensity(int seed, const Field& in, const FieldOut& out) {
    // Must come before the first draw: it makes the same seed give the same factors again.
    seed_draws(seed);
    const std::size_t NN = in.samples();
    // Draws come from one shared sequence, so this loop has to stay serial and in storage order
    // for sample k to get draw k.
    for (std::size_t k = 0; k < NN; ++k) {
        const double u = unit_draw();
        // One u serves both parts, which keeps the phase; u = 0.5 halves the amplitude and leaves
        // a quarter of the intensity.
        out.set(k, in.real(k) * u, u * in.imag(k));
    }
    write_params(out, carried_params(in));
}

Message RVRandomIntensity(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    std::array<double, 1> v;
    Field in;
    if (Message m = scalars_then_field(kCmd, nlhs, nrhs, prhs, v, in)) return m;
    int seed = 0;
    // Read before the output is created, so a rejected seed returns without touching plhs[0].
    if (Message m = read_int(v[0], seed)) return m;
    FieldOut out;
    if (Message m = create_field(plhs[0], in, out)) return m;
    RandomIntensity(seed, in, out);
    return nullptr;
}

}  // namespace rv
