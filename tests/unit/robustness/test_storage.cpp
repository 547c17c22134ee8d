// The two storages a command meets: every command that declares RV_ANY_FIELD_LAYOUT gives the
// same bits when the host hands it interleaved arrays (and makes its output as a copy of the
// input) as when it hands it separate ones, for complex fields and for the real arrays Octave
// passes for fields without imaginary parts; and the inputs stay as they were.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "commands/commands.hpp"
#include "tests/support/command_table.hpp"

namespace rv {
namespace {

using host::ArrayPtr;

// The commands whose source declares RV_ANY_FIELD_LAYOUT, read from the sources themselves, so
// that a command that takes up the declaration is tested here without an edit.
std::set<std::string> declared_commands() {
    std::set<std::string> names;
    for (const auto& e : rv::testing::all_commands()) {
        for (const char* sub :
             {"analysis", "apertures", "convolution", "direct", "field", "gain", "multilayer",
              "phase", "polarization", "resampling", "sources", "spectral"}) {
            std::ifstream f(std::string(RV_SOURCE_DIR) + "/commands/" + sub + "/" + e.name +
                            ".cpp");
            if (!f) continue;
            std::stringstream text;
            text << f.rdbuf();
            if (text.str().find("\nRV_ANY_FIELD_LAYOUT;") != std::string::npos)
                names.insert(e.name);
        }
    }
    return names;
}

// Switches the local host to interleaved storage for the life of the object.
struct Interleaved {
    Interleaved() { host::set_interleaved_storage(true); }
    ~Interleaved() { host::set_interleaved_storage(false); }
};

struct Parts {
    std::vector<double> re, im;
    std::size_t m = 0, n = 0;
    bool complex = false;
};

Parts parts(const mxArray* a) {
    Parts p;
    if (a == nullptr) return p;
    p.re = host::real_part(a);
    p.im = host::imag_part(a);
    p.m = mxGetM(a);
    p.n = mxGetN(a);
    p.complex = mxIsComplex(a);
    return p;
}

// Bit for bit: -0 and +0 differ, NaNs must match in their pattern.
bool same_bits(const std::vector<double>& a, const std::vector<double>& b) {
    return a.size() == b.size() &&
           (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0);
}

// The arguments of a call rebuilt in the current storage: every double array is made afresh
// from its values; with `real_fields`, a field (N x N+1) is made a real array of its real parts.
std::vector<ArrayPtr> rebuilt(const std::vector<const mxArray*>& in, bool real_fields) {
    std::vector<ArrayPtr> out;
    for (const mxArray* a : in) {
        const Parts p = parts(a);
        const bool field = p.m >= 5 && p.n == p.m + 1;
        if (!mxIsDouble(a) || mxIsSparse(a) || !p.complex)
            out.push_back(host::reshaped(a, {p.m, p.n}));
        else if (field && real_fields)
            out.push_back(host::real_matrix(p.m, p.n, p.re));
        else
            out.push_back(host::complex_matrix(p.m, p.n, p.re, p.im));
    }
    return out;
}

std::vector<const mxArray*> raw(const std::vector<ArrayPtr>& v) {
    std::vector<const mxArray*> r;
    for (const auto& a : v) r.push_back(a.get());
    return r;
}

struct Outcome {
    std::string error;
    std::vector<Parts> out;
};

Outcome run(CommandFn fn, int nlhs, const std::vector<const mxArray*>& in) {
    Outcome o;
    auto r = host::call(fn, nlhs, in);
    o.error = r.error;
    for (const auto& a : r.out) o.out.push_back(parts(a.get()));
    return o;
}

void expect_same(const Outcome& a, const Outcome& b, const std::string& what) {
    EXPECT_EQ(a.error, b.error) << what;
    ASSERT_EQ(a.out.size(), b.out.size()) << what;
    for (std::size_t k = 0; k < a.out.size(); ++k) {
        EXPECT_EQ(a.out[k].m, b.out[k].m) << what << " output " << k;
        EXPECT_EQ(a.out[k].n, b.out[k].n) << what << " output " << k;
        EXPECT_TRUE(same_bits(a.out[k].re, b.out[k].re)) << what << " real parts of output " << k;
        EXPECT_TRUE(same_bits(a.out[k].im, b.out[k].im)) << what << " imaginary parts " << k;
    }
}

TEST(Storage, SomeCommandsDeclareTheView) {
    const auto names = declared_commands();
    // The element commands: apertures, phase elements, profiles, analysis and the transform.
    for (const char* n : {"RVCircAperture", "RVLens", "RVMultPhase", "RVIntensity", "RVPipFFT"})
        EXPECT_TRUE(names.count(n)) << n;
    // Kernels on plain arrays keep the separate storage.
    for (const char* n : {"RVForvard", "RVFresnel", "RVSteps", "RVInterpol"})
        EXPECT_FALSE(names.count(n)) << n;
}

// Every declared command, on a complex and on a real input field, at two grid sizes.
TEST(Storage, InterleavedGivesTheBitsOfSeparate) {
    const auto names = declared_commands();
    int compared = 0;
    for (const auto& e : rv::testing::all_commands()) {
        if (!names.count(e.name)) continue;
        for (int N : {8, 12}) {
            for (bool real_fields : {false, true}) {
                const std::string what = std::string(e.name) + " N=" + std::to_string(N) +
                                         (real_fields ? " real field" : " complex field");
                const rv::testing::ValidCall c = e.make(N);
                const auto sep_args = rebuilt(c.inputs(), real_fields);
                const Outcome separate = run(e.fn, c.nlhs, raw(sep_args));
                ASSERT_EQ(separate.error, "") << what;
                const long live = host::live_arrays();
                Outcome interleaved;
                std::vector<Parts> before, after;
                {
                    Interleaved mode;
                    const auto args = rebuilt(c.inputs(), real_fields);
                    for (const auto& a : args) before.push_back(parts(a.get()));
                    interleaved = run(e.fn, c.nlhs, raw(args));
                    for (const auto& a : args) after.push_back(parts(a.get()));
                }
                EXPECT_EQ(host::live_arrays(), live) << what;
                expect_same(separate, interleaved, what);
                for (std::size_t k = 0; k < before.size(); ++k) {
                    EXPECT_TRUE(same_bits(before[k].re, after[k].re)) << what << " input " << k;
                    EXPECT_TRUE(same_bits(before[k].im, after[k].im)) << what << " input " << k;
                }
                ++compared;
            }
        }
    }
    EXPECT_GE(compared, 4 * 20);
}

// The transform on the interleaved samples: odd, prime (chirp-z) and power-of-two grids, both
// directions, from the untransformed and the transformed state.
TEST(Storage, PipFFTOnInterleavedSamples) {
    struct Case {
        int N;
        double dir, state;
    };
    const Case cases[] = {{9, 1, 0},  {9, -1, 1},  {67, 1, 0}, {67, -1, 1},
                          {64, 1, 0}, {64, -1, 1}, {64, 1, 1}, {30, -1, 0}};
    for (const Case& c : cases) {
        const std::size_t NN = static_cast<std::size_t>(c.N) * c.N;
        std::vector<double> re(NN), im(NN);
        for (std::size_t k = 0; k < NN; ++k) {
            re[k] = std::cos(0.37 * static_cast<double>(k)) + 0.25;
            im[k] = std::sin(0.11 * static_cast<double>(k * k % 101));
        }
        const host::FieldSpec spec{c.N, 1e-3, 1e-6, 0, c.state};
        auto dir = host::scalar(c.dir);
        const std::string what = "N=" + std::to_string(c.N) + " dir=" + std::to_string(c.dir);
        auto F = host::make_field(spec, re, im);
        const Outcome separate = run(RVPipFFT, 1, {dir.get(), F.get()});
        ASSERT_EQ(separate.error, "") << what;
        Interleaved mode;
        auto G = host::make_field(spec, re, im);
        expect_same(separate, run(RVPipFFT, 1, {dir.get(), G.get()}), what);
    }
}

}  // namespace
}  // namespace rv
