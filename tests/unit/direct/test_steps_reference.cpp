// RVSteps against a direct transcription of the scheme in std::complex arithmetic.
//
// Within a sweep every line's right-hand side is formed from the samples as they were before
// the sweep (the line before it is written back only after it, the line after it later still),
// so a sweep is: form all right-hand sides from the old samples, solve every line of the pairs,
// clear line 0, and leave the lines beyond the last pair as they were. The reference below does
// exactly that, with its own tridiagonal elimination, and must agree with the propagator's
// held-line bookkeeping to rounding.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <random>
#include <vector>

#include "test_steps_support.hpp"

namespace rv {
namespace {

using cd = std::complex<double>;

constexpr double kRefTwoPi = 6.283185308;
constexpr double kRefFourPi = 12.566370616;

struct Medium {
    int N;
    double size, lambda;
    std::vector<double> n_re, n_im;
};

// Solves (u[m-1] - 2u[m] + u[m+1])/dx2 + i g[m] u[m] = p[m] for m = 2 .. N-2 with
// u[1] = u[N-1] = u[N] = 0 (positions 1 .. N; index 0 unused).
std::vector<cd> solve_line(const std::vector<double>& g, const std::vector<cd>& p, int N,
                           double dx2) {
    std::vector<cd> u(N + 1, 0.0);
    const int n = N - 3;  // unknowns at positions 2 .. N-2
    if (n <= 0) return u;
    std::vector<cd> diag(n), rhs(n);
    const double off = 1.0 / dx2;
    for (int r = 0; r < n; ++r) {
        diag[r] = cd(-2.0 / dx2, g[r + 2]);
        rhs[r] = p[r + 2];
    }
    for (int r = 1; r < n; ++r) {  // forward elimination of the sub-diagonal
        const cd f = off / diag[r - 1];
        diag[r] -= f * off;
        rhs[r] -= f * rhs[r - 1];
    }
    std::vector<cd> x(n);
    x[n - 1] = rhs[n - 1] / diag[n - 1];
    for (int r = n - 2; r >= 0; --r) x[r] = (rhs[r] - off * x[r + 1]) / diag[r];
    for (int r = 0; r < n; ++r) u[r + 2] = x[r];
    return u;
}

void reference_run(const Medium& md, std::vector<cd>& E, double dz, int Nsteps) {
    const int N = md.N;
    const double dx2 = (md.size / N) * (md.size / N);
    const double k = kRefTwoPi / md.lambda;
    const double h = dz * 0.5;
    auto refract = [&](double q) {
        for (std::size_t s = 0; s < E.size(); ++s) E[s] *= std::polar(1.0, (md.n_re[s] - 1.0) * q);
    };
    if (Nsteps >= 1) {
        const double C = (kRefFourPi / md.lambda) / h;
        const double D = ((-10.0 / h) / Nsteps) * k;
        const int t_hi = static_cast<int>(0.4 * N + (N / 2 + 1.0));
        const int t_lo = static_cast<int>(-0.4 * N + (N / 2 + 1.0));
        int last = 0;
        for (int l = 2; l <= N - 2; l += 2) last = l;
        // Every sweep is flanked by half its refraction phase k h (n - 1) on either side.
        for (int s = 0; s < Nsteps; ++s) {
            for (int sweep = 0; sweep < 2; ++sweep) {
                refract(0.5 * k * h);
                const bool along_i = sweep == 0;
                // Sample of line L at position m.
                auto at = [&](int L, int m) {
                    return along_i ? static_cast<std::size_t>(m - 1) * N + L
                                   : static_cast<std::size_t>(L) * N + (m - 1);
                };
                const std::vector<cd> old = E;
                for (int m = 1; m <= N; ++m) E[at(0, m)] = 0.0;
                for (int L = 1; L <= last; ++L) {
                    std::vector<cd> p(N + 1, 0.0);
                    for (int m = 2; m <= N - 1; ++m) {
                        const cd Ec = old[at(L, m)];
                        const cd lap = old[at(L + 1, m)] - 2.0 * Ec + old[at(L - 1, m)];
                        p[m] = cd(0, C) * Ec - lap / dx2;
                    }
                    std::vector<double> g(N + 1, 0.0);
                    for (int m = 1; m <= N; ++m) {
                        double gm = C - kRefTwoPi * md.n_im[at(L, m)] / md.lambda;
                        if (m <= t_lo) {
                            const double r =
                                double(along_i ? t_lo - m + 1 : t_lo - m) / double(t_lo);
                            gm -= r * r * D;
                        }
                        if (m >= t_hi) {
                            const double r = double(m - t_hi) / double(N + 1 - t_hi);
                            // The second line of each pair of the first sweep is damped twice
                            // as strongly at the upper edge.
                            gm -= (along_i && L % 2 == 0 ? 2.0 : 1.0) * r * r * D;
                        }
                        g[m] = gm;
                    }
                    const std::vector<cd> u = solve_line(g, p, N, dx2);
                    for (int m = 1; m <= N; ++m) E[at(L, m)] = u[m];
                }
                refract(0.5 * k * h);
            }
        }
    }
}

std::vector<double> random_values(std::size_t n, double lo, double hi, std::mt19937& gen) {
    std::uniform_real_distribution<double> d(lo, hi);
    std::vector<double> v(n);
    for (double& x : v) x = d(gen);
    return v;
}

TEST(StepsReference, AgreesWithDirectTranscription) {
    struct Case {
        int N, Nsteps;
        double dz;
    };
    const Case cases[] = {{8, 1, 0.05},  {13, 2, 0.03}, {24, 2, -0.04},
                          {41, 2, 0.02}, {64, 3, 0.03}, {16, 0, 0.05}};
    std::mt19937 gen(2024);
    for (const Case& c : cases) {
        const steps_test::Grid g{c.N, 0.3, 1e-3};
        Medium md{c.N, g.size, g.lambda, random_values(g.samples(), 0.9, 1.3, gen),
                  random_values(g.samples(), -0.02, 0.02, gen)};
        steps_test::Samples in{random_values(g.samples(), -1, 1, gen),
                               random_values(g.samples(), -1, 1, gen)};
        const auto out = steps_test::propagate(g, in, c.dz, c.Nsteps, md.n_re, &md.n_im);

        std::vector<cd> E(g.samples());
        for (std::size_t s = 0; s < E.size(); ++s) E[s] = cd(in.re[s], in.im[s]);
        reference_run(md, E, c.dz, c.Nsteps);
        double scale = 0;
        for (const cd& e : E) scale = std::max(scale, std::abs(e));
        ASSERT_GT(scale, 0.0);
        for (std::size_t s = 0; s < E.size(); ++s) {
            EXPECT_NEAR(out.re[s], E[s].real(), 1e-11 * scale) << "N=" << c.N << " sample " << s;
            EXPECT_NEAR(out.im[s], E[s].imag(), 1e-11 * scale) << "N=" << c.N << " sample " << s;
        }
    }
}

}  // namespace
}  // namespace rv
