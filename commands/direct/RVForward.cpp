// RVForward: propagation by direct integration of the Fresnel diffraction integral onto a grid
// of any size and dimension.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "commands/commands.hpp"
#include "commands/direct/direct.hpp"
#include "core/warnings.hpp"
#include "numerics/cmatmul.hpp"
#include "numerics/fresnel.hpp"
#include "numerics/parallel.hpp"

namespace rv {

namespace {

constexpr char kBanner[] =
    "*****************************************************\n\n"
    "\tRayvault for Matlab Optical Toolbox\n\n"
    "\tRVForward propagates the field a distance using the direct integration method.\n\n"
    "\tUSAGE:\n"
    "\tFout = RVForward(z,NewSize,NewNumber,Fin);\n\n"
    "\twith:\n"
    "\tz    = propagation distance\n"
    "\tNewSize = a new grid size\n"
    "\tNewNumber = a new grid dimension\n"
    "\tFin  = input field\n"
    "\tFout = output field\n"
    "*****************************************************\n\n";

constexpr Command kCmd{kBanner, 4, 1, "expects four input arguments",
                       "expects one output argument"};

// Fresnel integrals per chunk of rows of the axis factor: a few hundred microseconds of work.
constexpr std::size_t kFactorGrain = 4096;

}  // namespace

void forward_axis_factors(int Nin, double d, int Nout, double dout, double w, int i0, int i1,
                          double* re, double* im) {
    for (int i = i0; i < i1; ++i) {
        const double x = grid_pos(i, Nout, dout);
        std::size_t p = static_cast<std::size_t>(i) * Nin;
        // The lower edge of cell k + 1 is the upper edge of cell k; where rounding leaves the two
        // arguments the same bits, the integrals are taken over instead of evaluated again.
        double prev_arg = 0, prev_S = 0, prev_C = 0;
        bool have_prev = false;
        for (int k = 0; k < Nin; ++k, ++p) {
            const double X = grid_pos(k, Nin, d) - x;
            const double X2 = X + X;
            const double ap = (X2 + d) * w, am = (X2 - d) * w;
            double Sp, Cp, Sm, Cm;
            if (have_prev && std::memcmp(&am, &prev_arg, sizeof am) == 0) {
                Sm = prev_S;
                Cm = prev_C;
            } else {
                fresnl(am, &Sm, &Cm);
            }
            fresnl(ap, &Sp, &Cp);
            re[p] = Cp - Cm;
            im[p] = Sp - Sm;
            prev_arg = ap;
            prev_S = Sp;
            prev_C = Cp;
            have_prev = true;
        }
    }
}

Message forward_integrate(const Field& in, double z, double new_size, const FieldOut& out,
                          StopCheck stop) {
    const int N = in.N;
    const int Np = out.N;
    // Both fields on their own record grids: cells of width size / N centred on the samples,
    // output samples at (i - N'/2) NewSize / N'.
    const double d = in.size / static_cast<double>(N);
    const double dp = new_size / static_cast<double>(Np);
    const double w = std::sqrt(1.0 / ((in.lambda + in.lambda) * z));

    // Both axes use the same grids, so one factor F (N' x N) serves x and y.
    const std::size_t n = static_cast<std::size_t>(N), np = static_cast<std::size_t>(Np);
    std::size_t nf = 0;
    if (!checked_mul(np, n, nf)) return kNoMemoryMsg;
    // Every array the threads write below is mapped from here first: the work arrays as they
    // are made, the output (zero-filled by the host) by a touch of each page.
    WorkPtr<double> Fr = work_doubles_mapped(nf), Fi = work_doubles_mapped(nf);
    WorkPtr<double> Tr = work_doubles_mapped(nf), Ti = work_doubles_mapped(nf);  // E F^T, N x N'
    if (!Fr || !Fi || !Tr || !Ti) return kNoMemoryMsg;
    touch_zeroed(out.re, np * np);
    touch_zeroed(out.im, np * np);
    // Each row of F costs 2 N Fresnel integrals.
    const std::size_t grain = std::max<std::size_t>(1, kFactorGrain / n);
    const Outcome built = parallel_for(
        np, grain, parallel_workers(np, grain),
        [&](std::size_t i0, std::size_t i1, int) {
            forward_axis_factors(N, d, Np, dp, w, static_cast<int>(i0), static_cast<int>(i1),
                                 Fr.get(), Fi.get());
            return true;
        },
        stop);
    if (Message m = outcome_message(built, kNoMemoryMsg)) return m;

    // T(k, j) = sum_l E(k, l) f(j, l): F read transposed. A real field has imaginary parts 0.
    const CMatrixView E{in.re, in.im, n, 1};
    const CMatrixView Ft{Fr.get(), Fi.get(), 1, n};
    const Outcome first = cmatmul_add(n, n, np, E, Ft, CMatrixSpan{Tr.get(), Ti.get(), np}, stop);
    if (Message m = outcome_message(first, kNoMemoryMsg)) return m;

    // out(i, j) = (-i/2) sum_k f(i, k) T(k, j), accumulated in the output, then turned.
    const CMatrixView F{Fr.get(), Fi.get(), n, 1};
    const CMatrixView T{Tr.get(), Ti.get(), np, 1};
    const Outcome second = cmatmul_add(np, n, np, F, T, CMatrixSpan{out.re, out.im, np}, stop);
    if (Message m = outcome_message(second, kNoMemoryMsg)) return m;
    const std::size_t NNp = np * np;
    for (std::size_t p = 0; p < NNp; ++p) {
        const double re = out.re[p];
        out.re[p] = 0.5 * out.im[p];
        out.im[p] = -0.5 * re;
    }
    return nullptr;
}

namespace {

// The new grid's dimension is tested before the field's shape.
Message new_number_test(const double v[]) {
    return truncate_int(v[2]) < kMinOutputNumber ? kMinOutputNumberMsg : nullptr;
}

}  // namespace

Message RVForward(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    std::array<double, 3> v;
    Field in;
    if (Message m = scalars_then_field(kCmd, nlhs, nrhs, prhs, v, in, new_number_test)) return m;
    const double z = v[0];
    const double new_size = v[1];
    const int new_number = truncate_int(v[2]);
    FieldOut out;
    if (Message m = create_field(plhs[0], new_number, out)) return m;
    // The host's interrupt is asked between the chunks of every loop of the integration.
    if (Message m = forward_integrate(in, z, new_size, out, &interrupted)) return m;
    Params p = carried_params(in);
    p.size = new_size;
    write_params(out, p);
    // The advice reads the input and the new grid's geometry, never the result.
    SamplingReport report;
    check_forward(SampledGrid{in.N, in.size, in.re, in.im}, new_number, new_size, in.lambda, z,
                  report);
    warn_sampling(report);
    return nullptr;
}

}  // namespace rv
