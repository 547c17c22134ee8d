// RVPipFFT: the two-dimensional Fourier transform of a field, forward or inverse.
#include "commands/commands.hpp"
#include "commands/spectral/spectral.hpp"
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

int pip_fft(int N, int dir, double state_after, const double* in_re, const double* in_im,
            double* wre, double* wim, double* out_re, double* out_im) {
    const int dims[2] = {N, N};
    // The sign stands before the transform on every step away from the untransformed state and
    // after it on the step that returns there, so that the pair restores the samples. It rides
    // on the copy into the work arrays or on the copy out of them.
    const bool sign_before = state_after != 0;
    if (!sign_copy(N, sign_before, in_re, in_im, wre, wim)) return -1;
    if (fftn(2, dims, wre, wim, dir, N) != 0) return -1;
    return sign_copy(N, !sign_before, wre, wim, out_re, out_im) ? 0 : -1;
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
    const WorkPair w = work_pair(in.samples());
    if (!w.block) return kNoMemoryMsg;
    // the count of transforms, in doubles so that no stored value can overflow it
    const double t = truncate_double(in.fft_state) + dir;
    if (pip_fft(in.N, dir, t, in.re, in.im, w.re, w.im, out.re, out.im) != 0)
        return interrupted_or(kFftFailedMsg);
    Params p = carried_params(in);
    p.fft_state = t;
    write_params(out, p);
    return nullptr;
}

}  // namespace rv
