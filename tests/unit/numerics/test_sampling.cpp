// The sampling criteria against the thresholds and values derived in docs/sampling.md, each
// evaluated by hand (python3 for the sums): every criterion once just beyond its threshold and
// once just inside it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "numerics/parallel.hpp"
#include "numerics/sampling.hpp"

namespace rv {
namespace {

constexpr double kPi = 3.141592653589793;

// An N x N field of zeros with unit power at the given samples (i, j).
struct Pattern {
    int N;
    double size;
    std::vector<double> re;
    explicit Pattern(int n, double s = 1.0) : N(n), size(s), re(static_cast<std::size_t>(n) * n) {}
    Pattern& at(int i, int j, double amplitude = 1.0) {
        re[static_cast<std::size_t>(i) * N + j] = amplitude;
        return *this;
    }
    SampledGrid grid() const { return {N, size, re.data(), nullptr}; }
};

std::string lines(const SamplingReport& r) {
    std::string s;
    for (int k = 0; k < r.count; ++k) s += std::string(r.text[k]) + "\n";
    return s;
}

// ---- the border band ---------------------------------------------------------------------------

TEST(Sampling, BorderIsTheOuterSixteenthOnEachSide) {
    EXPECT_EQ(border_width(256), 16);
    EXPECT_EQ(border_width(16), 1);
    EXPECT_EQ(border_width(15), 0);
    // N = 32: two samples on each side; (i, j) with i or j in {0, 1, 30, 31} is in the band.
    struct Case {
        int i, j;
        bool border;
    };
    const Case cases[] = {{0, 16, true},  {1, 16, true},   {30, 16, true}, {31, 31, true},
                          {16, 1, true},  {16, 30, true},  {2, 16, false}, {29, 16, false},
                          {16, 2, false}, {16, 29, false}, {2, 29, false}, {10, 20, false}};
    for (const Case& c : cases) {
        Pattern p(32);
        p.at(c.i, c.j, 2.0).at(16, 16);  // power 4 at the sample, 1 at the centre
        const BandPower b = band_power(p.grid());
        EXPECT_DOUBLE_EQ(b.total, 5.0) << c.i << ", " << c.j;
        EXPECT_DOUBLE_EQ(b.border, c.border ? 4.0 : 0.0) << c.i << ", " << c.j;
    }
}

TEST(Sampling, UniformFieldPutsTheAreaShareInTheBand) {
    // 1 - (N - 2b)^2 / N^2: 1 - 28^2/32^2 = 0.234375; 1 - 224^2/256^2 = 0.234375 as well.
    for (int N : {32, 256}) {
        std::vector<double> re(static_cast<std::size_t>(N) * N, 1.0), im(re.size(), -1.0);
        EXPECT_DOUBLE_EQ(border_fraction({N, 1.0, re.data(), nullptr}), 0.234375);
        EXPECT_DOUBLE_EQ(border_fraction({N, 1.0, re.data(), im.data()}), 0.234375);
    }
    Pattern small(8);
    small.at(0, 0);
    EXPECT_EQ(border_fraction(small.grid()), 0.0);        // no band below N = 16
    EXPECT_EQ(border_fraction(Pattern(32).grid()), 0.0);  // no power
}

// ---- the transfer factor -----------------------------------------------------------------------

TEST(Sampling, KnownPowerReadsTheBandAlone) {
    // Unit samples at (0, 5) (band), (8, 8) (inside) and (15, 15) (band) of N = 16: total 3,
    // band 2. With the power given, the inside sample is never summed: a given total of 4
    // stands for an inside that holds 2.
    Pattern p(16);
    p.at(0, 5).at(8, 8).at(15, 15);
    SampledGrid g = p.grid();
    EXPECT_EQ(band_power(g).total, 3.0);
    EXPECT_EQ(band_power(g).border, 2.0);
    g.power = 4.0;
    EXPECT_EQ(band_power(g).total, 4.0);
    EXPECT_EQ(band_power(g).border, 2.0);
    EXPECT_EQ(border_fraction(g), 0.5);
    g.power = std::nan("");  // unknown: summed
    EXPECT_EQ(border_fraction(g), 2.0 / 3);
}

TEST(Sampling, TransferShareHandsBackTheSpectrumPower) {
    Pattern s(16);
    s.at(11, 8, 2.0).at(8, 8);  // powers 4 (t = 3, undersampled for 7 |z| > 1) and 1
    double power = 0;
    EXPECT_DOUBLE_EQ(transfer_undersampled_fraction(s.grid(), 1.0, 0.15, &power), 0.8);
    EXPECT_EQ(power, 5.0);
    EXPECT_EQ(transfer_undersampled_fraction(s.grid(), 1.0, 0.05, &power), 0.0);
    EXPECT_EQ(power, -1.0);  // 15 |z| < 1: nothing read
}

// The transfer step rides on the reading: each row is handed over once, after it was read (the
// visitor below wipes it, and the sums still see the pattern), and where the factor is well
// sampled the power is read all the same.
TEST(Sampling, ReadingHandsEveryRowOverOnceAfterReadingIt) {
    struct Seen {
        double* re;
        std::vector<int> visits;
    };
    const RowVisitor wipe{[](void* c, std::size_t p) {
                              Seen& v = *static_cast<Seen*>(c);
                              ++v.visits[p];
                              for (std::size_t q = 0; q < 16; ++q) v.re[p * 16 + q] = 0;
                          },
                          nullptr};
    // the pattern above: powers 4 (undersampled for 7 |z| > 1) and 1
    for (double z : {0.15, 0.05}) {
        Pattern s(16);
        s.at(11, 8, 2.0).at(8, 8);
        Seen seen{s.re.data(), std::vector<int>(16, 0)};
        RowVisitor then = wipe;
        then.ctx = &seen;
        const SpectrumReading got = read_spectrum(s.grid(), 1.0, z, then);
        EXPECT_DOUBLE_EQ(got.undersampled, z > 0.1 ? 0.8 : 0.0) << z;
        EXPECT_EQ(got.power, 5.0) << z;
        EXPECT_EQ(seen.visits, std::vector<int>(16, 1)) << z;
        EXPECT_EQ(s.re, std::vector<double>(256, 0.0)) << z;
    }
}

TEST(Sampling, SumsAreTheSameBitsForEveryThreadCount) {
    // A 512 x 512 field (and a 1024 x 1024 spectrum) with samples of every magnitude, on one
    // thread and on four: the chunks of every pass follow from the grid alone.
    struct Reset {
        ~Reset() { set_thread_count(0); }
    } reset;
    const int N = 512;
    std::vector<double> re(static_cast<std::size_t>(N) * N), im(re.size());
    std::vector<double> pre(4 * re.size()), pim(4 * re.size());
    for (std::size_t k = 0; k < re.size(); ++k) {
        re[k] = std::exp(-1e-5 * static_cast<double>(k)) * std::sin(0.37 * k);
        im[k] = 1e-3 * std::cos(1.3 * k);
    }
    for (std::size_t k = 0; k < pre.size(); ++k) {
        pre[k] = std::sin(0.011 * k) / (1.0 + 1e-4 * k);
        pim[k] = std::cos(0.7 * k);
    }
    const SampledGrid g{N, 1e-2, re.data(), im.data()};
    auto run = [&](int threads) {
        set_thread_count(threads);
        double power = 0;
        return std::vector<double>{
            band_power(g).total,
            band_power(g).border,
            transfer_undersampled_fraction(g, 1e-6, 1.0, &power),
            power,
            convolution_ghost_fraction(N, pre.data(), pim.data(), 1e-2, 1e-6, 0.01, 1e-3),
            beam_radius(g),
            light_extent(g)};
    };
    const std::vector<double> one = run(1), four = run(4);
    ASSERT_EQ(one.size(), four.size());
    for (std::size_t k = 0; k < one.size(); ++k) {
        EXPECT_GT(std::fabs(one[k]), 0.0) << k;  // each pass had something to sum
        EXPECT_EQ(std::memcmp(&one[k], &four[k], sizeof(double)), 0) << k;
    }
}

TEST(Sampling, TransferStepAtTheBandEdge) {
    // Bins -N/2 and -N/2 + 1 differ in phase by pi lambda |z| ((N/2)^2 - (N/2 - 1)^2) / size^2.
    // The quick-start grid (5e-3, 633e-9, N = 256): 633e-9 * 255 / 2.5e-5 = 6.4566 at z = 1;
    // the step reaches pi at z = size^2 / (lambda (N - 1)) = 0.154880 m.
    EXPECT_NEAR(transfer_step_max(256, 5e-3, 633e-9, 1.0), 6.4566, 1e-12);
    EXPECT_NEAR(transfer_step_max(256, 5e-3, 633e-9, -1.0), 6.4566, 1e-12);
    EXPECT_LT(transfer_step_max(256, 5e-3, 633e-9, 0.1548), 1.0);
    EXPECT_GT(transfer_step_max(256, 5e-3, 633e-9, 0.1549), 1.0);
}

TEST(Sampling, UndersampledBinsAreThoseWhoseStepExceedsPi) {
    // size = lambda = 1: bin frequency t (a count of 1/size) has the step 2|t| + 1 to its
    // outer neighbour, so it is undersampled once |z| (2|t| + 1) > 1. Even N = 16, bins
    // centred at 8: t = 3 -> 7 |z| > 1; t = 0 -> |z| > 1; the edge bin t = -8 has its two
    // neighbours t = -7 and (periodically) t = 7 at 64 - 49 = 15 -> 15 |z| > 1.
    // Odd N = 9: outer axis in natural order (p = 4 holds t = 4, its neighbours t = 3 and
    // t = -4): 16 - 9 = 7; inner axis at q - 4.5 (q = 4 holds -0.5: steps 2 and 0).
    struct Case {
        int N, p, q;
        double z;
        double fraction;  // of the two unit bins, the second at the centre (steps 1)
    };
    const Case cases[] = {
        {16, 11, 8, 0.15, 0.5}, {16, 11, 8, 0.14, 0.0}, {16, 11, 8, -0.15, 0.5},
        {16, 0, 8, 0.07, 0.5},  {16, 0, 8, 0.066, 0.0}, {16, 8, 0, 0.07, 0.5},
        {16, 11, 8, 1.01, 1.0}, {9, 4, 4, 0.15, 1.0},   {9, 4, 4, 0.14, 0.0},
    };
    for (const Case& c : cases) {
        Pattern s(c.N);
        s.at(c.p, c.q);
        if (c.N == 16) s.at(8, 8);  // the zero frequency, step 1
        const double got = transfer_undersampled_fraction(s.grid(), 1.0, c.z);
        EXPECT_DOUBLE_EQ(got, c.fraction)
            << "N " << c.N << " bin " << c.p << "," << c.q << " z " << c.z;
    }
}

TEST(Sampling, NoBinIsUndersampledBelowTheBandEdgeStep) {
    Pattern s(16);
    for (int p = 0; p < 16; ++p)
        for (int q = 0; q < 16; ++q) s.at(p, q);
    // 15 |z| < 1: every step within pi.
    EXPECT_EQ(transfer_undersampled_fraction(s.grid(), 1.0, 1.0 / 15.1), 0.0);
    EXPECT_EQ(transfer_undersampled_fraction(s.grid(), 1.0, 0.0), 0.0);
    EXPECT_EQ(transfer_undersampled_fraction(s.grid(), 1.0, std::nan("")), 0.0);
    // 15 |z| slightly above 1: only the steps of 15, between t = -8 and its neighbours t = -7
    // and (periodically) t = 7; those three bins along either axis: 3 rows of 16 and 3
    // columns of the other 13 rows, 87 of 256.
    EXPECT_DOUBLE_EQ(transfer_undersampled_fraction(s.grid(), 1.0, 1.0 / 14.9), 87.0 / 256);
}

// ---- the convolution kernel -------------------------------------------------------------------

TEST(Sampling, ChirpAtTheWindowEdge) {
    // 2 (N - 1) d^2 / (lambda z), d = size / N. The help example of RVFresnel (2e-3, 633e-9,
    // N = 64, z = 0.1): 2 * 63 * (3.125e-5)^2 / 6.33e-8 = 1.94387: undersampled.
    EXPECT_NEAR(chirp_edge_ratio(64, 2e-3, 633e-9, 0.1), 1.943868, 1e-6);
    // Sampled from z = 2 (N - 1) d^2 / lambda = 0.19439 on.
    EXPECT_GT(chirp_edge_ratio(64, 2e-3, 633e-9, 0.1943), 1.0);
    EXPECT_LT(chirp_edge_ratio(64, 2e-3, 633e-9, 0.1944), 1.0);
}

TEST(Sampling, GhostWeightSumsTheOrdersInReach) {
    // sum over m != 0, |u + m| <= reach, of sin^2(pi u) / (pi (u + m))^2.
    struct Case {
        double u, reach, weight;
    };
    const Case cases[] = {
        {0.5, 1e300, 0.5947152654306489},    // all orders: 1 - sinc^2(pi/2) = 1 - 4/pi^2
        {0.5, 0.6, 0.4052847345693511},      // only m = -1: 4/pi^2
        {-0.5, 0.6, 0.4052847345693511},     // only m = +1
        {0.5, 1.5, 0.49534800891809583},     // m = -1, 1, -2: (4 + 2/2.25)/pi^2
        {0.5, 0.4, 0.0},                     // none within reach
        {0.25, 1e300, 0.1894305308612979},   // 1 - sinc^2(pi/4)
        {0.0625, 3.5, 0.01059547576015272},  // m = +-1, +-2, +-3
        {0.0, 10.0, 0.0},                    // the zero frequency has no ghosts
    };
    for (const Case& c : cases)
        EXPECT_NEAR(ghost_weight(c.u, c.reach), c.weight, 1e-12) << c.u << " " << c.reach;
}

TEST(Sampling, GhostFractionOnThePaddedSpectrum) {
    // N = 8, size = 8 (d = 1), lambda = 1: Lambda = lambda z / d^2 = z. Unit power in bin
    // (8, 0) of the 16 x 16 spectrum: u = -1/2 along the outer axis, 0 along the inner one.
    // The chirp is undersampled at the window edge for 2 * 7 / z > 1, z < 14. With light up
    // to the grid edge (extent 4) an order may move min(7, 4 + 4) = 7 cells: reach 7 / z; the
    // order m = 1 at |u + m| = 1/2 is within reach for z <= 14: weight 4/pi^2. With the light
    // at the centre (extent 0) it may move 4 cells: reach 4 / z, the order needs z <= 8.
    struct Case {
        double z, extent, fraction;
    };
    const Case cases[] = {{10.0, 4.0, 4 / (kPi * kPi)},
                          {13.9, 4.0, 4 / (kPi * kPi)},
                          {14.1, 4.0, 0.0},  // sampled at the window edge
                          {0.9, 4.0, 0.0},   // less than a cell's Fresnel zone: not evaluated
                          {7.9, 0.0, 4 / (kPi * kPi)},
                          {8.1, 0.0, 0.0},               // the order of centred light lands outside
                          {8.1, 1.0, 4 / (kPi * kPi)}};  // light one cell out: 5 / 8.1 > 1/2
    std::vector<double> re(256, 0.0), im(256, 0.0);
    im[8 * 16 + 0] = 1.0;
    for (const Case& c : cases)
        EXPECT_NEAR(convolution_ghost_fraction(8, re.data(), im.data(), 8.0, 1.0, c.z, c.extent),
                    c.fraction, 1e-12)
            << c.z << " " << c.extent;
}

// ---- the lens grid ---------------------------------------------------------------------------

TEST(Sampling, BeamRadiusIsTwoSigmaOfTheNarrowerAxis) {
    // N = 64, size = 6.4e-3 (d = 1e-4). Four equal samples at (c +- 5, c +- 5): sigma = 5 d on
    // both axes, W0 = 1e-3, wherever the square sits. At (c +- 3, c +- 1): 2 sigma = 2e-4.
    Pattern a(64, 6.4e-3);
    a.at(27, 27).at(27, 37).at(37, 27).at(37, 37);
    EXPECT_NEAR(beam_radius(a.grid()), 1e-3, 1e-15);
    Pattern b(64, 6.4e-3);
    b.at(7, 47).at(7, 57).at(17, 47).at(17, 57);
    EXPECT_NEAR(beam_radius(b.grid()), 1e-3, 1e-15);
    Pattern c(64, 6.4e-3);
    c.at(29, 31).at(29, 33).at(35, 31).at(35, 33);
    EXPECT_NEAR(beam_radius(c.grid()), 2e-4, 1e-15);
    EXPECT_EQ(beam_radius(Pattern(64).grid()), 0.0);
    // lambda |z| / (pi W0): 0.99e-6 / (pi 1e-3) = 3.151268e-4.
    EXPECT_NEAR(spot_radius(1e-3, 1e-6, 0.99), 3.151267873219528e-4, 1e-18);
}

// ---- RVForward -------------------------------------------------------------------------------

TEST(Sampling, LightExtentHoldsAllButOnePerMille) {
    // N = 16 (centre 8), d = 1: power 1 at the centre and p at ring 5 (sample (8, 13)) or at
    // ring 8 (sample (0, 8)). The ring counts when p exceeds 1e-3 of the total 1 + p.
    struct Case {
        int i, j;
        double amplitude, extent;
    };
    const Case cases[] = {{8, 13, std::sqrt(2e-3), 5.0},
                          {8, 13, std::sqrt(5e-4), 0.0},
                          {0, 8, std::sqrt(2e-3), 8.0},
                          {3, 8, std::sqrt(2e-3), 5.0}};
    for (const Case& c : cases) {
        Pattern p(16, 16.0);
        p.at(8, 8).at(c.i, c.j, c.amplitude);
        EXPECT_DOUBLE_EQ(light_extent(p.grid()), c.extent) << c.i << ", " << c.j;
    }
}

TEST(Sampling, ForwardSpacingLimit) {
    // lambda z / (2 (X + A)), X = (N'/2) d': N' = 64, d' = 1e-4, A = 1e-3, lambda = 1e-6,
    // z = 1: 1e-6 / (2 * 4.2e-3) = 1.190476e-4; with d' = 1.25e-4: 1e-6 / 1e-2 = 1e-4.
    EXPECT_NEAR(forward_spacing_limit(64, 6.4e-3, 1e-3, 1e-6, 1.0), 1.1904761904761905e-4, 1e-18);
    EXPECT_NEAR(forward_spacing_limit(64, 8e-3, 1e-3, 1e-6, 1.0), 1e-4, 1e-18);
}

// ---- the reports
// ---------------------------------------------------------------------------------

TEST(Sampling, ForvardReportsWrapAroundAndTheTransferFactor) {
    Pattern centre(32);
    centre.at(16, 16);
    std::vector<double> one(32 * 32, 1.0);
    const SampledGrid flat{32, 1.0, one.data(), nullptr};
    struct Case {
        const SampledGrid in, out;
        double undersampled;
        const char* expected;  // the lines, in order
    };
    const Case cases[] = {
        // Into the band: 23.4375 % of the power.
        {centre.grid(), flat, 0.0,
         "RVForvard: 23.4 % of the power reached the outer 1/16 of the grid and wraps around; "
         "use a larger grid at this spacing (N >= 64)\n"},
        // Already there before: nothing carried into the band.
        {flat, flat, 0.0, ""},
        // 0.2 % of the power in undersampled bins; size = 1, lambda = 1e-3, z = 100:
        // step 1e-3 * 100 * 31 = 3.1 pi; N >= lambda z / d^2 = 0.1 * 1024 = 102.4 -> 104.
        {centre.grid(), centre.grid(), 2e-3,
         "RVForvard: transfer function undersampled at z = 100: phase step up to 3.1 pi between "
         "frequency bins, 0.2 % of the power beyond pi; use N >= 104 at this spacing (grid "
         "3.25) or RVFresnel\n"},
        {centre.grid(), centre.grid(), 1e-3, ""},  // at the limit
        {flat, flat, 0.5, ""},                     // a field that fills its grid is periodic
    };
    for (const Case& c : cases) {
        SamplingReport r;
        check_forvard(c.in, c.out, 1e-3, 100.0, c.undersampled, r);
        EXPECT_EQ(lines(r), c.expected);
    }
}

TEST(Sampling, LensGridMustSpanFourSpotRadii) {
    // W0 = 1e-3 (four samples at c +- 5 on N = 64, d = 1e-4), lambda = 1e-6, z = 0.99 with
    // f1 = 1 (z1 = 99): spot 3.1513e-4, four of them 1.26051e-3. The grid spans
    // 4 rho from |z1| <= pi W0 size / (4 lambda) = 5.0265 on, f1 - z = 1 / 6.0265 = 0.16593.
    Pattern in(64, 6.4e-3);
    in.at(27, 27).at(27, 37).at(37, 27).at(37, 37);
    Pattern out(64, 1.2e-3);
    out.at(32, 32);
    SamplingReport r;
    check_lens_forvard(in.grid(), out.grid(), 1e-6, {1.0, 0.99, 99.0}, 0.0, r);
    EXPECT_EQ(lines(r),
              "RVLensForvard: new grid 0.0012 at z = 0.99 spans 3.81 diffraction-limited spot "
              "radii (radius 0.000315), fewer than 4; stop at f1 - z >= 0.166 or give part of "
              "the lens to RVLens\n");
    SamplingReport wide;
    out.size = 1.27e-3;
    check_lens_fresnel(in.grid(), out.grid(), 1e-6, {1.0, 0.99, 99.0}, 0.0, wide);
    EXPECT_EQ(wide.count, 0) << lines(wide);
}

TEST(Sampling, FresnelReportsGhostsAndTruncation) {
    Pattern centre(64, 2e-3);
    centre.at(32, 32);
    Pattern edge(64, 2e-3);
    edge.at(32, 32).at(0, 32, 0.1);  // 1 % of the power at the edge
    SamplingReport r;
    check_fresnel(centre.grid(), edge.grid(), 633e-9, 0.1, 0.4, r);
    EXPECT_EQ(lines(r),
              "RVFresnel: kernel chirp undersampled at the window edge at z = 0.1 (1.94 times the "
              "frequency limit), 40 % of the power in aliased orders; use z >= 0.194, N >= 128 on "
              "this grid, or RVForvard\n"
              "RVFresnel: 0.99 % of the power reached the outer 1/16 of the grid, where the window "
              "cuts it off; use a larger grid at this spacing (N >= 128)\n");
    SamplingReport quiet;
    check_fresnel(centre.grid(), centre.grid(), 633e-9, 0.1, 1e-3, quiet);
    EXPECT_EQ(quiet.count, 0) << lines(quiet);
}

TEST(Sampling, ForwardReportsAnUnresolvedPattern) {
    // The input's light within |x| <= 1e-3 (ring 10 of N = 64, d = 1e-4), lambda = 1e-6, z = 1:
    // 64 outputs over 6.4e-3 resolve it (limit 1.19e-4), 64 over 8e-3 do not (limit 1e-4);
    // NewNumber >= 8e-3 (8e-3 + 2e-3) / 1e-6 = 80.
    Pattern in(64, 6.4e-3);
    in.at(32, 32).at(22, 32);
    SamplingReport ok, bad;
    check_forward(in.grid(), 64, 6.4e-3, 1e-6, 1.0, ok);
    check_forward(in.grid(), 64, 8e-3, 1e-6, 1.0, bad);
    EXPECT_EQ(ok.count, 0) << lines(ok);
    EXPECT_EQ(lines(bad),
              "RVForward: output spacing 0.000125 does not resolve the diffraction pattern at "
              "z = 1 (light from |x| <= 0.001 needs <= 0.0001); use NewNumber >= 80 or a smaller "
              "NewSize\n");
}

TEST(Sampling, NumbersThatCannotBeEvaluatedFireNothing) {
    Pattern centre(32);
    centre.at(16, 16);
    std::vector<double> one(32 * 32, 1.0);
    const SampledGrid flat{32, 1.0, one.data(), nullptr};
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    SamplingReport r;
    check_forvard(centre.grid(), centre.grid(), 1.0, nan, nan, r);
    check_fresnel(centre.grid(), centre.grid(), 1.0, inf, nan, r);
    check_lens_forvard(centre.grid(), centre.grid(), nan, {nan, nan, nan}, nan, r);
    check_lens_fresnel(centre.grid(), centre.grid(), 1.0, {1.0, 0.5, 1.0}, 0.0, r);  // W0 = 0
    check_forward(centre.grid(), 32, 1.0, 1.0, 0.0, r);  // z = 0 resamples
    check_forward(centre.grid(), 32, 1.0, 1.0, nan, r);
    EXPECT_EQ(r.count, 0) << lines(r);
    std::vector<double> bad(32 * 32, nan);
    check_forvard(centre.grid(), {32, 1.0, bad.data(), nullptr}, 1.0, 1.0, 0.0, r);
    EXPECT_EQ(r.count, 0) << lines(r);
    EXPECT_EQ(border_fraction(flat), 0.234375);
}

TEST(Sampling, ReportKeepsAtMostThreeLinesEachWithinItsBuffer) {
    Pattern in(64, 6.4e-3);
    in.at(27, 27).at(27, 37).at(37, 27).at(37, 37);
    std::vector<double> one(64 * 64, 1.0);
    const SampledGrid flat{64, 1e-6, one.data(), nullptr};
    SamplingReport r;
    // All three criteria of RVLensForvard, then one more call: the report stays at three.
    check_lens_forvard(in.grid(), flat, 1e-6, {1.0, 0.99, 99.0}, 0.5, r);
    EXPECT_EQ(r.count, 3) << lines(r);
    check_forvard(in.grid(), flat, 1e-6, 1.0, 0.5, r);
    EXPECT_EQ(r.count, kSamplingMaxLines);
    for (int k = 0; k < r.count; ++k) EXPECT_LT(std::string(r.text[k]).size(), kSamplingTextSize);
}

}  // namespace
}  // namespace rv
