// RVNormal: scales a field to unit beam power and returns the power it divided out.
#include "commands/analysis/analysis.hpp"
#include "commands/commands.hpp"
#include "numerics/parallel.hpp"

RV_ANY_FIELD_LAYOUT;

namespace rv {

namespace {

constexpr char kBanner[] =
    "****************************************************************************************"
    "************\n\n"
    "\tRayvault for Matlab Optical Toolbox\n\n"
    "\tRVNormal normalizes the field.\n\n"
    "\tUSAGE:\n"
    "\t[Fout,NC] = RVNormal(Fin);\n\n"
    "\twith:\n"
    "\tNC = calculated normalization coefficient\n"
    "\tFin = the input field\n"
    "\tFout = the output field\n\n"
    "****************************************************************************************"
    "************\n\n";

constexpr Command kCmd{kBanner, 1, 2, "expects one input argument.\n\n",
                       "expects two output arguments.\n\n"};

}  // namespace

// The integral of |E|^2 over the grid, each term weighted by the cell area (size/N)^2.
double beam_power(const Field& in) {
    const double spacing = in.size / static_cast<double>(in.N);
    const double dA = spacing * spacing;
    const std::size_t NN = in.samples();
    double P = 0.0;
    for (std::size_t k = 0; k < NN; ++k) {
        const double re = in.real(k);
        const double im = in.imag(k);
        P = P + (re * re + im * im) * dA;
    }
    return P;
}

// Fout = Fin / sqrt(P): unit power afterwards. P must not be 0. In blocks of whole columns on
// the thread pool (the power above is one running sum in storage order, so it stays on the
// calling thread).
void normalize_power(const Field& in, double P, const FieldOut& out) {
    const double c = std::sqrt(1.0 / P);
    const std::size_t N = static_cast<std::size_t>(in.N);
    rows_in_parallel(
        N, N,
        [&](std::size_t first, std::size_t last) {
            for (std::size_t k = first * N; k < last * N; ++k)
                out.set(k, in.real(k) * c, in.imag(k) * c);
        },
        nullptr, kCopyChunkSamples);
    write_params(out, carried_params(in));
}

Message RVNormal(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    Field in;
    if (Message m = field_only(kCmd, nlhs, nrhs, prhs, in)) return m;
    FieldOut out;
    if (Message m = create_field(plhs[0], in, out)) return m;
    double* NC = nullptr;
    if (Message m = create_real(plhs[1], 1, 1, NC)) return m;
    const double P = beam_power(in);
    if (P == 0.0) return kZeroPowerMsg;
    normalize_power(in, P, out);
    *NC = P;
    return nullptr;
}

}  // namespace rv
