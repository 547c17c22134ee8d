// RVForvard: free-space propagation by the spectral method.
#include "commands/commands.hpp"
#include "commands/spectral/spectral.hpp"
#include "core/warnings.hpp"

namespace rv {

namespace {

constexpr char kBanner[] =
    "*****************************************************\n\n"
    "\tRayvault for Matlab Optical Toolbox\n\n"
    "\tRVForvard propagates the field a distance using the FFT method.\n\n"
    "\tUSAGE:\n"
    "\tFout = RVForvard(z,Fin);\n\n"
    "\twith:\n"
    "\tz    = propagation distance\n"
    "\tFin  = input field\n"
    "\tFout = output field\n"
    "*****************************************************\n\n";

constexpr Command kCmd{kBanner, 2, 1, "expects two input arguments", "expects one output argument"};

}  // namespace

// Propagates the N x N samples over z into out: the spectral step, then the checkerboard sign
// removed and the plane-wave phase exp(i 2 pi z / lambda) of the signed distance applied. The
// output's own sample arrays serve as the work arrays, so nothing is allocated but the engine's
// buffers.
Message forvard(int N, double size, double lambda, double z, const double* in_re,
                const double* in_im, double* out_re, double* out_im, TransferAudit* audit) {
    if (Message m = spectral_propagate(N, size, lambda, z, in_re, in_im, out_re, out_im, audit))
        return m;
    return spectral_finish(N, lambda, z, 1.0, false, out_re, out_im, out_re, out_im);
}

Message RVForvard(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    std::array<double, 1> v;
    Field in;
    if (Message m = scalars_then_field(kCmd, nlhs, nrhs, prhs, v, in)) return m;
    const double z = v[0];
    FieldOut out;
    if (Message m = create_field(plhs[0], in.N, out)) return m;
    TransferAudit audit;
    if (Message m = forvard(in.N, in.size, in.lambda, z, in.re, in.im, out.re, out.im, &audit))
        return m;
    write_params(out, carried_params(in));
    // The advice reads the finished samples and changes none of them. Where the spectrum gave
    // the power, the two border bands alone are read.
    SamplingReport report;
    const double P = audit.input_power;
    check_forvard(SampledGrid{in.N, in.size, in.re, in.im, P},
                  SampledGrid{out.N, in.size, out.re, out.im, P}, in.lambda, z, audit.undersampled,
                  report);
    warn_sampling(report);
    return nullptr;
}

}  // namespace rv
