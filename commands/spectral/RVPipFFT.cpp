// RVPipFFT: the two-dimensional Fourier transform of a field, forward or inverse.
#include <cmath>
#include <cstring>

#include "commands/spectral/spectral.hpp"
#include "commands/spectral/spectral_kernels.hpp"
#include "core/commands.hpp"
#include "numerics/checkerboard.hpp"
#include "numerics/fft.hpp"

namespace rv {

namespace {

constexpr char kBanner[] =
    "*****************************************************\n\n"
    "\tRayvault for Matlab Optical Toolbox\n\n"
    "\tPerforms a Fourier transform to the Field\n\n"
    "\tUSAGE:\n"
    "\tFout=RVPipFFT(Dir,Fin);\n\n"
    "\twith:\n"
    "\tDir  = 1:  Forward transform\n"
    "\tDir  = -1: Inverse transform\n"
    "\tFin  = input field\n"
    "\tFout = output field\n"
    "*****************************************************\n\n";

constexpr Command kCmd{kBanner, 2, 1, "expects two input arguments", "expects one output argument"};

}  // namespace

int pip_fft(int N, int dir, double state_after, double* re, double* im) {
    const int dims[2] = {N, N};
    // The sign stands before the transform on every step away from the untransformed state and
    // after it on the step that returns there, so that the pair restores the samples.
    if (state_after != 0) {
        checkerboard_apply(N, re, im);
        return fftn(2, dims, re, im, dir, N);
    }
    const int r = fftn(2, dims, re, im, dir, N);
    checkerboard_apply(N, re, im);
    return r;
}

Message RVPipFFT(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    std::array<double, 1> v;
    Field in;
    if (Message m = scalars_then_field(kCmd, nlhs, nrhs, prhs, v, in)) return m;
    const double Dir = v[0];
    FieldOut out;
    if (Message m = create_field(plhs[0], in.N, out)) return m;

    if (Dir != 1.0 && Dir != -1.0) return kDirectionMsg;
    const int dir = Dir > 0 ? 1 : -1;
    const std::size_t NN = in.samples();
    WorkPtr<double> wre = work_doubles(NN);
    if (!wre) return kNoMemoryMsg;
    WorkPtr<double> wim = work_doubles(NN);
    if (!wim) return kNoMemoryMsg;
    std::memcpy(wre.get(), in.re, NN * sizeof(double));
    if (in.im) std::memcpy(wim.get(), in.im, NN * sizeof(double));
    // the count of transforms, in doubles so that no stored value can overflow it
    const double t = truncate_double(in.fft_state) + dir;
    if (pip_fft(in.N, dir, t, wre.get(), wim.get()) != 0) return kFftFailedMsg;
    std::memcpy(out.re, wre.get(), NN * sizeof(double));
    std::memcpy(out.im, wim.get(), NN * sizeof(double));
    Params p = carried_params(in);
    p.fft_state = t;
    write_params(out, p);
    return nullptr;
}

}  // namespace rv
