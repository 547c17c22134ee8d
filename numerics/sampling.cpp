// Sampling criteria of the propagators (docs/sampling.md derives each one).
#include "numerics/sampling.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>

#include "numerics/parallel.hpp"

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

// Samples in one chunk of rows of a pass: enough to outweigh handing the chunk to a thread.
// Grids of up to 128 x 128 stay on the calling thread.
constexpr std::size_t kPassSamples = std::size_t{1} << 14;

// K sums over the rows [0, rows) of `width` samples each: row(r, sums) adds row r's terms to
// sums. The rows go in chunks whose size follows from the width alone; each chunk adds its rows
// in order into a slot of its own, and the slots are added in chunk order, so the sums are the
// same bits for every thread count. Without room for the slots the chunks run one after the
// other on the calling thread, with the same arithmetic.
template <int K, class Row>
std::array<double, K> sum_rows(std::size_t rows, std::size_t width, Row&& row) {
    using Sums = std::array<double, K>;
    const std::size_t grain = width == 0 || width >= kPassSamples ? 1 : kPassSamples / width;
    const std::size_t chunks = chunk_count(rows, grain);
    auto chunk = [&](std::size_t begin, std::size_t end) {
        Sums s{};
        for (std::size_t r = begin; r < end; ++r) row(r, s);
        return s;
    };
    Sums total{};
    auto add = [&total](const Sums& s) {
        for (int k = 0; k < K; ++k) total[k] += s[k];
    };
    std::unique_ptr<Sums[]> slots(chunks > 1 ? new (std::nothrow) Sums[chunks] : nullptr);
    if (!slots) {
        for (std::size_t c = 0; c < chunks; ++c)
            add(chunk(c * grain, std::min(rows, (c + 1) * grain)));
        return total;
    }
    parallel_for(rows, grain, parallel_workers(rows, grain),
                 [&](std::size_t begin, std::size_t end, int) {
                     slots[begin / grain] = chunk(begin, end);
                     return true;
                 });
    for (std::size_t c = 0; c < chunks; ++c) add(slots[c]);
    return total;
}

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

// a * b into out unless it overflows.
bool checked_product(std::size_t a, std::size_t b, std::size_t& out) {
    if (a != 0 && b > static_cast<std::size_t>(-1) / a) return false;
    out = a * b;
    return true;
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
    const std::size_t n = static_cast<std::size_t>(N);
    const bool known = g.power >= 0;  // the band alone is read
    const auto sums = sum_rows<2>(n, n, [&](std::size_t r, std::array<double, 2>& s) {
        const int i = static_cast<int>(r);
        const std::size_t row = r * n;
        if (i < b || i >= N - b) {
            const double all = row_power(g.re, g.im, row, 0, N);
            s[0] += all;
            s[1] += all;
        } else {
            const double left = row_power(g.re, g.im, row, 0, b);
            const double right = row_power(g.re, g.im, row, N - b, N);
            if (!known) s[0] += left + row_power(g.re, g.im, row, b, N - b) + right;
            s[1] += left + right;
        }
    });
    p.total = known ? g.power : sums[0];
    p.border = sums[1];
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

namespace {

// The reading of transfer_undersampled_fraction and read_spectrum; `then` may be null.
SpectrumReading reading(const SampledGrid& s, double lambda, double z, const RowVisitor* then) {
    SpectrumReading out;
    if (!usable(s)) return out;
    bool check = transfer_step_max(s.N, s.size, lambda, z) > 1;
    if (!check && then == nullptr) return out;
    const int N = s.N;
    const double h = lambda * std::fabs(z);
    const double limit = s.size * s.size;  // a bin is undersampled where h * step > size^2
    std::unique_ptr<bool[]> inner(check ? new (std::nothrow) bool[static_cast<std::size_t>(N)]
                                        : nullptr);
    if (!inner) {
        check = false;
        if (then == nullptr) return out;
    } else {
        for (int q = 0; q < N; ++q) inner[q] = h * axis_step(N, q, true) > limit;
    }
    const std::size_t n = static_cast<std::size_t>(N);
    const auto sums = sum_rows<2>(n, n, [&](std::size_t p, std::array<double, 2>& t) {
        const std::size_t row = p * n;
        if (check) {
            const bool outer = h * axis_step(N, static_cast<int>(p), false) > limit;
            for (int q = 0; q < N; ++q) {
                const double w = power_at(s.re, s.im, row + static_cast<std::size_t>(q));
                t[0] += w;
                if (outer || inner[q]) t[1] += w;
            }
        } else {
            for (int q = 0; q < N; ++q)
                t[0] += power_at(s.re, s.im, row + static_cast<std::size_t>(q));
        }
        if (then != nullptr) then->fn(then->ctx, p);
    });
    out.power = sums[0];
    out.undersampled = check && sums[0] > 0 ? sums[1] / sums[0] : 0.0;
    return out;
}

}  // namespace

double transfer_undersampled_fraction(const SampledGrid& spectrum, double lambda, double z,
                                      double* power) {
    const SpectrumReading r = reading(spectrum, lambda, z, nullptr);
    if (power) *power = r.power;
    return r.undersampled;
}

SpectrumReading read_spectrum(const SampledGrid& spectrum, double lambda, double z,
                              const RowVisitor& then) {
    return reading(spectrum, lambda, z, &then);
}

// ---- the convolution kernel --------------------------------------------------------------------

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
    const std::size_t m = static_cast<std::size_t>(M);
    const auto sums = sum_rows<2>(m, m, [&](std::size_t a, std::array<double, 2>& t) {
        const std::size_t row = a * m;
        for (std::size_t b = 0; b < m; ++b) {
            const double w = power_at(re, im, row + b);
            t[0] += w;
            t[1] += w * (g[a] + g[b]);
        }
    });
    return sums[0] > 0 ? sums[1] / sums[0] : 0.0;
}

