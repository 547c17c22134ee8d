// RVIntensity: the intensity of every sample, optionally normalised to a peak of 1 or 255.
#include <mutex>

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
// Fails when normalisation was asked for and every intensity is 0.
// Both passes run on the thread pool in blocks of whole columns. The peak is the largest of the
// blocks' peaks: a maximum is the same whichever order it is taken in, so every thread count
// gives the same bits.
Message intens(const Field& in, int flag, double* out) {
    const std::size_t N = static_cast<std::size_t>(in.N);
    double peak = 0.0;
    std::mutex peak_lock;
    rows_in_parallel(
        N, N,
        [&](std::size_t first, std::size_t last) {
            double block_peak = 0.0;
            for (std::size_t k = first * N; k < last * N; ++k) {
                const double re = in.real(k);
                const double im = in.imag(k);
                out[k] = re * re + im * im;
                if (out[k] > block_peak) block_peak = out[k];  // a NaN never compares greater
            }
            std::lock_guard<std::mutex> hold(peak_lock);
            if (block_peak > peak) peak = block_peak;
        },
        nullptr, kCopyChunkSamples);
    if (flag == 0) return nullptr;
    if (peak == 0.0) return kZeroIntensityMsg;
    const double s = 1.0 / peak;
    rows_in_parallel(
        N, N,
        [&](std::size_t first, std::size_t last) {
            for (std::size_t k = first * N; k < last * N; ++k)
                out[k] = flag == 2 ? (out[k] * s) * kBitmapPeak : out[k] * s;
        },
        nullptr, kCopyChunkSamples);
    return nullptr;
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
    return intens(in, flag, out);
}

}  // namespace rv
