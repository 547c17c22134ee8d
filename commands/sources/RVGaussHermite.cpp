// RVGaussHermite: a Gauss-Hermite laser mode with a flat wave front on the grid of a field.
#include "commands/commands.hpp"
#include "commands/sources/sources.hpp"
#include "numerics/parallel.hpp"

RV_ANY_FIELD_LAYOUT;

namespace rv {

namespace {

constexpr char kBanner[] =
    "****************************************************************************************"
    "************\n\n"
    "\tRayvault for Matlab Optical Toolbox\n\n"
    "\tRVGaussHermite substitutes a Gauss-Hermite laser beam with a flat wave front in the "
    "field.\n\n"
    "\tUSAGE:\n"
    "\tFout=RVGaussHermite(n,m,A,w0,Fin);n\n"
    "\twith:\n"
    "\tn,m  = TEMnm transverse laser mode.\n"
    "\tA    = amplitude\n"
    "\tw0   = beamwaist amplitude radius\n"
    "\tFin  = the input field\n"
    "\tFout = the output field\n\n"
    "****************************************************************************************"
    "************\n\n";

constexpr Command kCmd{kBanner, 5, 1, "expects five input arguments",
                       "expects one output argument"};

// sqrt(2) to full double precision: the mode argument is sqrt(2) x / w0.
constexpr double kSqrt2 = 1.4142135623730951;

}  // namespace

// Physicists' Hermite polynomial H_k(u) given b = 2u, by H_{k+1} = 2u H_k - 2k H_{k-1}.
// Orders k <= 0 give 1.
double hermite_h(int k, double b) {
    double c = 1.0;  // H of the current order
    double f = 0.0;  // H of the order below
    double d = 0.0;  // 2k
    for (int l = 0; l < k; ++l) {
        const double g = b * c - d * f;
        d += 2.0;
        f = c;
        c = g;
        if (c != c) break;  // NaN is absorbing in the recursion: the rest cannot change it
    }
    return c;
}

// A H_m(sqrt2 x/w0) H_n(sqrt2 y/w0) exp(-(x^2 + y^2)/w0^2): order m along x (outer index i),
// order n along y (inner index j). The input's samples are not read.
void gauss_hermite(const Field& in, const FieldOut& out, int n, int m, double A, double w0) {
    const int N = in.N;
    const double spacing = in.size / static_cast<double>(N);
    const double q = kSqrt2 / w0;
    const double W = w0 * w0;
    // Columns in blocks on the thread pool; a sample's value is the same in any block.
    rows_in_parallel(
        N, N,
        [&](std::size_t first, std::size_t last) {
            for (int i = static_cast<int>(first); i < static_cast<int>(last); ++i) {
                const double x = grid_pos(i, N, spacing);
                const double bx = 2.0 * (q * x);
                const double xx = x * x;
                const double hm = hermite_h(m, bx);  // the same for every sample of this column
                const std::size_t base = static_cast<std::size_t>(i) * N;
                for (int j = 0; j < N; ++j) {
                    const double y = grid_pos(j, N, spacing);
                    const double by = 2.0 * (q * y);
                    double g = std::exp(-(y * y + xx) / W) * A;
                    g = g * hm;
                    g = g * hermite_h(n, by);
                    out.set(base + j, g, 0.0);
                }
            }
        },
        nullptr);
    write_params(out, carried_params(in));
}

Message RVGaussHermite(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    std::array<double, 4> v;
    Field in;
    if (Message m = scalars_then_field(kCmd, nlhs, nrhs, prhs, v, in)) return m;
    int n = 0, m = 0;
    if (Message msg = read_int(v[0], n)) return msg;
    if (Message msg = read_int(v[1], m)) return msg;
    const double A = v[2];
    const double w0 = v[3];
    FieldOut out;
    if (Message msg = create_field(plhs[0], in, out)) return msg;
    gauss_hermite(in, out, n, m, A, w0);
    return nullptr;
}

}  // namespace rv
