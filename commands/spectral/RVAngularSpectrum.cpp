// RVAngularSpectrum: free-space propagation by the exact (non-paraxial) transfer function.
#include <cmath>
#include <cstddef>

#include "commands/commands.hpp"
#include "commands/spectral/spectral.hpp"
#include "numerics/fft.hpp"

namespace rv {

namespace {

constexpr char kBanner[] =
    "*****************************************************\n\n"
    "\tRayvault for Matlab Optical Toolbox\n\n"
    "\tRVAngularSpectrum propagates the field a distance using the exact transfer function.\n\n"
    "\tUSAGE:\n"
    "\tFout = RVAngularSpectrum(z,Fin);\n\n"
    "\twith:\n"
    "\tz    = propagation distance\n"
    "\tFin  = input field\n"
    "\tFout = output field\n"
    "*****************************************************\n\n";

constexpr Command kCmd{kBanner, 2, 1, "expects two input arguments", "expects one output argument"};

constexpr double kTwoPi = 6.283185307179586;

// Spatial frequency (cycles per unit length) held by bin i of an axis of the transform of
// checkerboard-signed samples. Even N: the centred grid, i - N/2. Odd N: the sign (-1)^j leaves
// the outer axis in natural order (i, or i - N past the middle) and moves the inner axis by
// N/2, half a bin: i - N/2 with N/2 = 0.5 N.
inline double bin_frequency(int N, bool inner, int i, double size) {
    if (N % 2 == 0) return static_cast<double>(i - N / 2) / size;
    if (inner) return (static_cast<double>(i) - 0.5 * static_cast<double>(N)) / size;
    return static_cast<double>(i <= N / 2 ? i : i - N) / size;
}

// The bin of the opposite frequency on the same axis (the same squared frequency, hence the
// same transfer factor), N - i on either axis of either grid; -1 for the bins without one: bin
// 0 (the lone edge frequency -N/2 of even N and of the inner axis of odd N, the zero frequency
// of the outer axis of odd N) and the centre N/2 of even N.
inline int mirror_bin(int N, int i) { return (i == 0 || 2 * i == N) ? -1 : N - i; }

// Multiplies the N x N spectrum of checkerboard-signed samples by the exact transfer function
// of distance z, times `gain`:
//   H = exp(i 2 pi z sqrt(1/lambda^2 - fx^2 - fy^2))          for fx^2 + fy^2 <= 1/lambda^2,
//   H = exp(-2 pi |z| sqrt(fx^2 + fy^2 - 1/lambda^2))        beyond (evanescent: decays for
//                                                             either sign of z).
// The propagating factor is formed as exp(i k z) exp(i k z (sqrt(1 - s) - 1)), s = lambda^2 f^2,
// with sqrt(1 - s) - 1 = -s / (1 + sqrt(1 - s)) free of cancellation, so that the small
// diffraction phase of the paraxial bins keeps its digits next to the large k z.
// kInterrupted when interrupted.
Message angular_transfer(double* re, double* im, int N, double size, double lambda, double z,
                         double gain) {
    const double kz = kTwoPi / lambda * z;
    const double decay = kTwoPi / lambda * std::fabs(z);
    const double carrier_re = gain * std::cos(kz), carrier_im = gain * std::sin(kz);
    const double l2 = lambda * lambda;
    const std::size_t n = static_cast<std::size_t>(N);
    // Rows p = 0 .. N/2 take their mirror N - p along (every row past N/2 is one's mirror).
    auto rows = [&](std::size_t first, std::size_t last) {
        for (int p = static_cast<int>(first); p < static_cast<int>(last); ++p) {
            const int mp = mirror_bin(N, p);
            const double fx = bin_frequency(N, false, p, size);
            const double ax = fx * fx;
            double* rows_re[2] = {re + p * n, mp >= 0 ? re + mp * n : nullptr};
            double* rows_im[2] = {im + p * n, mp >= 0 ? im + mp * n : nullptr};
            for (int q = 0; q < N; ++q) {
                const int mq = mirror_bin(N, q);
                if (mq >= 0 && mq < q) continue;
                const double fy = bin_frequency(N, true, q, size);
                const double s = (ax + fy * fy) * l2;
                double hr, hi;
                if (s <= 1.0) {
                    const double phi = kz * (-s / (1.0 + std::sqrt(1.0 - s)));
                    const double c = std::cos(phi), sn = std::sin(phi);
                    hr = carrier_re * c - carrier_im * sn;
                    hi = carrier_re * sn + carrier_im * c;
                } else {
                    hr = gain * std::exp(-decay * std::sqrt(s - 1.0));
                    hi = 0.0;
                }
                for (int r = 0; r < 2; ++r) {
                    double* R = rows_re[r];
                    double* I = rows_im[r];
                    if (R == nullptr) continue;
                    for (int col : {q, mq}) {
                        if (col < 0) continue;
                        const double x = R[col], y = I[col];
                        R[col] = x * hr - y * hi;
                        I[col] = y * hr + x * hi;
                    }
                }
            }
        }
    };
    return pass_rows(n / 2 + 1, 2 * n, rows);
}

}  // namespace

// Propagates the N x N samples (in_im may be null) over z into out_re/out_im, which serve as
// the work arrays: checkerboard sign, forward transform, transfer function, backward transform,
// sign again. The transforms are unscaled and the 1/N^2 of the pair rides on the transfer
// factor.
Message angular_spectrum(int N, double size, double lambda, double z, const double* in_re,
                         const double* in_im, double* out_re, double* out_im) {
    if (Message m = sign_copy(N, true, in_re, in_im, out_re, out_im)) return m;
    const int dims[2] = {N, N};
    if (fftn(2, dims, out_re, out_im, 1, 0) != 0) return interrupted_or(kFftFailedMsg);
    const double n = static_cast<double>(N);
    if (Message m = angular_transfer(out_re, out_im, N, size, lambda, z, 1.0 / (n * n))) return m;
    if (fftn(2, dims, out_re, out_im, -1, 0) != 0) return interrupted_or(kFftFailedMsg);
    return sign_copy(N, true, out_re, out_im, out_re, out_im);
}

Message RVAngularSpectrum(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    std::array<double, 1> v;
    Field in;
    if (Message m = scalars_then_field(kCmd, nlhs, nrhs, prhs, v, in)) return m;
    const double z = v[0];
    FieldOut out;
    if (Message m = create_field(plhs[0], in.N, out)) return m;
    if (in.curvature != 0.0) return kNoSphericalMsg;  // a NaN curvature is refused too
    if (Message m = angular_spectrum(in.N, in.size, in.lambda, z, in.re, in.im, out.re, out.im))
        return m;
    write_params(out, carried_params(in));
    return nullptr;
}

}  // namespace rv
