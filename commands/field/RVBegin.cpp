// RVBegin: a new uniform field.
#include "commands/commands.hpp"
#include "commands/field/field.hpp"
#include "numerics/parallel.hpp"

// Gives the caller a new N x N field with the same real amplitude at each sample. RVBegin
// validates the arguments and creates the output, then begin_field fills it and writes its
// parameter block. A failed step returns its message at once, so the fill runs only on accepted
// input.
RV_ANY_FIELD_LAYOUT;

namespace rv {

namespace {

constexpr char kBanner[] =
    "*****************************************************\n\n"
    "\tRayvault for Matlab Optical Toolbox\n\n"
    "\tRVBegin Creates a new field F.\n\n"
    "\tUSAGE:\n"
    "\tF = RVBegin(size,lambda,N);\n\n"
    "\twith:\n"
    "\tsize   = grid size\n"
    "\tlambda = wavelength\n"
    "\tN      = grid dimension\n\n"
    "*****************************************************\n\n";

constexpr Command kCmd{kBanner, 3, 1, "rvbegin expects three input arguments",
                       "rvbegin expects one output argument"};

}  // namespace

// Every sample 1 + 0i: a plane wave at normal incidence (the imaginary parts are already 0).
void begin_field(const FieldOut& out, double size, double lambda) {
    const std::size_t N = static_cast<std::size_t>(out.N);
    rows_in_parallel(
        N, N,
        [&](std::size_t first, std::size_t last) {
            // Chunks cover separate index ranges, so they need no locking: with N = 8, rows 2 to 4
            // (end excluded) write samples 16 to 31. Only real parts are written, so the storage
            // must arrive with zero imaginary parts.
            for (std::size_t k = first * N; k < last * N; ++k) out.real(k) = 1.0;
        },
        nullptr, kCopyChunkSamples);
    Params p;
    p.size = size;
    p.lambda = lambda;
    write_params(out, p);
}

Message RVBegin(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    // The counts come first because the lines below index prhs[0] to prhs[2].
    if (Message m = check_counts(kCmd, nlhs, nrhs)) return m;
    if (Message m = check_real_scalars(prhs, 0, 3)) return m;
    const double size = read_scalar(prhs[0]);
    const double lambda = read_scalar(prhs[1]);
    int N = 0;
    if (Message m = read_dimension(read_scalar(prhs[2]), 8,
                                   "Grid dimension must be larger than 8x8 points.", N))
        return m;
    if (N % 2 != 0) return "Grid dimension must be an even number.";
    FieldOut out;
    if (Message m = create_field(plhs[0], N, out)) return m;
    begin_field(out, size, lambda);
    return nullptr;
}

}  // namespace rv
