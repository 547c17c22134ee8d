// The sample loops on the thread pool: every threaded command gives the same bits at 1, 2, 3 and
// 8 threads on grids that split into several blocks of rows (odd and even N, both storages), and
// on such grids every block writes its own samples, checked against per-sample formulas
// written out here.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <string>
#include <vector>

#include "commands/commands.hpp"
#include "numerics/parallel.hpp"
#include "tests/support/command_table.hpp"

namespace rv {
namespace {

using host::ArrayPtr;
using host::scalar;

// Sets the thread count for the life of the object; back to the default however the test ends.
struct Threads {
    explicit Threads(int n) { set_thread_count(n); }
    ~Threads() { set_thread_count(0); }
};

struct Interleaved {
    explicit Interleaved(bool on) { host::set_interleaved_storage(on); }
    ~Interleaved() { host::set_interleaved_storage(false); }
};

// Blocks of 16384 samples split N = 384 into 9 blocks of 42 rows and a last one of 6, N = 385
// into 9 of 42 and one of 7; the blocks of 65536 samples of the memory-bound passes split them
// into 2 of 170 rows and a last one of 44 or 45. Every thread count from 2 up shares out unequal
// work.
constexpr int kGrids[] = {384, 385};

// The commands whose per-sample passes run on the thread pool. The element commands and
// RVPipFFT also take the host's interleaved storage; the other propagators take separate arrays
// only.
struct Threaded {
    const char* name;
    bool interleaved;
};
const Threaded kThreaded[] = {
    // elements
    {"RVCircAperture", true},
    {"RVCircScreen", true},
    {"RVRectAperture", true},
    {"RVRectScreen", true},
    {"RVGaussAperture", true},
    {"RVGaussScreen", true},
    {"RVSuperGaussAperture", true},
    {"RVSuperGaussScreen", true},
    {"RVIntAttenuator", true},
    {"RVLens", true},
    {"RVTilt", true},
    {"RVAxicon", true},
    {"RVZernike", true},
    // sources and profiles
    {"RVBegin", true},
    {"RVGaussHermite", true},
    {"RVSubIntensity", true},
    {"RVSubPhase", true},
    {"RVMultIntensity", true},
    {"RVMultPhase", true},
    // analysis, polarization, gain
    {"RVIntensity", true},
    {"RVPhase", true},
    {"RVNormal", true},
    {"RVPolarizer", true},
    {"RVBeamMix", true},
    {"RVGain", true},
    // the spectral passes, which share the same row blocks
    {"RVPipFFT", true},
    {"RVForvard", false},
    {"RVLensForvard", false},
    {"RVConvert", false},
    {"RVAngularSpectrum", false},
    {"RVFocalPlane", false}};

struct Result {
    std::string error;
    std::vector<std::vector<double>> re, im;
};

Result run(const rv::testing::CommandSpec& e, const rv::testing::ValidCall& c) {
    auto r = host::call(e.fn, c.nlhs, c.inputs());
    Result o;
    o.error = r.error;
    for (const auto& a : r.out) {
        o.re.push_back(host::real_part(a.get()));
        o.im.push_back(host::imag_part(a.get()));
    }
    return o;
}

// Bit for bit: -0 and +0 differ, NaNs must match in their pattern.
bool same_bits(const std::vector<double>& a, const std::vector<double>& b) {
    return a.size() == b.size() &&
           (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0);
}

TEST(ElementThreads, EveryThreadCountGivesTheBitsOfOne) {
    for (const Threaded& t : kThreaded) {
        const std::string name = t.name;
        const auto& e = rv::testing::command(name);
        for (int N : kGrids) {
            // A new field is made on even grids only.
            if (N % 2 != 0 && name == "RVBegin") continue;
            for (bool interleaved : {false, true}) {
                if (interleaved && !t.interleaved) continue;
                const std::string what =
                    name + " N=" + std::to_string(N) + (interleaved ? " interleaved" : " separate");
                Interleaved storage(interleaved);
                const rv::testing::ValidCall c = e.make(N);
                Result one;
                {
                    Threads t(1);
                    one = run(e, c);
                }
                ASSERT_EQ(one.error, "") << what;
                ASSERT_FALSE(one.re.empty()) << what;
                for (int n : {2, 3, 8}) {
                    Threads t(n);
                    const Result r = run(e, c);
                    EXPECT_EQ(r.error, one.error) << what << " threads=" << n;
                    ASSERT_EQ(r.re.size(), one.re.size()) << what << " threads=" << n;
                    for (std::size_t k = 0; k < one.re.size(); ++k) {
                        EXPECT_TRUE(same_bits(r.re[k], one.re[k]))
                            << what << " threads=" << n << " real parts of output " << k;
                        EXPECT_TRUE(same_bits(r.im[k], one.im[k]))
                            << what << " threads=" << n << " imaginary parts of output " << k;
                    }
                }
            }
        }
    }
}

// ---- every block writes its own samples ---------------------------------------------------------
// An input with no symmetry, so that a block that wrote another block's rows, or a row of another
// column, shows.
constexpr double kSize = 4e-3, kLambda = 1e-6;

std::vector<double> wobble(int N, double a, double b) {
    std::vector<double> v(static_cast<std::size_t>(N) * N);
    for (std::size_t k = 0; k < v.size(); ++k)
        v[k] = std::sin(a * static_cast<double>(k) + b) + 0.25 * std::cos(0.013 * k);
    return v;
}

ArrayPtr wobbly_field(int N, double a) {
    return host::make_field({N, kSize, kLambda, 0, 0}, wobble(N, a, 0.3), wobble(N, 0.7 * a, 1.1));
}

// Position of sample index i along either axis.
double pos(int i, int N) { return (i - N / 2) * (kSize / N); }

class BlockSamples : public ::testing::TestWithParam<int> {
  protected:
    Threads threads_{3};
};

TEST_P(BlockSamples, IntensityAndItsNormalisations) {
    const int N = GetParam();
    const ArrayPtr F = wobbly_field(N, 0.011);
    const auto re = host::real_part(F.get()), im = host::imag_part(F.get());
    const std::size_t NN = static_cast<std::size_t>(N) * N;
    std::vector<double> I(NN);
    double peak = 0;
    for (std::size_t k = 0; k < NN; ++k) {
        I[k] = re[k] * re[k] + im[k] * im[k];
        peak = std::max(peak, I[k]);
    }
    for (int flag : {0, 1, 2}) {
        auto r = host::call(RVIntensity, 1, {scalar(flag).get(), F.get()});
        ASSERT_EQ(r.error, "") << flag;
        const auto out = host::real_part(r[0]);
        ASSERT_EQ(out.size(), NN);
        std::size_t wrong = 0;
        for (std::size_t k = 0; k < NN; ++k) {
            const double want = flag == 0   ? I[k]
                                : flag == 1 ? I[k] * (1 / peak)
                                            : (I[k] * (1 / peak)) * 255.0;
            if (out[k] != want) ++wrong;
        }
        EXPECT_EQ(wrong, 0u) << "flag " << flag;
    }
}

TEST_P(BlockSamples, BeamMixAddsSampleBySample) {
    const int N = GetParam();
    const ArrayPtr A = wobbly_field(N, 0.011), B = wobbly_field(N, 0.029);
    auto r = host::call(RVBeamMix, 1, {A.get(), B.get()});
    ASSERT_EQ(r.error, "");
    const auto ar = host::real_part(A.get()), ai = host::imag_part(A.get());
    const auto br = host::real_part(B.get()), bi = host::imag_part(B.get());
    const auto orr = host::real_part(r[0]), oi = host::imag_part(r[0]);
    std::size_t wrong = 0;
    for (std::size_t k = 0; k < static_cast<std::size_t>(N) * N; ++k)
        if (orr[k] != ar[k] + br[k] || oi[k] != ai[k] + bi[k]) ++wrong;
    EXPECT_EQ(wrong, 0u);
}

// A disc off the centre passes its samples untouched and zeroes the rest; samples within a
// relative 1e-9 of the rim are left out, where rounding decides.
TEST_P(BlockSamples, CircApertureKeepsTheDiscOnly) {
    const int N = GetParam();
    const double R = 1.1e-3, xs = 3e-4, ys = -5e-4;
    const ArrayPtr F = wobbly_field(N, 0.017);
    auto r = host::call(RVCircAperture, 1,
                        {scalar(R).get(), scalar(xs).get(), scalar(ys).get(), F.get()});
    ASSERT_EQ(r.error, "");
    const auto re = host::real_part(F.get()), im = host::imag_part(F.get());
    const auto orr = host::real_part(r[0]), oi = host::imag_part(r[0]);
    std::size_t wrong = 0, inside = 0;
    for (int i = 0; i < N; ++i)
        for (int j = 0; j < N; ++j) {
            const std::size_t k = static_cast<std::size_t>(i) * N + j;
            const double dx = pos(i, N) - xs, dy = pos(j, N) - ys;
            const double r2 = dx * dx + dy * dy;
            if (std::fabs(r2 - R * R) < 1e-9 * R * R) continue;
            const bool in = r2 < R * R;
            inside += in;
            if (orr[k] != (in ? re[k] : 0.0) || oi[k] != (in ? im[k] : 0.0)) ++wrong;
        }
    EXPECT_EQ(wrong, 0u);
    // and the disc holds pi R^2 over the cell area of them (about 35000)
    const double cells = 3.14159265358979 * R * R / ((kSize / N) * (kSize / N));
    EXPECT_NEAR(static_cast<double>(inside), cells, 0.02 * cells);
}

// A thin lens multiplies by exp(-i pi r^2 / (lambda f)); the toolbox's 2 pi is good to 2e-8.
TEST_P(BlockSamples, LensPhaseAtEverySample) {
    const int N = GetParam();
    const double f = 0.5, xs = 2e-4, ys = 1e-4;
    const ArrayPtr F = wobbly_field(N, 0.023);
    auto r = host::call(RVLens, 1, {scalar(f).get(), scalar(xs).get(), scalar(ys).get(), F.get()});
    ASSERT_EQ(r.error, "");
    const auto re = host::real_part(F.get()), im = host::imag_part(F.get());
    const auto orr = host::real_part(r[0]), oi = host::imag_part(r[0]);
    const double pi = 3.14159265358979323846;
    double worst = 0;
    for (int i = 0; i < N; ++i)
        for (int j = 0; j < N; ++j) {
            const std::size_t k = static_cast<std::size_t>(i) * N + j;
            const double dx = pos(i, N) - xs, dy = pos(j, N) - ys;
            const std::complex<double> want =
                std::complex<double>(re[k], im[k]) *
                std::polar(1.0, -pi * (dx * dx + dy * dy) / (kLambda * f));
            worst = std::max(worst, std::abs(std::complex<double>(orr[k], oi[k]) - want));
        }
    // the largest phase, in the far corner, is about 60 rad: 1.7e-8 of it is 1e-6 rad
    EXPECT_LT(worst, 5e-6);
}

// A profile is read at its own element: column-major, element k with sample k.
TEST_P(BlockSamples, MultPhaseReadsTheProfileAtEachSample) {
    const int N = GetParam();
    const ArrayPtr F = wobbly_field(N, 0.019);
    const std::vector<double> p = wobble(N, 0.0071, 2.0);
    const ArrayPtr P = host::real_matrix(N, N, p);
    auto r = host::call(RVMultPhase, 1, {P.get(), F.get()});
    ASSERT_EQ(r.error, "");
    const auto re = host::real_part(F.get()), im = host::imag_part(F.get());
    const auto orr = host::real_part(r[0]), oi = host::imag_part(r[0]);
    double worst = 0;
    for (std::size_t k = 0; k < static_cast<std::size_t>(N) * N; ++k) {
        const std::complex<double> want =
            std::complex<double>(re[k], im[k]) * std::polar(1.0, p[k]);
        worst = std::max(worst, std::abs(std::complex<double>(orr[k], oi[k]) - want));
    }
    EXPECT_LT(worst, 1e-14);
}

INSTANTIATE_TEST_SUITE_P(Grids, BlockSamples, ::testing::ValuesIn(kGrids),
                         [](const auto& info) { return "N" + std::to_string(info.param); });

}  // namespace
}  // namespace rv