// ---- lens propagators ---------------------------------------------------------------------------

double beam_radius(const SampledGrid& g) {
    if (!usable(g)) return 0;
    const int N = g.N;
    const int c = N / 2;
    const std::size_t n = static_cast<std::size_t>(N);
    const auto m = sum_rows<5>(n, n, [&](std::size_t i, std::array<double, 5>& t) {
        const double x = static_cast<double>(i) - c;
        double row = 0, ry = 0, ryy = 0;
        std::size_t k = i * n;
        for (int j = 0; j < N; ++j, ++k) {
            const double y = j - c;
            const double w = power_at(g.re, g.im, k);
            row += w;
            ry += w * y;
            ryy += w * y * y;
        }
        t[0] += row;
        t[1] += row * x;
        t[2] += row * x * x;
        t[3] += ry;
        t[4] += ryy;
    });
    const double P = m[0], sx = m[1], sxx = m[2], sy = m[3], syy = m[4];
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
    const int rings = std::max(c, N - 1 - c) + 1;
    const std::size_t nr = static_cast<std::size_t>(rings);
    // Power of each frame of samples with max(|i - c|, |j - c|) = r, summed per chunk of rows in
    // one pass. The chunks follow from N alone (at most kExtentChunks of them, so that their
    // frames stay a few N doubles) and are added in order: the same bits for every thread count.
    constexpr std::size_t kExtentChunks = 32;
    const std::size_t n = static_cast<std::size_t>(N);
    const std::size_t grain = std::max<std::size_t>(chunk_count(n, kExtentChunks),
                                                    n >= kPassSamples ? 1 : kPassSamples / n);
    const std::size_t chunks = chunk_count(n, grain);
    std::size_t slots = 0;
    if (!checked_product(chunks, nr, slots)) return 0;
    std::unique_ptr<double[]> frames(new (std::nothrow) double[slots]());
    if (!frames) return 0;
    auto chunk = [&](std::size_t begin, std::size_t end) {
        double* f = frames.get() + (begin / grain) * nr;
        for (std::size_t i = begin; i < end; ++i) {
            const int di = std::abs(static_cast<int>(i) - c);
            const std::size_t row = i * n;
            for (int j = 0; j < N; ++j) {
                const int r = std::max(di, std::abs(j - c));
                f[r] += power_at(g.re, g.im, row + static_cast<std::size_t>(j));
            }
        }
        return true;
    };
    parallel_for(n, grain, parallel_workers(n, grain),
                 [&](std::size_t begin, std::size_t end, int) { return chunk(begin, end); });
    std::unique_ptr<double[]> frame(new (std::nothrow) double[nr]());
    if (!frame) return 0;
    double total = 0;
    for (std::size_t k = 0; k < chunks; ++k)
        for (std::size_t r = 0; r < nr; ++r) frame[r] += frames[k * nr + r];
    for (std::size_t r = 0; r < nr; ++r) total += frame[r];
    if (!(total > 0)) return 0;
    // Peel frames from the outside while what they hold stays within the allowance.
    const double allowed = kSamplingPowerLimit * total;
    double outside = 0;
    int r = rings - 1;
    while (r > 0) {
        const double s = frame[static_cast<std::size_t>(r)];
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
