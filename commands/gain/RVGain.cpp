// RVGain: a thin saturable gain sheet, I -> I exp(g L / (1 + I / Isat)), phase unchanged.
#include "commands/commands.hpp"
#include "commands/gain/gain.hpp"
#include "numerics/parallel.hpp"

RV_ANY_FIELD_LAYOUT;

namespace rv {

namespace {

constexpr char kBanner[] =
    "*****************************************************\n\n"
    "\tRayvault for Matlab Optical Toolbox\n\n"
    "\tRVGain simulates a laser gain sheet.\n\n"
    "\tUSAGE:\n"
    "\tFout = RVGain(Isat,gain,L,Fin);\n\n"
    "\twith:\n"
    "\tIsat = the saturation intensity\n"
    "\tgain = the small signal gain\n"
    "\tL    = gain length\n"
    "\tFin  = input field\n"
    "\tFout = output field\n"
    "*****************************************************\n\n";

constexpr Command kCmd{kBanner, 4, 1, "expects four input argument", "expects one output argument"};

}  // namespace

// Amplifies each sample's intensity through the saturated gain; Isat = 0 switches the gain off.
// The amplitude factor is taken through the intensities: sqrt(Iout / I).
// Each sample on its own, in blocks of whole columns on the thread pool.
void gain_sheet(const Field& in, double Isat, double gL, const FieldOut& out) {
    const std::size_t N = static_cast<std::size_t>(in.N);
    rows_in_parallel(
        N, N,
        [&](std::size_t first, std::size_t last) {
            for (std::size_t k = first * N; k < last * N; ++k) {
                const double re = in.real(k);
                const double im = in.imag(k);
                const double I = re * re + im * im;
                const double Iout = (Isat == 0.0) ? I : std::exp(gL / (I / Isat + 1.0)) * I;
                const double a = (I != 0.0) ? std::sqrt(Iout / I) : 0.0;
                out.set(k, re * a, im * a);
            }
        },
        nullptr);
    write_params(out, carried_params(in));
}

Message RVGain(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    std::array<double, 3> v;
    Field in;
    if (Message m = scalars_then_field(kCmd, nlhs, nrhs, prhs, v, in)) return m;
    const auto [Isat, gain, L] = v;
    FieldOut out;
    if (Message m = create_field(plhs[0], in, out)) return m;
    gain_sheet(in, Isat, gain * L, out);
    return nullptr;
}

}  // namespace rv
