// RVRandomPhase: adds a seeded random phase, uniform in [-max/2, max/2], to every sample.
#include "commands/commands.hpp"
#include "commands/sources/sources.hpp"
#include "numerics/phase.hpp"

RV_ANY_FIELD_LAYOUT;

namespace rv {

namespace {

constexpr char kBanner[] =
    "****************************************************************************************"
    "************\n\n"
    "\tRayvault for Matlab Optical Toolbox\n\n"
    "\tRVRandomPhase substitutes a random phase in the field.\n\n"
    "\tUSAGE:\n"
    "\tFout=RVRandomPhase(seed,max,Fin);\n\n"
    "\twith:\n"
    "\tseed = an arbitrary number to initiate the random number generator\n"
    "\tmax = the maximum value of the phase.\n"
    "\tFin = the input field\n"
    "\tFout = the output field\n\n"
    "****************************************************************************************"
    "************\n\n";

constexpr Command kCmd{kBanner, 3, 1, "expects three input arguments.",
                       "expects one output argument."};

}  // namespace

// Reseeds the generator, then draws once per sample in storage order: phi = (u - 1/2) M.
void RandomPhase(int seed, const Field& in, const FieldOut& out, double max) {
    seed_draws(seed);
    const std::size_t NN = in.samples();
    for (std::size_t k = 0; k < NN; ++k) {
        const double u = unit_draw();
        const double phi = (u + (-0.5)) * max;
        apply_phase(in.real(k), in.imag(k), phi, out.real(k), out.imag(k));
    }
    write_params(out, carried_params(in));
}

Message RVRandomPhase(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    std::array<double, 2> v;
    Field in;
    if (Message m = scalars_then_field(kCmd, nlhs, nrhs, prhs, v, in)) return m;
    int seed = 0;
    if (Message m = read_int(v[0], seed)) return m;
    // The phase range is an integer number of radians: 6.28 acts as 6.
    const double max = static_cast<double>(truncate_int(v[1]));
    FieldOut out;
    if (Message m = create_field(plhs[0], in, out)) return m;
    RandomPhase(seed, in, out, max);
    return nullptr;
}

}  // namespace rv
