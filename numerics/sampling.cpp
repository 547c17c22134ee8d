// Sampling criteria of the propagators (docs/sampling.md derives each one).
#include "numerics/sampling.hpp"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <memory>
#include <new>

namespace rv {

namespace {

constexpr double kPi = 3.141592653589793;

inline double power_at(const double* re, const double* im, std::size_t k) {
    const double r = re[k];
    const double m = im ? im[k] : 0.0;
    return r * r + m * m;
}

// Sum of the powers of samples [first, last) of one row.
inline double row_power(const double* re, const double* im, std::size_t row, int first, int last) {
    double s = 0;
    for (int j = first; j < last; ++j) s += power_at(re, im, row + static_cast<std::size_t>(j));
    return s;
}

inline bool usable(const SampledGrid& g) { return g.N > 0 && g.re != nullptr; }

// Frequency index of storage index k along one axis of the spectrum the transfer step sees.
double axis_frequency(int N, int k, bool inner) {
    if (N % 2 == 0) return static_cast<double>(k - N / 2);
    if (inner) return static_cast<double>(k) - 0.5 * N;
    return static_cast<double>(k <= N / 2 ? k : k - N);
}

// Largest |t_k^2 - t_n^2| over the two periodic neighbours n of bin k: the bin's phase step in
// units of pi lambda |z| / size^2.
double axis_step(int N, int k, bool inner) {
    const double t = axis_frequency(N, k, inner);
    const double tp = axis_frequency(N, (k + N - 1) % N, inner);
    const double tn = axis_frequency(N, (k + 1) % N, inner);
    return std::max(std::fabs(t * t - tp * tp), std::fabs(t * t - tn * tn));
}

// psi'(x), x > 0: the recurrence up to x >= 10, then the asymptotic series (error below 1e-12).
double trigamma(double x) {
    double acc = 0;
    while (x < 10.0) {
        acc += 1.0 / (x * x);
        x += 1.0;
    }
    const double r = 1.0 / x, r2 = r * r;
    return acc + r + r2 * (0.5 + r * (1.0 / 6 + r2 * (-1.0 / 30 + r2 * (1.0 / 42 - r2 / 30))));
}

// sum over m = 1 .. K of 1 / (m + a)^2, a > -1; K < 0 means no term, K beyond 1e15 all of them.
double inverse_square_sum(double a, double K) {
    if (!(K >= 1)) return 0;
    const double head = trigamma(1 + a);
    return K > 1e15 ? head : head - trigamma(std::floor(K) + 1 + a);
}

// Smallest count not below x, forgiving the rounding of x (as a double, so that any size fits).
double count_at_least(double x) { return std::ceil(x - 1e-9 * std::fabs(x)); }

// Smallest even count not below x: the grid dimensions RVBegin makes.
double even_count(double x) { return 2 * count_at_least(0.5 * x); }

// A count for the text: plain digits below 1e9, three significant digits beyond.
void format_count(char* buf, std::size_t n, double x) {
    std::snprintf(buf, n, x < 1e9 ? "%.0f" : "%.3g", x);
}

void add_line(SamplingReport& r, const char* fmt, ...) {
    if (r.count >= kSamplingMaxLines) return;
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(r.text[r.count], kSamplingTextSize, fmt, ap);
    va_end(ap);
    ++r.count;
}

// Light carried into the border band by the propagation: the band's share after minus before.
void check_edge(const char* name, double before, double after, int N, bool periodic,
                SamplingReport& r) {
    const double gained = after - before;
    if (!(gained > kSamplingPowerLimit)) return;
    add_line(r,
             periodic ? "%s: %.3g %% of the power reached the outer 1/16 of the grid and wraps "
                        "around; use a larger grid at this spacing (N >= %d)"
                      : "%s: %.3g %% of the power reached the outer 1/16 of the grid, where the "
                        "window cuts it off; use a larger grid at this spacing (N >= %d)",
             name, 100 * gained, 2 * N);
}

// The transfer factor over distance z on the input grid; only for a field that does not reach
// the grid edge (one that does is continued periodically by the FFT, which every bin then
// propagates exactly).
void check_transfer(const char* name, const SampledGrid& in, double before, double lambda, double z,
                    double undersampled, bool lens, SamplingReport& r) {
    if (!(undersampled > kSamplingPowerLimit) || !(before <= kSamplingPowerLimit)) return;
    const double step = transfer_step_max(in.N, in.size, lambda, z);
    const double d = in.size / in.N;
    // lambda |z| (N' - 1) <= (N' d)^2 holds for every N' >= lambda |z| / d^2.
    const double needed = even_count(lambda * std::fabs(z) / (d * d));
    char count[32];
    format_count(count, sizeof count, needed);
    if (lens) {
        add_line(r,
                 "%s: transfer function undersampled over the equivalent distance z1 = %.4g: "
                 "phase step up to %.3g pi, %.3g %% of the power beyond pi; use N >= %s at "
                 "this spacing or stop farther from the focus",
                 name, z, step, 100 * undersampled, count);
    } else {
        add_line(r,
                 "%s: transfer function undersampled at z = %.4g: phase step up to %.3g pi "
                 "between frequency bins, %.3g %% of the power beyond pi; use N >= %s at this "
                 "spacing (grid %.3g) or RVFresnel",
                 name, z, step, 100 * undersampled, count, needed * std::fabs(d));
    }
}

// The convolution kernel over distance z on the input grid.
void check_ghosts(const char* name, const SampledGrid& in, double lambda, double z, double ghost,
                  bool lens, SamplingReport& r) {
    if (!(ghost > kSamplingPowerLimit)) return;
    const double ratio = chirp_edge_ratio(in.N, in.size, lambda, z);
    const double d = in.size / in.N;
    // 2 (N' - 1) size^2 / N'^2 <= lambda z holds for every N' >= 2 size^2 / (lambda z).
    char count[32];
    format_count(count, sizeof count, even_count(2 * in.size * in.size / (lambda * z)));
    if (lens) {
        add_line(r,
                 "%s: kernel chirp undersampled at the window edge over the equivalent distance "
                 "z1 = %.4g (%.3g times the frequency limit), %.3g %% of the power in aliased "
                 "orders; use N >= %s on this grid or RVLensForvard",
                 name, z, ratio, 100 * ghost, count);
    } else {
        add_line(r,
                 "%s: kernel chirp undersampled at the window edge at z = %.4g (%.3g times the "
                 "frequency limit), %.3g %% of the power in aliased orders; use z >= %.3g, "
                 "N >= %s on this grid, or RVForvard",
                 name, z, ratio, 100 * ghost, 2 * (in.N - 1) * d * d / lambda, count);
    }
}

// The new grid of a lens propagator against the diffraction-limited spot of the input beam.
void check_lens_grid(const char* name, const SampledGrid& in, const SampledGrid& out, double lambda,
                     const LensPath& p, SamplingReport& r) {
    const double W0 = beam_radius(in);
    if (!(W0 > 0)) return;
    const double rho = spot_radius(W0, lambda, p.z);
    const double grid = std::fabs(out.size);
    if (!(grid < kLensGridSpots * rho)) return;
    // grid >= 4 rho  <=>  |z1| <= z1max = pi W0 size / (4 lambda). Before the focus of a
    // converging lens (f1 > 0, z1 > 0) z1 grows toward the focus and reaches z1max at
    // f1 - z = f1^2 / (z1max + f1).
    if (p.f1 > 0 && p.z1 > 0) {
        const double z1max = kPi * W0 * std::fabs(in.size) / (kLensGridSpots * lambda);
        add_line(r,
                 "%s: new grid %.3g at z = %.4g spans %.3g diffraction-limited spot radii "
                 "(radius %.3g), fewer than %g; stop at f1 - z >= %.3g or give part of the lens "
                 "to RVLens",
                 name, grid, p.z, grid / rho, rho, kLensGridSpots, p.f1 * p.f1 / (z1max + p.f1));
    } else {
        add_line(r,
                 "%s: new grid %.3g at z = %.4g spans %.3g diffraction-limited spot radii "
                 "(radius %.3g), fewer than %g; use a larger grid or give part of the lens to "
                 "RVLens",
                 name, grid, p.z, grid / rho, rho, kLensGridSpots);
    }
}

}  // namespace

// ---- light at the grid edge ---------------------------------------------------------------------

int border_width(int N) { return N >= 16 ? N / 16 : 0; }

BandPower band_power(const SampledGrid& g) {
    BandPower p;
    if (!usable(g)) return p;
    const int N = g.N;
    const int b = border_width(N);
    for (int i = 0; i < N; ++i) {
        const std::size_t row = static_cast<std::size_t>(i) * static_cast<std::size_t>(N);
        if (i < b || i >= N - b) {
            const double s = row_power(g.re, g.im, row, 0, N);
            p.total += s;
            p.border += s;
        } else {
            const double left = row_power(g.re, g.im, row, 0, b);
            const double right = row_power(g.re, g.im, row, N - b, N);
            p.total += left + row_power(g.re, g.im, row, b, N - b) + right;
            p.border += left + right;
        }
    }
    return p;
}

double border_fraction(const SampledGrid& g) {
    const BandPower p = band_power(g);
    return p.total > 0 ? p.border / p.total : 0.0;
}

// ---- the transfer factor -----------------------------------------------------------------------

double transfer_step_max(int N, double size, double lambda, double z) {
    if (N < 2) return 0;
    return lambda * std::fabs(z) * (N - 1) / (size * size);
}

double transfer_undersampled_fraction(const SampledGrid& spectrum, double lambda, double z) {
    const SampledGrid& s = spectrum;
    if (!usable(s) || !(transfer_step_max(s.N, s.size, lambda, z) > 1)) return 0;
    const int N = s.N;
    const double h = lambda * std::fabs(z);
    const double limit = s.size * s.size;  // a bin is undersampled where h * step > size^2
    std::unique_ptr<bool[]> inner(new (std::nothrow) bool[static_cast<std::size_t>(N)]);
    if (!inner) return 0;
    for (int q = 0; q < N; ++q) inner[q] = h * axis_step(N, q, true) > limit;
    double total = 0, part = 0;
    for (int p = 0; p < N; ++p) {
        const bool outer = h * axis_step(N, p, false) > limit;
        const std::size_t row = static_cast<std::size_t>(p) * static_cast<std::size_t>(N);
        for (int q = 0; q < N; ++q) {
            const double w = power_at(s.re, s.im, row + static_cast<std::size_t>(q));
            total += w;
            if (outer || inner[q]) part += w;
        }
    }
    return total > 0 ? part / total : 0.0;
}

// ---- the convolution kernel
// ----------------------------------------------------------------------

double chirp_edge_ratio(int N, double size, double lambda, double z) {
    const double d = size / N;
    return 2.0 * (N - 1) * d * d / (lambda * std::fabs(z));
}

double ghost_weight(double u, double reach) {
    const double s = std::sin(kPi * u);
    if (s == 0 || !(reach > 0)) return 0;
    // Order m lands inside the reach for |u + m| <= reach: m = 1 .. floor(reach - u) and
    // m = -1 .. -floor(reach + u).
    const double sum = inverse_square_sum(u, reach - u) + inverse_square_sum(-u, reach + u);
    return s * s / (kPi * kPi) * sum;
}

double convolution_ghost_fraction(int N, const double* re, const double* im, double size,
                                  double lambda, double z, double extent) {
    if (N < 1 || re == nullptr || !(chirp_edge_ratio(N, size, lambda, z) > 1)) return 0;
    const double d = std::fabs(size / N);
    const double Lambda = lambda * std::fabs(z) / (d * d);
    if (!(Lambda >= 1)) return 0;
    const int M = 2 * N;
    // Largest displacement, in cells, that keeps an order from light within |x| <= extent
    // inside the window |x| <= (N div 2) d, and within the kernel's offsets.
    const double cells = std::min(N - 1.0, N / 2 + std::max(0.0, extent) / d);
    const double reach = cells / Lambda;
    std::unique_ptr<double[]> g(new (std::nothrow) double[static_cast<std::size_t>(M)]);
    if (!g) return 0;
    for (int a = 0; a < M; ++a)
        g[a] = ghost_weight(static_cast<double>(a < N ? a : a - M) / M, reach);
    double total = 0, part = 0;
    for (int a = 0; a < M; ++a) {
        const std::size_t row = static_cast<std::size_t>(a) * static_cast<std::size_t>(M);
        for (int b = 0; b < M; ++b) {
            const double w = power_at(re, im, row + static_cast<std::size_t>(b));
            total += w;
            part += w * (g[a] + g[b]);
        }
    }
    return total > 0 ? part / total : 0.0;
}

// ---- lens propagators ---------------------------------------------------------------------------

double beam_radius(const SampledGrid& g) {
    if (!usable(g)) return 0;
    const int N = g.N;
    const int c = N / 2;
    double P = 0, sx = 0, sxx = 0, sy = 0, syy = 0;
    std::size_t k = 0;
    for (int i = 0; i < N; ++i) {
        const double x = i - c;
        double row = 0, ry = 0, ryy = 0;
        for (int j = 0; j < N; ++j, ++k) {
            const double y = j - c;
            const double w = power_at(g.re, g.im, k);
            row += w;
            ry += w * y;
            ryy += w * y * y;
        }
        P += row;
        sx += row * x;
        sxx += row * x * x;
        sy += ry;
        syy += ryy;
    }
    if (!(P > 0)) return 0;
    const double mx = sx / P, my = sy / P;
    const double vx = sxx / P - mx * mx, vy = syy / P - my * my;
    const double d = g.size / N;
    return 2.0 * std::sqrt(std::max(0.0, std::min(vx, vy))) * std::fabs(d);
}

double spot_radius(double W0, double lambda, double z) {
    return lambda * std::fabs(z) / (kPi * W0);
}

// ---- RVForward ---------------------------------------------------------------------------------

double light_extent(const SampledGrid& g) {
    if (!usable(g)) return 0;
    const int N = g.N;
    const int c = N / 2;
    const double total = band_power(g).total;
    if (!(total > 0)) return 0;
    // Power of the frame of samples with max(|i - c|, |j - c|) = r.
    auto frame = [&](int r) {
        double s = 0;
        const int lo = std::max(0, c - r), hi = std::min(N - 1, c + r);
        for (int i : {c - r, c + r}) {
            if (i >= 0 && i < N)
                s += row_power(g.re, g.im, static_cast<std::size_t>(i) * N, lo, hi + 1);
            if (r == 0) break;  // one row, the centre's
        }
        for (int i = std::max(0, c - r + 1); i <= std::min(N - 1, c + r - 1); ++i) {
            const std::size_t row = static_cast<std::size_t>(i) * N;
            if (c - r >= 0) s += power_at(g.re, g.im, row + static_cast<std::size_t>(c - r));
            if (c + r < N) s += power_at(g.re, g.im, row + static_cast<std::size_t>(c + r));
        }
        return s;
    };
    // Peel frames from the outside while what they hold stays within the allowance.
    const double allowed = kSamplingPowerLimit * total;
    double outside = 0;
    int r = std::max(c, N - 1 - c);
    while (r > 0) {
        const double s = frame(r);
        if (outside + s > allowed) break;
        outside += s;
        --r;
    }
    return r * std::fabs(g.size / N);
}

double forward_spacing_limit(int new_number, double new_size, double extent, double lambda,
                             double z) {
    const double X = (new_number / 2) * std::fabs(new_size / new_number);
    return lambda * std::fabs(z) / (2.0 * (X + extent));
}

// ---- reports ---------------------------------------------------------------------------------

void check_forvard(const SampledGrid& in, const SampledGrid& out, double lambda, double z,
                   double undersampled, SamplingReport& r) {
    const double before = border_fraction(in), after = border_fraction(out);
    check_transfer("RVForvard", in, before, lambda, z, undersampled, false, r);
    check_edge("RVForvard", before, after, out.N, true, r);
}

void check_lens_forvard(const SampledGrid& in, const SampledGrid& out, double lambda,
                        const LensPath& p, double undersampled, SamplingReport& r) {
    const double before = border_fraction(in), after = border_fraction(out);
    check_transfer("RVLensForvard", in, before, lambda, p.z1, undersampled, true, r);
    check_edge("RVLensForvard", before, after, out.N, true, r);
    check_lens_grid("RVLensForvard", in, out, lambda, p, r);
}

void check_fresnel(const SampledGrid& in, const SampledGrid& out, double lambda, double z,
                   double ghost, SamplingReport& r) {
    check_ghosts("RVFresnel", in, lambda, z, ghost, false, r);
    check_edge("RVFresnel", border_fraction(in), border_fraction(out), out.N, false, r);
}

void check_lens_fresnel(const SampledGrid& in, const SampledGrid& out, double lambda,
                        const LensPath& p, double ghost, SamplingReport& r) {
    check_ghosts("RVLensFresnel", in, lambda, p.z1, ghost, true, r);
    check_edge("RVLensFresnel", border_fraction(in), border_fraction(out), out.N, false, r);
    check_lens_grid("RVLensFresnel", in, out, lambda, p, r);
}

void check_forward(const SampledGrid& in, int new_number, double new_size, double lambda, double z,
                   SamplingReport& r) {
    // z <= 0 gives no diffraction pattern (z = 0 resamples the input, z < 0 no number).
    if (!(z > 0) || new_number < 1) return;
    const double spacing = std::fabs(new_size / new_number);
    const double A = light_extent(in);
    const double limit = forward_spacing_limit(new_number, new_size, A, lambda, z);
    if (!(spacing > limit)) return;
    // 2 (S / N'') (S / 2 + A) <= lambda z for N'' >= S (S + 2 A) / (lambda z), S = |new_size|.
    const double S = std::fabs(new_size);
    char count[32];
    format_count(count, sizeof count, count_at_least(S * (S + 2 * A) / (lambda * z)));
    add_line(r,
             "RVForward: output spacing %.3g does not resolve the diffraction pattern at "
             "z = %.4g (light from |x| <= %.3g needs <= %.3g); use NewNumber >= %s or a smaller "
             "NewSize",
             spacing, z, A, limit, count);
}

}  // namespace rv
