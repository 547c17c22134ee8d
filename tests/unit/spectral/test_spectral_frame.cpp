// The frame of the spectral commands: counts, banners, scalar and field checks, in order.
#include <gtest/gtest.h>

#include <string>

#include "commands/commands.hpp"
#include "host/local/local_host.hpp"
#include "numerics/fft.hpp"
#include "tests/support/command_harness.hpp"

namespace rv {
namespace {

using host::call;
using host::scalar;
using testing::command_name;
using testing::CommandFrame;

INSTANTIATE_TEST_SUITE_P(Spectral, CommandFrame,
                         ::testing::Values("RVForvard", "RVLensForvard", "RVConvert", "RVPipFFT",
                                           "RVAngularSpectrum", "RVFocalPlane"),
                         command_name);

constexpr const char* kSpectral[] = {"RVForvard", "RVLensForvard", "RVConvert", "RVPipFFT"};

// The valid call of a spectral command (its scalars, then the field last) with the field
// replaced.
std::vector<const mxArray*> args(const testing::ValidCall& v, const mxArray* field) {
    auto a = v.inputs();
    a.back() = field;
    return a;
}

TEST(SpectralFrame, ScalarCheckComesBeforeTheFieldCheck) {
    auto cplx = host::complex_matrix(1, 1, {1}, {1});
    auto vec = host::real_matrix(1, 2, {1, 2});
    auto notfield = host::real_matrix(3, 3);
    auto one = scalar(1);
    auto F = host::make_field({});
    // first scalar of the commands that have one: refused before a bad field is looked at
    for (const char* name : kSpectral) {
        const auto& c = testing::command(name);
        const auto v = c.make(8);
        if (c.scalars.empty()) continue;
        for (const mxArray* bad : {cplx.get(), vec.get()}) {
            auto a = args(v, notfield.get());
            a[0] = bad;
            EXPECT_EQ(call(c.fn, 1, a).error, "Input must be real scalar.") << name;
        }
        EXPECT_EQ(call(c.fn, 1, args(v, notfield.get())).error,
                  "Input field is not a Rayvault field.")
            << name;
    }
    EXPECT_EQ(call(RVConvert, 1, {notfield.get()}).error, "Input field is not a Rayvault field.");
    // RVLensForvard does not check its z: a complex or non-scalar z passes, its first real part
    // is used.
    auto a = call(RVLensForvard, 1, {one.get(), cplx.get(), F.get()});
    auto b = call(RVLensForvard, 1, {one.get(), vec.get(), F.get()});
    auto ref = call(RVLensForvard, 1, {one.get(), one.get(), F.get()});
    ASSERT_FALSE(a.raised || b.raised || ref.raised);
    EXPECT_EQ(host::real_part(a[0]), host::real_part(ref[0]));
    EXPECT_EQ(host::real_part(b[0]), host::real_part(ref[0]));
}

// Every allocation failing in turn, with the engine's buffers taken afresh and with them cached
// from the call before: the memory message or the engine's, no output, nothing left behind.
TEST(SpectralFrame, NoLeakOnAnyPath) {
    const long live = host::live_arrays();
    auto F = host::make_field({});
    for (const char* name : kSpectral) {
        SCOPED_TRACE(name);
        const auto& c = testing::command(name);
        const auto v = c.make(8);
        for (bool fresh : {true, false}) {
            testing::FailureLoop loop;
            loop.messages = {kNoMemoryMsg, "FFT failed."};
            loop.fresh_fft = fresh;
            testing::expect_allocation_failures([&] { return call(c.fn, 1, args(v, F.get())); },
                                                loop);
        }
    }
    F.reset();
    EXPECT_EQ(host::live_arrays(), live);
}

// A transform the engine cannot carry out is reported after the engine's own message, by every
// command that uses it (the engine's first buffer is the allocation that fails).
TEST(SpectralFrame, FailedTransformIsReported) {
    auto one = scalar(1), half = scalar(0.5);
    auto F = host::make_field({16, 1, 1e-3, 0, 0});
    struct Case {
        const char* name;
        CommandFn fn;
        std::vector<const mxArray*> in;
        long first_engine_allocation;  // the work arrays of the command (one block) come first
    };
    const Case cases[] = {{"RVForvard", RVForvard, {one.get(), F.get()}, 1},
                          {"RVLensForvard", RVLensForvard, {one.get(), half.get(), F.get()}, 2},
                          {"RVPipFFT", RVPipFFT, {one.get(), F.get()}, 1}};
    for (const Case& c : cases) {
        fft_free();
        fail_allocation_at(c.first_engine_allocation);
        ::testing::internal::CaptureStderr();
        auto r = call(c.fn, 1, c.in);
        const std::string err = ::testing::internal::GetCapturedStderr();
        fail_allocation_at(0);
        EXPECT_EQ(err, "Error: fftradix() - insufficient memory.\n") << c.name;
        EXPECT_EQ(r.error, "FFT failed.") << c.name;
        EXPECT_EQ(r[0], nullptr) << c.name;
    }
    // work memory of RVLensForvard
    for (const Case& c : cases) {
        if (c.first_engine_allocation == 1) continue;
        for (long k = 1; k < c.first_engine_allocation; ++k) {
            fail_allocation_at(k);
            auto r = call(c.fn, 1, c.in);
            fail_allocation_at(0);
            EXPECT_EQ(r.error, "Not enough memory.") << c.name << " " << k;
        }
    }
}

}  // namespace
}  // namespace rv
