// The FFT engine against a naive DFT in long double, and its failure paths.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "numerics/fft.hpp"
#include "numerics/parallel.hpp"
#include "numerics/work_memory.hpp"

namespace rv {
namespace {

using Shape = std::vector<int>;

// Product of the lengths, taken in size_t so that a large shape does not overflow int. An empty
// list gives 1, and the shapes passed here hold only positive lengths.
std::size_t count_of(const Shape& dims) {
    std::size_t t = 1;
    for (int d : dims) t *= static_cast<std::size_t>(d);
    return t;
}

// The defining sum, one dimension at a time (the multidimensional sum is separable), with
// exact twiddle angles 2 pi (k m mod n) / n in long double.
void naive_dft(const Shape& dims, std::vector<long double>& re, std::vector<long double>& im,
               int sigma) {
    const long double two_pi = 6.283185307179586476925286766559L;
    std::size_t before = 1;
    const std::size_t total = count_of(dims);
    // The first dimension varies fastest. At each turn before is the product of the lengths
    // already done, which is the distance between neighbours along the current dimension, and
    // outer is the number of groups of lines beyond it. For {4, 5, 6} the pairs (before, outer)
    // are (1, 30), (4, 6) and (20, 1).
    for (int n : dims) {
        const std::size_t outer = total / (before * n);
        std::vector<long double> cr(n), ci(n), xr(n), xi(n);
        for (int t = 0; t < n; ++t) {
            cr[t] = std::cos(two_pi * t / n);
            ci[t] = sigma * std::sin(two_pi * t / n);
        }
        for (std::size_t o = 0; o < outer; ++o) {
            for (std::size_t a = 0; a < before; ++a) {
                // Position of element 0 of one line. For the second dimension of {4, 5, 6}, with a
                // = 3 and o = 2, base is 3 + 4 * 5 * 2 = 43 and the line is 43, 47, 51, 55, 59.
                const std::size_t base = a + before * n * o;
                // The line is copied out first because the results go back to the same places;
                // otherwise the sum for m = 1 would read the value that m = 0 had just replaced.
                for (int k = 0; k < n; ++k) {
                    xr[k] = re[base + before * k];
                    xi[k] = im[base + before * k];
                }
                for (int m = 0; m < n; ++m) {
                    long double sr = 0, si = 0;
                    std::size_t idx = 0;
                    for (int k = 0; k < n; ++k) {
                        sr += xr[k] * cr[idx] - xi[k] * ci[idx];
                        si += xr[k] * ci[idx] + xi[k] * cr[idx];
                        // Keeps idx equal to k * m mod n without forming the product. Both idx and
                        // m are below n, so their sum is below 2n and one subtraction is enough.
                        // For n = 5 and m = 3 the indices run 0, 3, 1, 4, 2.
                        idx += m;
                        if (idx >= static_cast<std::size_t>(n)) idx -= n;
                    }
                    re[base + before * m] = sr;
                    im[base + before * m] = si;
                }
            }
        }
        before *= n;
    }
}

// One complex array as two parallel vectors of equal length, the form in which fftn takes its data
// and overwrites it with the result.
struct Signal {
    std::vector<double> re, im;
};

// Values uniform in [-1, 1) from a generator seeded anew on each call, so the same T and seed give
// the same signal again. The real part of an element is drawn before its imaginary part.
Signal random_signal(std::size_t T, unsigned seed) {
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    Signal s{std::vector<double>(T), std::vector<double>(T)};
    for (std::size_t k = 0; k < T; ++k) {
        s.re[k] = u(gen);
        s.im[k] = u(gen);
    }
    return s;
}

// The divisor the tests expect from each scaling argument: none for 0 and 1, a positive value
// itself, the element count T from -1 up to 0, and sqrt(T) below -1. With T = 120, 12 divides by
// 12, -0.5 by 120 and -4 by about 10.95.
double divisor_for(double scaling, std::size_t T) {
    if (scaling == 0.0 || scaling == 1.0) return 1.0;
    if (scaling > 0) return scaling;
    if (scaling >= -1.0) return static_cast<double>(T);
    // NaN fails every comparison above and arrives here, so this test has to stand before the
    // square root, which would otherwise take it as a value below -1.
    if (std::isnan(scaling)) return 1.0;  // no scaling at all, as for 0
    return std::sqrt(static_cast<double>(T));
}

// Relative error ||fftn(x) - DFT(x)/c|| / ||DFT(x)/c||.
double relative_error(const Shape& dims, int sign, double scaling, unsigned seed) {
    const std::size_t T = count_of(dims);
    Signal s = random_signal(T, seed);
    // The reference input is copied before fftn runs, since fftn overwrites s in place. The naive
    // transform stays unscaled, and its values are divided by c only in the comparison below.
    std::vector<long double> rr(s.re.begin(), s.re.end()), ri(s.im.begin(), s.im.end());
    naive_dft(dims, rr, ri, sign > 0 ? 1 : -1);
    const long double c = divisor_for(scaling, T);
    // A non-fatal check, because the fatal ASSERT macros return without a value and cannot be used
    // in a function that returns double. If the call fails, an error ratio is still computed and
    // returned.
    EXPECT_EQ(
        fftn(static_cast<int>(dims.size()), dims.data(), s.re.data(), s.im.data(), sign, scaling),
        0);
    // Both sums are squared norms over the whole array, so an element that happens to be near zero
    // does not inflate the error the way an element-by-element ratio would.
    long double num = 0, den = 0;
    for (std::size_t k = 0; k < T; ++k) {
        const long double er = s.re[k] - rr[k] / c, ei = s.im[k] - ri[k] / c;
        num += er * er + ei * ei;
        den += (rr[k] * rr[k] + ri[k] * ri[k]) / (c * c);
    }
    return static_cast<double>(std::sqrt(num / den));
}

// Largest prime factor of any dimension: the general odd butterfly sums p terms directly.
int largest_prime(const std::vector<int>& dims) {
    int best = 1;
    for (int n : dims) {
        for (int p = 2; p <= n; ++p) {
            // Dividing each p out completely means that only primes can divide what is left, and
            // the shrinking n also ends the loop over p early. For 360 the twos leave 45, the
            // threes leave 5, and 5 becomes the result. Dimensions of length 1 leave best at 1.
            while (n % p == 0) {
                best = std::max(best, p);
                n /= p;
            }
        }
    }
    return best;
}

// Rounding-level bound relative to the norm: 4 eps per butterfly level (log2 of the element
// count levels), plus sqrt(p) eps for the direct sums of a prime radix p above 5.
double bound_for(std::size_t T, int pmax = 1) {
    const double eps = std::numeric_limits<double>::epsilon();
    const double odd = pmax > 5 ? std::sqrt(static_cast<double>(pmax)) : 0.0;
    // The lower limit of one level keeps the bound above zero for T = 1, where log2 is 0. For T =
    // 49 with pmax = 7 it is 4 eps (5.61 + 2.65), about 7.3e-15.
    return 4.0 * eps * (std::max(1.0, std::log2(static_cast<double>(T))) + odd);
}

// Joins the lengths with x for failure messages, so {12, 10} prints as 12x10.
std::string shape_name(const Shape& dims) {
    std::string s;
    for (int d : dims) s += (s.empty() ? "" : "x") + std::to_string(d);
    return s;
}

// Each length gets its own seed, and scaling 0 leaves the sums undivided. The range takes in the
// trivial length 1 and primes up to 61, where the bound is 4 eps (5.93 + 7.81), about 1.2e-14.
TEST(Fftn, MatchesNaiveDftForEveryLengthUpTo64) {
    for (int n = 1; n <= 64; ++n) {
        for (int sign : {1, -1}) {
            const double err = relative_error({n}, sign, 0, 100 + n);
            EXPECT_LE(err, bound_for(n, largest_prime({n}))) << "n = " << n << " sign " << sign;
        }
    }
}

// Scaling -1 divides by the length here, unlike the short lengths above. The product 3 * 3 * 5 * 5
// * 7 * 7 is 11025, which repeats each of its odd factors, while 1021 is prime and cannot be split
// at all.
TEST(Fftn, MatchesNaiveDftForLongLengths) {
    for (int n : {100, 210, 360, 1000, 1024, 2048, 4096, 3 * 3 * 5 * 5 * 7 * 7, 1021}) {
        for (int sign : {1, -1}) {
            const double err = relative_error({n}, sign, -1, 7 * n);
            EXPECT_LE(err, bound_for(n, largest_prime({n}))) << "n = " << n << " sign " << sign;
        }
    }
}

// Shapes such as {360, 6} and {6, 360} put the same length once on contiguous data and once on
// strided data. {1, 8}, {8, 1} and {2, 1, 3} check that a dimension of length 1 is passed over
// without upsetting the stride of the next one.
TEST(Fftn, MatchesNaiveDftInTwoAndThreeDimensions) {
    const Shape shapes[] = {{8, 8},    {64, 64},    {100, 100}, {12, 30},    {49, 14},
                            {1, 8},    {8, 1},      {7, 11},    {360, 6},    {6, 360},
                            {4, 5, 6}, {16, 9, 10}, {2, 1, 3},  {11, 7, 13}, {32, 32, 32}};
    for (const Shape& dims : shapes) {
        for (int sign : {1, -1}) {
            const double err = relative_error(dims, sign, -1, 31);
            EXPECT_LE(err, bound_for(count_of(dims), largest_prime(dims)))
                << shape_name(dims) << " sign " << sign;
        }
    }
}

// Along a strided dimension the columns go through in blocks, with the passes in pairs; each
// column must still come out as its own one-dimensional transform (checked against the
// naive DFT above for these lengths).
TEST(Fftn, StridedBlocksMatchTheOneDimensionalTransformOfEachColumn) {
    for (const Shape& dims : {Shape{300, 2048}, Shape{700, 1024}, Shape{3, 600, 360}}) {
        const std::size_t T = count_of(dims);
        const int n = dims.back();
        // The product of the earlier dimensions, which is both the number of columns along the
        // last dimension and the distance between neighbours in a column. For {3, 600, 360} it is
        // 1800.
        const std::size_t lanes = T / n;
        Signal s = random_signal(T, 21);
        // Both signals start from the same data. s takes the whole transform in one call, while
        // cols takes the earlier dimensions slab by slab and its last dimension is then done on
        // gathered copies, so the two differ only in how the last dimension is reached.
        Signal cols = s;
        ASSERT_EQ(fftn(static_cast<int>(dims.size()), dims.data(), s.re.data(), s.im.data(), -1, 0),
                  0);
        // the earlier dimensions, then each column of the last one on its own
        std::vector<int> first(dims.begin(), dims.end() - 1);
        // Each index c of the last dimension selects a contiguous slab of lanes elements, which is
        // a complete array of the earlier dimensions. For {3, 600, 360} that makes 360 separate
        // transforms of shape {3, 600}.
        for (std::size_t c = 0; c < static_cast<std::size_t>(n); ++c) {
            ASSERT_EQ(fftn(static_cast<int>(first.size()), first.data(), cols.re.data() + c * lanes,
                           cols.im.data() + c * lanes, -1, 0),
                      0);
        }
        std::vector<double> cr(n), ci(n);
        double worst = 0, scale = 0;
        for (std::size_t a = 0; a < lanes; ++a) {
            for (int k = 0; k < n; ++k) {
                cr[k] = cols.re[a + lanes * k];
                ci[k] = cols.im[a + lanes * k];
            }
            ASSERT_EQ(fftn(1, &n, cr.data(), ci.data(), -1, 0), 0);
            for (int k = 0; k < n; ++k) {
                worst = std::max(worst, std::fabs(cr[k] - s.re[a + lanes * k]));
                worst = std::max(worst, std::fabs(ci[k] - s.im[a + lanes * k]));
                scale = std::max(scale, std::fabs(cr[k]));
            }
        }
        // The largest deviation is measured against the largest real part of the result, since the
        // values are unnormalised and grow with the transform size. 1e-15 of that is about 4.5
        // eps.
        EXPECT_LE(worst, 1e-15 * scale) << shape_name(dims);
    }
}

// Rows up to 512 long are transformed several at a time, side by side in a block: shapes with
// whole and partial groups of rows, lengths that are and are not multiples of four, the longest
// such rows, square and square-free factors (both permutation stages), direct odd primes, and
// three dimensions.
TEST(Fftn, RowsTakenSideBySideMatchNaiveDft) {
    struct Case {
        Shape dims;
        double scaling;
    };
    // The scaling arguments vary with the shapes, so grouped rows are also checked with a divisor:
    // -4 on {255, 9} divides by sqrt(2295), about 47.9, while 240 on {240, 3} divides by 240.
    const Case cases[] = {{{256, 10}, 0}, {{256, 12}, -1},  {{255, 9}, -4},  {{4, 37}, 1},
                          {{7, 19}, -1},  {{240, 3}, 240},  {{96, 17}, 0},   {{121, 20}, -1},
                          {{2, 9}, 0},    {{13, 8, 3}, -1}, {{64, 16}, 0.5}, {{3, 2}, 0},
                          {{250, 5}, -1}, {{128, 33}, 0},   {{512, 10}, -1}, {{500, 7}, 0},
                          {{510, 4}, 0}};
    for (const Case& c : cases) {
        for (int sign : {1, -1}) {
            const double err = relative_error(c.dims, sign, c.scaling, 41);
            EXPECT_LE(err, bound_for(count_of(c.dims), largest_prime(c.dims)))
                << shape_name(c.dims) << " sign " << sign << " scaling " << c.scaling;
        }
    }
}

TEST(Fftn, EveryScalingMode) {
    const Shape dims = {12, 10};
    // The values fall on both sides of each boundary of divisor_for. With 120 elements -1.0
    // divides by 120, while -1.0000001 already divides by sqrt(120), about 10.95. Both 12 and 0.25
    // are used as divisors as they stand, so 0.25 multiplies by 4.
    for (double scaling : {0.0, 1.0, 12.0, 0.25, -1.0, -0.5, -4.0, -1.0000001, double(NAN)}) {
        for (int sign : {1, -1}) {
            const double err = relative_error(dims, sign, scaling, 5);
            EXPECT_LE(err, bound_for(120)) << "scaling " << scaling;
        }
    }
}

TEST(Fftn, ElementStrideIsTheMagnitudeOfTheSign) {
    // Stride 3: every third value is an element; the values between stay as they are.
    for (const Shape& dims : {Shape{6, 10}, Shape{16, 12}, Shape{7, 8}, Shape{64}}) {
        const std::size_t T = count_of(dims);
        for (int sign : {3, -3}) {
            Signal dense = random_signal(T, 9);
            // Element k sits at index 3k. The filler values lie outside the range of the random
            // data and differ between the two arrays, so a write to a gap or a swap of the arrays
            // shows up.
            std::vector<double> re(3 * T, 7.0), im(3 * T, -7.0);
            for (std::size_t k = 0; k < T; ++k) {
                re[3 * k] = dense.re[k];
                im[3 * k] = dense.im[k];
            }
            ASSERT_EQ(
                fftn(static_cast<int>(dims.size()), dims.data(), re.data(), im.data(), sign, -1),
                0);
            // The dense run is the reference. Both calls scale by the element count, so the
            // strided one must divide by T and not by its 3T array entries: 60 and not 180 for {6,
            // 10}.
            ASSERT_EQ(fftn(static_cast<int>(dims.size()), dims.data(), dense.re.data(),
                           dense.im.data(), sign > 0 ? 1 : -1, -1),
                      0);
            for (std::size_t k = 0; k < 3 * T; ++k) {
                if (k % 3 == 0) {
                    EXPECT_NEAR(re[k], dense.re[k / 3], 1e-15);
                    EXPECT_NEAR(im[k], dense.im[k / 3], 1e-15);
                } else {
                    EXPECT_EQ(re[k], 7.0);
                    EXPECT_EQ(im[k], -7.0);
                }
            }
        }
    }
}

TEST(Fftn, FourPointExamples) {
    const int dims[] = {4};
    struct Case {
        int sign;
        double re[4], im[4];
    };
    // The input is 1 at index 1, so output k is exp(+-2 pi i k / 4): 1, i, -1, -i for the positive
    // sign and the conjugates for the negative one. This fixes which sign of the exponent each
    // sign argument means.
    const Case cases[] = {{1, {1, 0, -1, 0}, {0, 1, 0, -1}}, {-1, {1, 0, -1, 0}, {0, -1, 0, 1}}};
    for (const Case& c : cases) {
        double re[4] = {0, 1, 0, 0}, im[4] = {0, 0, 0, 0};
        ASSERT_EQ(fftn(1, dims, re, im, c.sign, 0), 0);
        for (int k = 0; k < 4; ++k) {
            EXPECT_NEAR(re[k], c.re[k], 1e-15) << k;
            EXPECT_NEAR(im[k], c.im[k], 1e-15) << k;
        }
    }
}

TEST(Fftn, ImpulseGivesAFlatSpectrum) {
    const int dims[] = {8, 8};
    std::vector<double> re(64, 0.0), im(64, 0.0);
    re[0] = 1;
    // An impulse at index 0 transforms to 1 everywhere, and the positive scaling 8 divides that to
    // 0.125, a value double holds exactly.
    ASSERT_EQ(fftn(2, dims, re.data(), im.data(), -1, 8), 0);
    for (int k = 0; k < 64; ++k) {
        EXPECT_DOUBLE_EQ(re[k], 0.125);
        EXPECT_EQ(im[k], 0.0);
    }
}

TEST(Fftn, ForwardThenBackRestoresTheInput) {
    for (int n : {6, 10, 12, 14, 49, 100, 360, 256, 512}) {
        const int dims[] = {n, n};
        const std::size_t T = static_cast<std::size_t>(n) * n;
        Signal s = random_signal(T, n);
        Signal x = s;
        // An unnormalised pair of opposite transforms multiplies the data by T = n * n. Dividing
        // by n in each direction spreads that evenly and restores the input.
        ASSERT_EQ(fftn(2, dims, x.re.data(), x.im.data(), 1, n), 0);
        ASSERT_EQ(fftn(2, dims, x.re.data(), x.im.data(), -1, n), 0);
        double worst = 0;
        for (std::size_t k = 0; k < T; ++k) {
            worst = std::max(worst, std::fabs(x.re[k] - s.re[k]));
            worst = std::max(worst, std::fabs(x.im[k] - s.im[k]));
        }
        EXPECT_LE(worst, 2 * bound_for(T)) << n;  // values are at most sqrt(2) in size
    }
}

TEST(Fftn, DimensionListForms) {
    Signal ref = random_signal(64, 3);
    Signal a = ref, b = ref;
    const int explicit_dims[] = {8, 8};
    const int terminated[] = {8, 8, 0};
    ASSERT_EQ(fftn(2, explicit_dims, a.re.data(), a.im.data(), 1, 0), 0);
    // With a count of 0 the list is read up to its terminating 0. Results are compared for exact
    // equality, because both forms must lead to the same arithmetic.
    ASSERT_EQ(fftn(0, terminated, b.re.data(), b.im.data(), 1, 0), 0);
    EXPECT_EQ(a.re, b.re);
    EXPECT_EQ(a.im, b.im);

    // A list that starts with 0 describes no dimension: only element 0 is normalised (T = 1).
    Signal c = ref;
    // A leading 0 ends the list even though the count says 2, and the call succeeds. A 0 after a
    // real dimension under an explicit count is an error instead, as {8, 0} shows in the failure
    // tests.
    const int none[] = {0, 8};
    ASSERT_EQ(fftn(2, none, c.re.data(), c.im.data(), 1, 4), 0);
    EXPECT_EQ(c.re[0], ref.re[0] * 0.25);
    EXPECT_EQ(c.im[0], ref.im[0] * 0.25);
    for (int k = 1; k < 64; ++k) EXPECT_EQ(c.re[k], ref.re[k]);
}

TEST(Fftn, FactorSequences) {
    struct Case {
        int n;
        std::vector<int> factors;
    };
    // Paired factors stand mirrored around a middle that holds the rest. For 360 the pairs 3 and 2
    // enclose 2 and 5, giving 3, 2, 2, 5, 2, 3. For 128 the pairs 4 and 2 enclose a single 2. The
    // order matters as well as the product, so whole sequences are compared.
    const Case cases[] = {
        {8, {2, 2, 2}},
        {12, {2, 3, 2}},
        {16, {4, 4}},
        {32, {4, 2, 4}},
        {64, {4, 4, 4}},
        {100, {5, 4, 5}},
        {128, {4, 2, 2, 2, 4}},
        {256, {4, 4, 4, 4}},
        {360, {3, 2, 2, 5, 2, 3}},
        {1000, {5, 2, 2, 5, 2, 5}},
        {1 << 10, {4, 4, 4, 4, 4}},
        {1 << 11, {4, 4, 2, 2, 2, 4, 4}},
        {2, {2}},
        {3, {3}},
        {4, {4}},
        {7, {7}},
        {1 << 21, {4, 4, 4, 4, 4, 2, 4, 4, 4, 4, 4}},
        {1 << 22, {4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4}},
    };
    for (const Case& c : cases) {
        int f[64];
        const int nf = fft_factors(c.n, f, 64);
        EXPECT_EQ(std::vector<int>(f, f + nf), c.factors) << c.n;
    }
    int f[64];
    // Four pairs of 3 and one pair of 2 make ten factors, and the unpaired 2 and 3 in the middle
    // bring it to 12. In the same way 2^23 has five pairs of 4, one pair of 2 and a single 2,
    // which is 13. The array of 64 leaves room to report such counts.
    EXPECT_EQ(fft_factors(8 * 19683, f, 64), 12);  // 2^3 3^9: the smallest length that fails
    EXPECT_EQ(fft_factors(1 << 23, f, 64), 13);
}

// ---- failure paths ---------------------------------------------------------------------------

struct Captured {
    int result;
    std::string err;
};

// Runs fn with stderr captured and returns its result with the text. The result is stored first
// because fetching the text ends the capture. Google Test allows one stderr capture at a time, so
// fn must not start another.
template <class F>
Captured with_stderr(F fn) {
    testing::internal::CaptureStderr();
    const int r = fn();
    return {r, testing::internal::GetCapturedStderr()};
}

TEST(FftnFailure, DimensionErrorLeavesTheArraysUnchanged) {
    struct Case {
        int ndim;
        std::vector<int> dims;
    };
    const Case cases[] = {{2, {8, 0}}, {2, {8, -3}}, {0, {8, -3, 0}}, {3, {4, 4, -1}}};
    for (const Case& c : cases) {
        Signal s = random_signal(64, 1), copy = s;
        // A successful call first leaves buffers allocated. Without it the zero sizes checked
        // after the error could simply mean that nothing had ever been allocated.
        const int warm[] = {16};
        std::vector<double> w(16, 1.0), wi(16, 0.0);
        ASSERT_EQ(fftn(1, warm, w.data(), wi.data(), 1, 0), 0);
        ASSERT_GT(fft_buffers().space_alloced, 0u);
        auto r = with_stderr(
            [&] { return fftn(c.ndim, c.dims.data(), s.re.data(), s.im.data(), 1, -1); });
        EXPECT_EQ(r.result, -1);
        EXPECT_EQ(r.err, "Error: fftn() - dimension error\n");
        EXPECT_EQ(s.re, copy.re);
        EXPECT_EQ(s.im, copy.im);
        EXPECT_EQ(fft_buffers().space_alloced, 0u);
        EXPECT_EQ(fft_buffers().max_perm_alloced, 0u);
    }
}

TEST(FftnFailure, TooManyFactorsThenAFreshStart) {
    const int n = 8 * 19683;  // 2^3 3^9
    std::vector<double> re(n, 0.0), im(n, 0.0), copy;
    // The impulse makes the array sensitive to any pass: one at index 1 would spread into phases
    // over the whole array, whereas an all-zero array would look unchanged even after a transform.
    re[1] = 1;
    copy = re;
    auto r = with_stderr([&] { return fftn(1, &n, re.data(), im.data(), 1, 0); });
    EXPECT_EQ(r.result, -1);
    EXPECT_EQ(r.err,
              "Error: fftradix() - exceeded number of factors\n"
              "Error: fftradix() - insufficient memory.\n");
    EXPECT_EQ(re, copy);
    EXPECT_EQ(fft_buffers().space_alloced, 0u);

    // The next call allocates afresh (five buffers) and succeeds.
    const int dims[] = {32, 32};
    Signal s = random_signal(1024, 2);
    const long before = allocations_made();
    ASSERT_EQ(fftn(2, dims, s.re.data(), s.im.data(), 1, 32), 0);
    EXPECT_EQ(allocations_made() - before, 5);
    // space_alloced counts bytes and max_perm_alloced counts entries. Both follow the largest
    // single dimension, 32, and not the 1024 elements of the array.
    EXPECT_EQ(fft_buffers().space_alloced, 32u * sizeof(double));
    EXPECT_EQ(fft_buffers().max_perm_alloced, 32u);
}

TEST(FftnFailure, FailingDimensionStopsLaterOnesButKeepsEarlierOnes) {
    // {4, 2^3 3^9}: the first dimension is transformed, the second fails before its first pass.
    const int dims[] = {4, 8 * 19683};
    const std::size_t T = 4u * 8 * 19683;
    // The impulse lies in the first line of four, so only elements 0 to 3 change. Element 4 begins
    // the next line, whose input is zero, and must stay 0. Scaling -1 would divide by 629856 on
    // success, which makes a missing normalisation easy to see.
    std::vector<double> re(T, 0.0), im(T, 0.0);
    re[1] = 1;  // element (1, 0)
    auto r = with_stderr([&] { return fftn(2, dims, re.data(), im.data(), 1, -1); });
    EXPECT_EQ(r.result, -1);
    // Along the first dimension only: (1, i, -1, -i), no normalisation.
    EXPECT_EQ(re[0], 1.0);
    EXPECT_NEAR(im[1], 1.0, 1e-15);
    EXPECT_EQ(re[2], -1.0);
    EXPECT_NEAR(im[3], -1.0, 1e-15);
    EXPECT_EQ(re[4], 0.0);
}

TEST(FftnFailure, MissingWorkMemory) {
    // Starts with no buffers, so that the five allocations are really requested. Each failed call
    // then releases what it had obtained, which is why the loop needs no further fft_free: the
    // next k again counts from the first buffer.
    fft_free();
    for (long k = 1; k <= 5; ++k) {
        const int dims[] = {16, 16};
        Signal s = random_signal(256, 4), copy = s;
        fail_allocation_at(k);
        auto r = with_stderr([&] { return fftn(2, dims, s.re.data(), s.im.data(), 1, 16); });
        // The injected failure is switched off before the checks, so that it cannot hit an
        // unrelated later allocation.
        fail_allocation_at(0);
        EXPECT_EQ(r.result, -1) << k;
        EXPECT_EQ(r.err, "Error: fftradix() - insufficient memory.\n") << k;
        EXPECT_EQ(s.re, copy.re) << k;
        EXPECT_EQ(fft_buffers().space_alloced, 0u);
    }
    // float entry point names its own routine
    const int dims[] = {16};
    std::vector<float> re(16, 1.0f), im(16, 0.0f);
    fail_allocation_at(1);
    auto r = with_stderr([&] { return fftnf(1, dims, re.data(), im.data(), 1, 0); });
    fail_allocation_at(0);
    EXPECT_EQ(r.err, "Error: fftradixf() - insufficient memory.\n");
    const int bad[] = {16, -1};
    r = with_stderr([&] { return fftnf(2, bad, re.data(), im.data(), 1, 0); });
    EXPECT_EQ(r.result, -1);
    EXPECT_EQ(r.err, "Error: fftnf() - dimension error\n");
    const int many = 8 * 19683;
    std::vector<float> big(many, 0.0f), bigi(many, 0.0f);
    r = with_stderr([&] { return fftnf(1, &many, big.data(), bigi.data(), 1, 0); });
    EXPECT_EQ(r.err,
              "Error: fftradixf() - exceeded number of factors\n"
              "Error: fftradixf() - insufficient memory.\n");
}

TEST(FftnBuffers, GrowOnlyWhenALargerDimensionComes) {
    fft_free();
    // Returns the number of allocations one n by n transform makes. The difference of the counter
    // is taken around the call, because the counter itself runs on across calls.
    auto run = [](int n) {
        const int dims[] = {n, n};
        Signal s = random_signal(static_cast<std::size_t>(n) * n, 8);
        const long before = allocations_made();
        EXPECT_EQ(fftn(2, dims, s.re.data(), s.im.data(), -1, n), 0);
        return allocations_made() - before;
    };
    // on one thread no dimension up to 512 goes through a worker's gather pair
    set_thread_count(1);
    // The order of these runs matters, as each starts with the buffers left by the one before. 256
    // fills them, a repeat and the smaller 128 fit in them, and 512 exceeds them, so all five are
    // made again.
    EXPECT_EQ(run(256), 5);
    EXPECT_EQ(run(256), 0);
    EXPECT_EQ(run(128), 0);
    EXPECT_EQ(run(512), 5);
    EXPECT_EQ(fft_buffers().space_alloced, 512u * sizeof(double));
    EXPECT_EQ(fft_buffers().chirp_bytes, 0u);
    // long rows and, on two threads, the columns go through each worker's pair: made once
    set_thread_count(2);
    EXPECT_GT(run(1024), 5);
    EXPECT_GT(fft_buffers().chirp_bytes, 0u);
    EXPECT_EQ(run(1024), 0);
    EXPECT_EQ(run(768), 0);
    set_thread_count(0);
    // fftnf follows in the same buffers: 512 floats fit in 512 doubles' worth of bytes.
    const int dims[] = {512};
    std::vector<float> re(512, 1.0f), im(512, 0.0f);
    const long before = allocations_made();
    EXPECT_EQ(fftnf(1, dims, re.data(), im.data(), 1, 0), 0);
    EXPECT_EQ(allocations_made() - before, 0);
    // A length-1 dimension needs no buffers at all.
    fft_free();
    EXPECT_EQ(fft_buffers().chirp_bytes, 0u);
    const int one[] = {1, 1};
    double x = 2, y = 3;
    EXPECT_EQ(fftn(2, one, &x, &y, 1, 0), 0);
    EXPECT_EQ(fft_buffers().space_alloced, 0u);
    EXPECT_EQ(x, 2.0);
}

TEST(Fftnf, SinglePrecisionMatchesTheDft) {
    for (const Shape& dims : {Shape{64, 64}, Shape{100}, Shape{360, 6}, Shape{7, 11}}) {
        const std::size_t T = count_of(dims);
        Signal s = random_signal(T, 12);
        // The float input is rounded from the doubles that the reference uses exactly. That adds a
        // relative error of at most half a float eps per value, which the bound below has to cover
        // together with the transform's own rounding.
        std::vector<float> fr(s.re.begin(), s.re.end()), fi(s.im.begin(), s.im.end());
        std::vector<long double> rr(s.re.begin(), s.re.end()), ri(s.im.begin(), s.im.end());
        naive_dft(dims, rr, ri, -1);
        ASSERT_EQ(fftnf(static_cast<int>(dims.size()), dims.data(), fr.data(), fi.data(), -1, -1),
                  0);
        long double num = 0, den = 0;
        for (std::size_t k = 0; k < T; ++k) {
            const long double er = fr[k] - rr[k] / T, ei = fi[k] - ri[k] / T;
            num += er * er + ei * ei;
            den += (rr[k] * rr[k] + ri[k] * ri[k]) / (static_cast<long double>(T) * T);
        }
        const double feps = std::numeric_limits<float>::epsilon();
        EXPECT_LE(std::sqrt(num / den), 4 * feps * std::log2(static_cast<double>(T)))
            << shape_name(dims);
    }
}

// ---- large prime factors -----------------------------------------------------------------------
// A prime factor p above a few dozen goes through a cyclic convolution of power-of-two length
// lb >= 2p - 1: two transforms of length lb whose rounding grows like log2 lb, in place of the
// sqrt(p) growth of a direct sum of p terms. The bound for those lengths is therefore
// 4 eps (log2 T + log2 lb) for the largest prime.
double chirp_bound(std::size_t T, int pmax) {
    const double eps = std::numeric_limits<double>::epsilon();
    // Smallest power of two that is at least 2p - 1. For p = 1021 that is 2048, since 2041 fits,
    // but p = 1031 needs 2061 and so 4096. The bound for T = 1021 is then 4 eps (10 + 11), about
    // 1.9e-14.
    double lb = 1;
    while (lb < 2.0 * pmax - 1) lb *= 2;
    return 4.0 * eps * (std::max(1.0, std::log2(static_cast<double>(T))) + std::log2(lb));
}

TEST(FftnLargePrimes, MatchNaiveDftInOneAndTwoDimensions) {
    // 2049 = 3 * 683; 1031 with small factors around it, before and after it in the sequence
    const Shape shapes[] = {{1021},     {2049},   {1031},     {2 * 1031}, {3 * 1031},  {4 * 1031},
                            {6 * 1031}, {53},     {59 * 59},  {1021, 6},  {6, 1021},   {2049, 4},
                            {5, 2049},  {53, 59}, {12, 1031}, {1031, 10}, {3, 683, 2}, {1021, 53}};
    // The shapes place large primes on contiguous and on strided data. 1021 and 1031 lie on either
    // side of a step in convolution length, 59 * 59 holds the same large prime twice, and {53, 59}
    // needs a different large prime in each dimension.
    for (const Shape& dims : shapes) {
        for (int sign : {1, -1}) {
            const double err = relative_error(dims, sign, -1, 11);
            EXPECT_LE(err, chirp_bound(count_of(dims), largest_prime(dims)))
                << shape_name(dims) << " sign " << sign;
        }
    }
}

TEST(FftnLargePrimes, EveryScalingMode) {
    for (const Shape& dims : {Shape{1021}, Shape{2049, 3}}) {
        for (double scaling : {0.0, 1.0, 12.0, 0.25, -1.0, -0.5, -4.0}) {
            for (int sign : {1, -1}) {
                const double err = relative_error(dims, sign, scaling, 5);
                EXPECT_LE(err, chirp_bound(count_of(dims), largest_prime(dims)))
                    << shape_name(dims) << " scaling " << scaling << " sign " << sign;
            }
        }
    }
}

TEST(FftnLargePrimes, SinglePrecision) {
    for (const Shape& dims : {Shape{1021}, Shape{53, 59}, Shape{6, 683}}) {
        const std::size_t T = count_of(dims);
        Signal s = random_signal(T, 12);
        std::vector<float> fr(s.re.begin(), s.re.end()), fi(s.im.begin(), s.im.end());
        std::vector<long double> rr(s.re.begin(), s.re.end()), ri(s.im.begin(), s.im.end());
        naive_dft(dims, rr, ri, 1);
        ASSERT_EQ(fftnf(static_cast<int>(dims.size()), dims.data(), fr.data(), fi.data(), 1, 0), 0);
        long double num = 0, den = 0;
        for (std::size_t k = 0; k < T; ++k) {
            const long double er = fr[k] - rr[k], ei = fi[k] - ri[k];
            num += er * er + ei * ei;
            den += rr[k] * rr[k] + ri[k] * ri[k];
        }
        const double eps = std::numeric_limits<double>::epsilon();
        const double feps = std::numeric_limits<float>::epsilon();
        // chirp_bound is written in double eps, so the factor feps / eps, which is 2^29, converts
        // it to single precision.
        EXPECT_LE(std::sqrt(num / den), chirp_bound(T, largest_prime(dims)) * feps / eps)
            << shape_name(dims);
    }
}

TEST(FftnLargePrimes, ForwardThenBackRestoresTheInput) {
    for (int n : {1021, 2049}) {
        const int dims[] = {n, n};
        const std::size_t T = static_cast<std::size_t>(n) * n;
        Signal s = random_signal(T, n);
        Signal x = s;
        ASSERT_EQ(fftn(2, dims, x.re.data(), x.im.data(), 1, n), 0);
        ASSERT_EQ(fftn(2, dims, x.re.data(), x.im.data(), -1, n), 0);
        long double num = 0, den = 0;
        for (std::size_t k = 0; k < T; ++k) {
            const long double er = x.re[k] - s.re[k], ei = x.im[k] - s.im[k];
            num += er * er + ei * ei;
            den += static_cast<long double>(s.re[k]) * s.re[k] +
                   static_cast<long double>(s.im[k]) * s.im[k];
        }
        // The error is taken over the whole norm, and the bound is doubled because two transforms
        // each add their own rounding.
        EXPECT_LE(std::sqrt(num / den), 2 * chirp_bound(T, largest_prime({n}))) << n;
    }
}

TEST(FftnLargePrimes, BuffersAreKeptAndReleasedOnFailure) {
    fft_free();
    // Two threads are set explicitly, so the number of allocations does not depend on the machine.
    // The count measured here drives the failure loop below and has to be the same on every run.
    set_thread_count(2);
    const int dims[] = {1021, 16};
    Signal s = random_signal(1021 * 16, 3);
    const long first = allocations_made();
    ASSERT_EQ(fftn(2, dims, s.re.data(), s.im.data(), 1, 0), 0);
    const long made = allocations_made() - first;
    EXPECT_GT(made, 5);  // the five buffers, the chirp tables and per-thread scratch
    EXPECT_GT(fft_buffers().chirp_bytes, 0u);
    const long again = allocations_made();
    // The opposite sign also allocates nothing, so the buffers and tables kept from the first call
    // serve both directions.
    ASSERT_EQ(fftn(2, dims, s.re.data(), s.im.data(), -1, 0), 0);
    EXPECT_EQ(allocations_made() - again, 0);

    // Each of those allocations failing in turn: the message, the arrays as they were, nothing
    // kept.
    for (long k = 1; k <= made; ++k) {
        // Everything is released before each round, since a kept buffer would satisfy the request
        // and the k-th allocation would never come. Unchanged arrays up to the last k also show
        // that memory for both dimensions is obtained before the first pass changes any data.
        fft_free();
        Signal x = random_signal(1021 * 16, 4), copy = x;
        fail_allocation_at(k);
        testing::internal::CaptureStderr();
        const int r = fftn(2, dims, x.re.data(), x.im.data(), 1, 0);
        const std::string err = testing::internal::GetCapturedStderr();
        fail_allocation_at(0);
        EXPECT_EQ(r, -1) << k;
        EXPECT_EQ(err, "Error: fftradix() - insufficient memory.\n") << k;
        EXPECT_EQ(x.re, copy.re) << k;
        EXPECT_EQ(x.im, copy.im) << k;
        EXPECT_EQ(fft_buffers().space_alloced, 0u) << k;
        EXPECT_EQ(fft_buffers().chirp_bytes, 0u) << k;
    }
    set_thread_count(0);
}

// ---- threads -----------------------------------------------------------------------------------
// Rows and column blocks run on different threads; each transform's arithmetic must not
// depend on that.
TEST(FftnThreads, SameBitsForEveryThreadCount) {
    struct Case {
        Shape dims;
        int sign;
        double scaling;
    };
    // each large enough (over a quarter of a million values) for the pieces to go to helpers
    const Case cases[] = {
        {{512, 512}, 1, 512},  {{1024, 300}, -1, 0},   {{300, 1024}, 1, -1},
        {{720, 720}, -1, -4},  {{539, 600}, 1, 7},     {{80, 80, 80}, -1, -1},
        {{3, 600, 360}, 1, 0}, {{1021, 300}, 1, 7},    {{300, 1021}, -1, -1},
        {{2049, 130}, -1, 0},  {{130, 2049}, 1, 2049}, {{512, 600}, 3, 0},
        {{53, 5000}, -3, -1},  {{4096, 64}, 1, 64},    {{64, 4096}, -1, 0},
        {{256, 1030}, 1, 256}, {{100, 2700}, -1, -1},  {{250, 1100}, 1, 0},
    };
    for (const Case& c : cases) {
        // The magnitude of the sign is the element stride, so the arrays need that many values per
        // element: {512, 600} with sign 3 holds 307200 elements in 921600 values. The gaps are
        // filled with random data too, and the comparison below covers them.
        const std::size_t s = static_cast<std::size_t>(std::abs(c.sign));
        const Signal in = random_signal(count_of(c.dims) * s, 77);
        Signal ref;
        // One thread has to come first, because its result becomes the reference for the other
        // counts.
        for (int threads : {1, 2, 3, 8}) {
            set_thread_count(threads);
            Signal x = in;
            ASSERT_EQ(fftn(static_cast<int>(c.dims.size()), c.dims.data(), x.re.data(), x.im.data(),
                           c.sign, c.scaling),
                      0);
            if (threads == 1) {
                ref = x;
                continue;
            }
            // Comparing bytes is stricter than comparing values: it tells +0 from -0, which ==
            // treats as equal.
            EXPECT_EQ(std::memcmp(x.re.data(), ref.re.data(), x.re.size() * sizeof(double)), 0)
                << shape_name(c.dims) << ", " << threads << " threads";
            EXPECT_EQ(std::memcmp(x.im.data(), ref.im.data(), x.im.size() * sizeof(double)), 0)
                << shape_name(c.dims) << ", " << threads << " threads";
        }
        set_thread_count(0);
        // and the single-threaded result is the transform (where the naive sum is quick)
        std::size_t sum = 0;
        for (int n : c.dims) sum += static_cast<std::size_t>(n);
        if (s == 1 && count_of(c.dims) * sum <= 30000000) {
            EXPECT_LE(relative_error(c.dims, c.sign, c.scaling, 77),
                      std::max(bound_for(count_of(c.dims), largest_prime(c.dims)),
                               chirp_bound(count_of(c.dims), largest_prime(c.dims))))
                << shape_name(c.dims);
        }
    }
}

TEST(FftnThreads, SinglePrecisionSameBitsForEveryThreadCount) {
    for (const Shape& dims : {Shape{1024, 512}, Shape{53, 6000}, Shape{6000, 53}}) {
        const Signal in = random_signal(count_of(dims), 5);
        std::vector<float> ref_re, ref_im;
        for (int threads : {1, 2, 3, 8}) {
            set_thread_count(threads);
            std::vector<float> re(in.re.begin(), in.re.end()), im(in.im.begin(), in.im.end());
            ASSERT_EQ(
                fftnf(static_cast<int>(dims.size()), dims.data(), re.data(), im.data(), -1, -1), 0);
            if (threads == 1) {
                ref_re = re;
                ref_im = im;
            }
            EXPECT_EQ(re, ref_re) << shape_name(dims) << ", " << threads << " threads";
            EXPECT_EQ(im, ref_im) << shape_name(dims) << ", " << threads << " threads";
        }
        set_thread_count(0);
    }
}

// ---- work pair ---------------------------------------------------------------------------------
TEST(WorkPair, TwoZeroedArraysAnOddDistanceFromAPageMultiple) {
    // The counts include 0, which must still give usable pointers, and sizes around one page: 511
    // doubles are 4088 bytes and 512 are exactly 4096. For 512, 4096 and 2^16 an im array placed
    // directly after re would lie a whole number of pages away.
    for (std::size_t count : {std::size_t{0}, std::size_t{1}, std::size_t{511}, std::size_t{512},
                              std::size_t{4096}, std::size_t{1} << 16, std::size_t{1000003}}) {
        WorkPair w = work_pair(count);
        ASSERT_NE(w.re, nullptr) << count;
        ASSERT_NE(w.im, nullptr) << count;
        const std::size_t gap = static_cast<std::size_t>(w.im - w.re);
        // The gap is counted in doubles, and at least count of them means that re ends before im
        // begins.
        EXPECT_GE(gap, count);
        // neither a multiple of the 4 KiB page nor within a cache line of one
        const std::size_t bytes = gap * sizeof(double);
        EXPECT_GE(bytes % 4096, 64u) << count;
        EXPECT_LE(bytes % 4096, 4096u - 64u) << count;
        for (std::size_t k = 0; k < count; ++k) {
            EXPECT_EQ(w.re[k], 0.0);
            EXPECT_EQ(w.im[k], 0.0);
            w.re[k] = 1.0;  // both whole arrays are writable (the sanitizers check the bounds)
            w.im[k] = 2.0;
        }
        // By now im has been filled with 2.0, so finding 1.0 throughout re shows that no write
        // through one array reached the other.
        for (std::size_t k = 0; k < count; ++k) ASSERT_EQ(w.re[k], 1.0) << k;
    }
    // sizes that cannot be had
    for (std::size_t count : {SIZE_MAX, SIZE_MAX / 2, SIZE_MAX / 8}) {
        WorkPair w = work_pair(count);
        EXPECT_EQ(w.re, nullptr);
        EXPECT_EQ(w.im, nullptr);
    }
    fail_allocation_at(1);
    WorkPair w = work_pair(100);
    fail_allocation_at(0);
    EXPECT_EQ(w.re, nullptr);
}

}  // namespace
}  // namespace rv
