// RVBeamMix: the coherent superposition (sample-by-sample sum) of two fields on one grid.
#include "commands/commands.hpp"
#include "commands/polarization/polarization.hpp"
#include "numerics/parallel.hpp"

// Adds two complex fields sample by sample, so that they interfere. RVBeamMix checks that both
// arguments are fields of the same dimension and size without curvature; beam_mix then fills the
// new output and takes its parameter block from the first field, apart from the wavelength.
RV_ANY_FIELD_LAYOUT;

namespace rv {

namespace {

constexpr char kBanner[] =
    "*****************************************************\n\n"
    "\tRayvault for Matlab Optical Toolbox\n\n"
    "\tRVBeamMix mixes two input fields.\n\n"
    "\tUSAGE:\n"
    "\tFout = RVBeamMix(Fin1,Fin2);\n\n"
    "\twith:\n"
    "\tFin1, Fin2  = input fields\n"
    "\tFout        = output field\n"
    "*****************************************************\n\n";

constexpr Command kCmd{kBanner, 2, 1, "expects two input arguments", "expects one output argument"};

// One message per argument, used for both its type and its shape test, tells the caller which
// field was refused.
constexpr char kField1Msg[] = "Input field 1 is not a Rayvault field.";
constexpr char kField2Msg[] = "Input field 2 is not a Rayvault field.";

}  // namespace

// Fout = Fin1 + Fin2 on Fin1's grid; the wavelength written is the mean of the two.
// In blocks of whole columns on the thread pool.
void beam_mix(const Field& F1, const Field& F2, const FieldOut& out) {
    const std::size_t N = static_cast<std::size_t>(F1.N);
    rows_in_parallel(
        N, N,
        [&](std::size_t first, std::size_t last) {
            // Blocks cover separate index ranges, so no two threads write the same sample: with N
            // = 4, first = 1 and last = 3 give k = 4 to 11.
            for (std::size_t k = first * N; k < last * N; ++k)
                out.set(k, F1.real(k) + F2.real(k), F1.imag(k) + F2.imag(k));
        },
        nullptr, kCopyChunkSamples);
    Params p = carried_params(F1);
    p.lambda = (F1.lambda + F2.lambda) * 0.5;
    write_params(out, p);
}

Message RVBeamMix(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    if (Message m = check_counts(kCmd, nlhs, nrhs)) return m;
    if (Message m = check_field_type(prhs[0], kField1Msg)) return m;
    if (Message m = check_field_type(prhs[1], kField2Msg)) return m;
    Field F1, F2;
    if (Message m = check_field_shape(prhs[0], F1, kField1Msg)) return m;
    if (Message m = check_field_shape(prhs[1], F2, kField2Msg)) return m;
    // beam_mix indexes both fields with F1's N, so unequal dimensions must be refused before it
    // runs.
    if (F1.N != F2.N) return "Unequal grid dimensions.";
    FieldOut out;
    if (Message m = create_field(plhs[0], F1, out)) return m;
    // An exact comparison without tolerance; a NaN size is refused too.
    if (F1.size != F2.size) return "Input field(s) have unequal grid sizes.";
    if (F1.curvature != 0.0 || F2.curvature != 0.0)
        return "Input field(s) have spherical coordinates (use RVConvert first).";
    beam_mix(F1, F2, out);
    return nullptr;
}

}  // namespace rv
