// RVIntensity: the intensity of every sample, optionally normalised to a peak of 1 or 255.
#include "commands/analysis/analysis.hpp"
#include "commands/commands.hpp"

RV_ANY_FIELD_LAYOUT;

namespace rv {

namespace {

constexpr char kBanner[] =
    "****************************************************************************************"
    "************\n\n"
    "\tRayvault for Matlab Optical Toolbox\n\n"
    "\tRVIntensity calculates the intensity of the field.\n\n"
    "\tUSAGE:\n"
    "\tIntens=RVIntensity(flag,Fin);\n\n"
    "\twith:\n"
    "\tflag   = 0: no normalization\n"
    "\tflag   = 1: normalization to one\n"
    "\tflag   = 2: normalization to 255 for a bitmap picture\n"
    "\tFin    = the input field\n"
    "\tIntens = the calculated intensity of the input field\n\n"
    "****************************************************************************************"
    "************\n\n";

constexpr Command kCmd{kBanner, 2, 1, "expects two input arguments", "expects one output argument"};

constexpr char kFlagMsg[] = " flag must be 0, 1, or 2";

constexpr double kBitmapPeak = 255.0;

}  // namespace

// |E|^2 per sample; with flag 1 or 2 scaled by the reciprocal of the peak (and by 255 for 2).
// Returns false when normalisation was asked for and every intensity is 0.
bool intens(const Field& in, int flag, double* out) {
    const std::size_t NN = in.samples();
    for (std::size_t k = 0; k < NN; ++k) {
        const double re = in.real(k);
        const double im = in.imag(k);
        out[k] = re * re + im * im;
    }
    if (flag == 0) return true;
    double peak = 0.0;
    for (std::size_t k = 0; k < NN; ++k)
        if (out[k] > peak) peak = out[k];  // a NaN never compares greater
    if (peak == 0.0) return false;
    const double s = 1.0 / peak;
    for (std::size_t k = 0; k < NN; ++k)
        out[k] = flag == 2 ? (out[k] * s) * kBitmapPeak : out[k] * s;
    return true;
}

Message RVIntensity(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    std::array<double, 1> v;
    Field in;
    if (Message m = scalars_then_field(kCmd, nlhs, nrhs, prhs, v, in)) return m;
    int flag = 0;
    if (Message m = read_int(v[0], flag, kFlagMsg)) return m;
    if (flag < 0 || flag > 2) return kFlagMsg;
    double* out = nullptr;
    if (Message m = create_real(plhs[0], in.N, in.N, out)) return m;
    if (!intens(in, flag, out)) return "Cannot normalize: Zero beam power.";
    return nullptr;
}

}  // namespace rv
