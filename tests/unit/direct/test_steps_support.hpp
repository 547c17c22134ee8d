// Plain-array runs of the finite-difference propagator and beam moments, for the RVSteps tests.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "commands/direct/direct.hpp"

namespace rv::steps_test {

// A field and a medium on an N x N grid: sample i at (i - N/2) size/N, as in every field.
struct Grid {
    int N;
    double size, lambda;
    double spacing() const { return size / N; }
    double x(int i) const { return (i - N / 2) * spacing(); }
    std::size_t samples() const { return static_cast<std::size_t>(N) * N; }
};

struct Samples {
    std::vector<double> re, im;
};

// exp(-((x - x0)^2 + (y - y0)^2) / w^2): a Gaussian beam at its waist.
inline Samples gaussian(const Grid& g, double w, double x0 = 0, double y0 = 0) {
    Samples s{std::vector<double>(g.samples()), std::vector<double>(g.samples(), 0.0)};
    for (int i = 0; i < g.N; ++i)
        for (int j = 0; j < g.N; ++j) {
            const double dx = g.x(i) - x0, dy = g.x(j) - y0;
            s.re[static_cast<std::size_t>(i) * g.N + j] = std::exp(-(dx * dx + dy * dy) / (w * w));
        }
    return s;
}

// Runs steps() and returns the output samples (status in *status when given).
inline Samples propagate(const Grid& g, const Samples& in, double dz, int Nsteps,
                         const std::vector<double>& n_re, const std::vector<double>* n_im,
                         double curvature = 0, Message* status = nullptr) {
    Field f;
    f.N = g.N;
    f.re = in.re.data();
    f.im = in.im.empty() ? nullptr : in.im.data();
    f.size = g.size;
    f.lambda = g.lambda;
    f.curvature = curvature;
    const std::size_t total = static_cast<std::size_t>(g.N) * (g.N + 1);
    std::vector<double> ore(total, 0.0), oim(total, 0.0);
    FieldOut out;
    out.N = g.N;
    out.re = ore.data();
    out.im = oim.data();
    const Message st = steps(Nsteps, n_re.data(), n_im ? n_im->data() : nullptr, f, out, dz);
    if (status) *status = st;
    ore.resize(g.samples());
    oim.resize(g.samples());
    return Samples{ore, oim};
}

// Equal bit for bit (a NaN equals any NaN).
inline bool same_bits(double a, double b) {
    if (std::isnan(a) && std::isnan(b)) return true;
    std::uint64_t x, y;
    std::memcpy(&x, &a, sizeof x);
    std::memcpy(&y, &b, sizeof y);
    return x == y;
}

// The first element where the two differ bit for bit (-1: none; 0 also for unequal lengths).
inline long first_difference(const std::vector<double>& a, const std::vector<double>& b) {
    if (a.size() != b.size()) return 0;
    for (std::size_t k = 0; k < a.size(); ++k)
        if (!same_bits(a[k], b[k])) return static_cast<long>(k);
    return -1;
}

inline long first_difference(const Samples& a, const Samples& b) {
    const long re = first_difference(a.re, b.re);
    return re != -1 ? re : first_difference(a.im, b.im);
}

// Power, centroid and 1/e^2 intensity radius (2 sigma) along each axis.
struct Moments {
    double power, xc, yc, wx, wy;
};

inline Moments moments(const Grid& g, const Samples& s) {
    double P = 0, sx = 0, sy = 0;
    for (int i = 0; i < g.N; ++i)
        for (int j = 0; j < g.N; ++j) {
            const std::size_t k = static_cast<std::size_t>(i) * g.N + j;
            const double I = s.re[k] * s.re[k] + s.im[k] * s.im[k];
            P += I;
            sx += I * g.x(i);
            sy += I * g.x(j);
        }
    const double xc = sx / P, yc = sy / P;
    double vx = 0, vy = 0;
    for (int i = 0; i < g.N; ++i)
        for (int j = 0; j < g.N; ++j) {
            const std::size_t k = static_cast<std::size_t>(i) * g.N + j;
            const double I = s.re[k] * s.re[k] + s.im[k] * s.im[k];
            vx += I * (g.x(i) - xc) * (g.x(i) - xc);
            vy += I * (g.x(j) - yc) * (g.x(j) - yc);
        }
    return Moments{P, xc, yc, 2 * std::sqrt(vx / P), 2 * std::sqrt(vy / P)};
}

}  // namespace rv::steps_test
