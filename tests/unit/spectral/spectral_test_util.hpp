// Helpers shared by the spectral command tests.
#pragma once

#include <complex>
#include <vector>

#include "host/local/local_host.hpp"

namespace rv::testing_spectral {

using cd = std::complex<double>;

// The samples of a field array as complex numbers.
inline std::vector<cd> samples(const mxArray* F) {
    const auto re = host::real_part(F), im = host::imag_part(F);
    const std::size_t N = mxGetM(F);
    std::vector<cd> s(N * N);
    for (std::size_t k = 0; k < N * N; ++k) s[k] = cd(re[k], im[k]);
    return s;
}

// A field holding the given samples (sample i*N + j).
inline host::ArrayPtr field_of(const host::FieldSpec& spec, const std::vector<cd>& s) {
    std::vector<double> re(s.size()), im(s.size());
    for (std::size_t k = 0; k < s.size(); ++k) {
        re[k] = s[k].real();
        im[k] = s[k].imag();
    }
    return host::make_field(spec, re, im);
}

// A Gaussian of 1/e^2 intensity radius w0 about the grid centre, on the grid of spacing size/N.
inline std::vector<cd> gaussian(int N, double size, double w0) {
    std::vector<cd> s(static_cast<std::size_t>(N) * N);
    const double dx = size / N;
    for (int i = 0; i < N; ++i)
        for (int j = 0; j < N; ++j) {
            const double x = (i - N / 2) * dx, y = (j - N / 2) * dx;
            s[static_cast<std::size_t>(i) * N + j] = std::exp(-(x * x + y * y) / (w0 * w0));
        }
    return s;
}

// Largest |a - b| over the samples.
inline double max_diff(const std::vector<cd>& a, const std::vector<cd>& b) {
    double m = 0;
    for (std::size_t k = 0; k < a.size(); ++k) m = std::max(m, std::abs(a[k] - b[k]));
    return m;
}

}  // namespace rv::testing_spectral
