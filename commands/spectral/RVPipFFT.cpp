// RVPipFFT: the two-dimensional Fourier transform of a field, forward or inverse.
#include "commands/commands.hpp"
#include "commands/spectral/spectral.hpp"
#include "numerics/checkerboard.hpp"
#include "numerics/fft.hpp"

RV_ANY_FIELD_LAYOUT;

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

namespace {

// Rows [begin, end) of the samples of `in` copied into `out`, multiplied by their checkerboard
// sign when `sign` is set (a real input's imaginary parts are 0 either way).
void copy_rows(const Field& in, const FieldOut& out, bool sign, std::size_t begin,
               std::size_t end) {
    const int N = in.N;
    const std::size_t n = static_cast<std::size_t>(N);
    for (std::size_t i = begin; i < end; ++i) {
        std::size_t k = i * n;
        if (!sign) {
            for (std::size_t j = 0; j < n; ++j, ++k) out.set(k, in.real(k), in.imag(k));
            continue;
        }
        double s = checkerboard_sign(N, static_cast<int>(i), 0);
        for (std::size_t j = 0; j < n; ++j, ++k) {
            out.set(k, in.real(k) * s, in.im ? in.imag(k) * s : 0.0);
            s = -s;
        }
    }
}

// Rows [begin, end) of `out` multiplied by their checkerboard sign in place.
void sign_rows(const FieldOut& out, std::size_t begin, std::size_t end) {
    const int N = out.N;
    const std::size_t n = static_cast<std::size_t>(N);
    for (std::size_t i = begin; i < end; ++i) {
        std::size_t k = i * n;
        double s = checkerboard_sign(N, static_cast<int>(i), 0);
        for (std::size_t j = 0; j < n; ++j, ++k) {
            out.set(k, out.real(k) * s, out.imag(k) * s);
            s = -s;
        }
    }
}

}  // namespace

Message pip_fft(const Field& in, int dir, double state_after, const FieldOut& out) {
    const int N = in.N;
    const std::size_t n = static_cast<std::size_t>(N);
    const int dims[2] = {N, N};
    // The sign stands before the transform on every step away from the untransformed state and
    // after it on the step that returns there, so that the pair restores the samples. It rides
    // on the copy into the output or follows the transform in place.
    const bool sign_before = state_after != 0;
    if (Message m = pass_rows(
            n, n, [&](std::size_t b, std::size_t e) { copy_rows(in, out, sign_before, b, e); }))
        return m;
    // The engine takes the distance between samples as the size of the sign.
    if (fftn(2, dims, out.re, out.im, dir * static_cast<int>(out.step), N) != 0)
        return interrupted_or(kFftFailedMsg);
    if (sign_before) return nullptr;
    return pass_rows(n, n, [&](std::size_t b, std::size_t e) { sign_rows(out, b, e); });
}

Message RVPipFFT(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    std::array<double, 1> v;
    Field in;
    if (Message m = scalars_then_field(kCmd, nlhs, nrhs, prhs, v, in)) return m;
    const double Dir = v[0];
    FieldOut out;
    if (Message m = create_field(plhs[0], in, out)) return m;

    if (Dir != 1.0 && Dir != -1.0) return kDirectionMsg;
    const int dir = Dir > 0 ? 1 : -1;
    // the count of transforms, in doubles so that no stored value can overflow it
    const double t = truncate_double(in.fft_state) + dir;
    if (Message m = pip_fft(in, dir, t, out)) return m;
    Params p = carried_params(in);
    p.fft_state = t;
    write_params(out, p);
    return nullptr;
}

}  // namespace rv
