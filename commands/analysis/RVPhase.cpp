// RVPhase: the phase of every sample in radians.
#include "commands/analysis/analysis.hpp"
#include "commands/commands.hpp"
#include "numerics/parallel.hpp"
#include "numerics/phase.hpp"

RV_ANY_FIELD_LAYOUT;

namespace rv {

namespace {

constexpr char kBanner[] =
    "****************************************************************************************"
    "************\n\n"
    "\tRayvault for Matlab Optical Toolbox\n\n"
    "\tRVPhase calculates the phase of the field.\n\n"
    "\tUSAGE:\n"
    "\tPhase=RVPhase(Fin);\n\n"
    "\twith:\n"
    "\tFin = the input field\n"
    "\tPhase = the output phase\n\n"
    "****************************************************************************************"
    "************\n\n";

constexpr Command kCmd{kBanner, 1, 1, "expects one input argument", "expects one output argument"};

}  // namespace

// The polar angle of each sample, with the x = 0 rule applied to a zero real part; in blocks of
// whole columns on the thread pool.
void sample_phase(const Field& in, double* out) {
    const std::size_t N = static_cast<std::size_t>(in.N);
    rows_in_parallel(
        N, N,
        [&](std::size_t first, std::size_t last) {
            for (std::size_t k = first * N; k < last * N; ++k)
                out[k] = phase(in.imag(k), in.real(k));
        },
        nullptr);
}

Message RVPhase(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    Field in;
    if (Message m = field_only(kCmd, nlhs, nrhs, prhs, in)) return m;
    double* out = nullptr;
    if (Message m = create_real(plhs[0], in.N, in.N, out)) return m;
    sample_phase(in, out);
    return nullptr;
}

}  // namespace rv
