// The frame of the four spectral commands: counts, banners, scalar and field checks, in order.
#include <gtest/gtest.h>

#include <string>

#include "commands/commands.hpp"
#include "host/local/local_host.hpp"
#include "numerics/fft.hpp"

namespace rv {
namespace {

using host::call;
using host::scalar;

struct Frame {
    const char* name;
    CommandFn fn;
    int inputs;
    const char* banner;
    const char* input_msg;
};

const Frame kFrames[] = {
    {"RVForvard", RVForvard, 2,
     "*****************************************************\n\n\tRayvault for Matlab Optical "
     "Toolbox\n\n\tRVForvard propagates the field a distance using the FFT method.\n\n\tUSAGE:\n"
     "\tFout = RVForvard(z,Fin);\n\n\twith:\n\tz    = propagation distance\n\tFin  = input "
     "field\n\tFout = output field\n*****************************************************\n\n",
     "expects two input arguments"},
    {"RVLensForvard", RVLensForvard, 3,
     "*****************************************************\n\n\tRayvault for Matlab Optical "
     "Toolbox\n\n\tRVLensForvard propagates the field in spherical coordinates using the FFT "
     "method.\n\n\tUSAGE:\n\tFout = RVLensForvard(f,z,Fin);\n\n\twith:\n\tf = the focal "
     "distance of the lens that determines the curvature of the coordinate system\n\tz = "
     "propagation distance\n\tFin  = input field\n\tFout = output "
     "field\n*****************************************************\n\n",
     "expects three input arguments"},
    {"RVConvert", RVConvert, 1,
     "*****************************************************\n\n\tRayvault for Matlab Optical "
     "Toolbox\n\n\tRVConvert converts from spherical coordinates to normal coordinates.\n\n"
     "\tUSAGE:\n\tFout = RVConvert(Fin);\n\n\twith:\n\tFin  = input field\n\tFout = output "
     "field\n*****************************************************\n\n",
     "expects one input argument"},
    {"RVPipFFT", RVPipFFT, 2,
     "*****************************************************\n\n\tRayvault for Matlab Optical "
     "Toolbox\n\n\tPerforms a Fourier transform to the Field\n\n\tUSAGE:\n"
     "\tFout=RVPipFFT(Dir,Fin);\n\n\twith:\n\tDir  = 1:  Forward transform\n\tDir  = -1: "
     "Inverse transform\n\tFin  = input field\n\tFout = output "
     "field\n*****************************************************\n\n",
     "expects two input arguments"},
};

// Valid arguments of each command: scalars 1, then the field last.
std::vector<const mxArray*> args(const Frame& c, const mxArray* one, const mxArray* field) {
    std::vector<const mxArray*> a(c.inputs - 1, one);
    a.push_back(field);
    return a;
}

TEST(SpectralFrame, CountsAndBanners) {
    auto one = scalar(1);
    auto F = host::make_field({});
    for (const Frame& c : kFrames) {
        auto none = call(c.fn, 1, {});
        EXPECT_FALSE(none.raised) << c.name;
        EXPECT_EQ(none.printed, c.banner) << c.name;
        EXPECT_EQ(none[0], nullptr);

        auto extra = args(c, one.get(), F.get());
        extra.push_back(one.get());
        auto r = call(c.fn, 0, extra);  // the input count wins over the output count
        EXPECT_EQ(r.error, c.input_msg) << c.name;
        EXPECT_EQ(r.printed, c.banner) << c.name;

        for (int nlhs : {0, 2}) {
            auto o = call(c.fn, nlhs, args(c, one.get(), F.get()));
            EXPECT_EQ(o.error, "expects one output argument") << c.name;
            EXPECT_EQ(o.printed, c.banner) << c.name;
        }
        auto ok = call(c.fn, 1, args(c, one.get(), F.get()));
        EXPECT_FALSE(ok.raised) << c.name << ": " << ok.error;
        EXPECT_EQ(ok.printed, "") << c.name;
    }
}

TEST(SpectralFrame, ScalarCheckComesBeforeTheFieldCheck) {
    auto cplx = host::complex_matrix(1, 1, {1}, {1});
    auto vec = host::real_matrix(1, 2, {1, 2});
    auto notfield = host::real_matrix(3, 3);
    auto one = scalar(1);
    auto F = host::make_field({});
    // first scalar of the commands that have one: refused before a bad field is looked at
    for (const Frame& c : kFrames) {
        if (c.inputs == 1) continue;
        for (const mxArray* bad : {cplx.get(), vec.get()}) {
            std::vector<const mxArray*> a(c.inputs - 1, one.get());
            a[0] = bad;
            a.push_back(notfield.get());
            EXPECT_EQ(call(c.fn, 1, a).error, "Input must be real scalar.") << c.name;
        }
        EXPECT_EQ(call(c.fn, 1, args(c, one.get(), notfield.get())).error,
                  "Input field is not a Rayvault field.")
            << c.name;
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

TEST(SpectralFrame, NoLeakOnAnyPath) {
    const long live = host::live_arrays();
    auto one = scalar(1);
    auto F = host::make_field({});
    for (const Frame& c : kFrames) {
        for (long k = 1; k <= 8; ++k) {
            fail_allocation_at(k);
            auto r = call(c.fn, 1, args(c, one.get(), F.get()));
            fail_allocation_at(0);
            if (r.raised) {
                EXPECT_EQ(r[0], nullptr) << c.name;
            }
        }
    }
    one.reset();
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
                          {"RVPipFFT", RVPipFFT, {one.get(), F.get()}, 2}};
    for (const Case& c : cases) {
        fft_free();
        fail_allocation_at(c.first_engine_allocation);
        testing::internal::CaptureStderr();
        auto r = call(c.fn, 1, c.in);
        const std::string err = testing::internal::GetCapturedStderr();
        fail_allocation_at(0);
        EXPECT_EQ(err, "Error: fftradix() - insufficient memory.\n") << c.name;
        EXPECT_EQ(r.error, "FFT failed.") << c.name;
        EXPECT_EQ(r[0], nullptr) << c.name;
    }
    // work memory of RVLensForvard and RVPipFFT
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
