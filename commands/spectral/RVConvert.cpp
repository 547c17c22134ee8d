// RVConvert: from spherical coordinates back to normal coordinates.
#include <cmath>

#include "commands/commands.hpp"
#include "commands/spectral/spectral.hpp"

namespace rv {

namespace {

constexpr char kBanner[] =
    "*****************************************************\n\n"
    "\tRayvault for Matlab Optical Toolbox\n\n"
    "\tRVConvert converts from spherical coordinates to normal coordinates.\n\n"
    "\tUSAGE:\n"
    "\tFout = RVConvert(Fin);\n\n"
    "\twith:\n"
    "\tFin  = input field\n"
    "\tFout = output field\n"
    "*****************************************************\n\n";

constexpr Command kCmd{kBanner, 1, 1, "expects one input argument", "expects one output argument"};

constexpr double kMinusTwoPi = -6.2831852;

}  // namespace

Message convert(int N, double size, double lambda, double curvature, const double* in_re,
                const double* in_im, double* out_re, double* out_im) {
    const std::size_t n = static_cast<std::size_t>(N);
    if (curvature == 0) return sign_copy(N, false, in_re, in_im, out_re, out_im);
    // theta = pi h r^2 / lambda = k r^2 / (2 R) for a front of radius R = 1/h. A positive h is a
    // front converging to a focus R ahead, whose phase is exp(-i theta) in the toolbox's sign
    // convention (the one of the thin lens and of the propagators), so that factor is applied.
    const double spacing = size / static_cast<double>(N);
    const double a = kMinusTwoPi / lambda;
    const double b = (-1 / curvature) + (-1 / curvature);
    return pass_rows(n, n, [&](std::size_t first, std::size_t last) {
        for (std::size_t row = first; row < last; ++row) {
            const int i = static_cast<int>(row);
            const double x = grid_pos(i, N, spacing);
            const double x2 = x * x;
            std::size_t k = row * n;
            for (int j = 0; j < N; ++j, ++k) {
                const double y = grid_pos(j, N, spacing);
                const double theta = ((y * y + x2) * a) / b;
                const double re = in_re[k], im = in_im ? in_im[k] : 0.0;
                const double c = std::cos(theta), s = std::sin(theta);
                out_re[k] = re * c + im * s;
                out_im[k] = im * c - re * s;
            }
        }
    });
}

Message RVConvert(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    Field in;
    if (Message m = field_only(kCmd, nlhs, nrhs, prhs, in)) return m;
    FieldOut out;
    if (Message m = create_field(plhs[0], in.N, out)) return m;
    if (Message m = convert(in.N, in.size, in.lambda, in.curvature, in.re, in.im, out.re, out.im))
        return m;
    Params p = carried_params(in);
    p.curvature = 0;
    write_params(out, p);
    return nullptr;
}

}  // namespace rv
