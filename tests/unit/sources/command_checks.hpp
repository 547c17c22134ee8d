// Checks of the command frame shared by the tests of several folders: counts and banners,
// real scalars, field checks and their order, and the parameter block of a returned field.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "commands/commands.hpp"
#include "host/local/local_host.hpp"

namespace rv::checks {

using host::ArrayPtr;

struct FrameCase {
    const char* name;
    CommandFn fn;
    const char* banner;
    int outputs;
    const char* input_msg;
    const char* output_msg;
    int scalars;  // the leading arguments that pass the real-scalar check
    // Field arguments (position, message), in argument order.
    std::vector<std::pair<int, const char*>> fields;
    // A complete, valid list of inputs.
    std::function<std::vector<ArrayPtr>()> inputs;
};

inline std::vector<const mxArray*> raw(const std::vector<ArrayPtr>& a) {
    std::vector<const mxArray*> r;
    for (const auto& p : a) r.push_back(p.get());
    return r;
}

inline bool no_outputs(const host::CallResult& r) {
    for (const auto& o : r.out)
        if (o) return false;
    return true;
}

// Counts, banners, scalar and field checks and their order.
inline void expect_frame(const FrameCase& c) {
    SCOPED_TRACE(c.name);
    const auto text = host::char_array("F");
    const long live = host::live_arrays();
    {
        auto r = host::call(c.fn, c.outputs, {});
        EXPECT_FALSE(r.raised) << r.error;
        EXPECT_EQ(r.printed, c.banner);
        EXPECT_TRUE(no_outputs(r));
    }
    {
        auto in = c.inputs();
        auto args = raw(in);
        const auto extra = host::scalar(1);
        auto fewer = args;
        fewer.pop_back();
        auto more = args;
        more.push_back(extra.get());
        std::vector<std::vector<const mxArray*>> wrong{more};
        if (!fewer.empty()) wrong.push_back(fewer);  // no inputs at all is the banner-only call
        for (const auto& a : wrong) {
            for (int nlhs : {c.outputs, 0}) {  // the input count comes first
                auto r = host::call(c.fn, nlhs, a);
                EXPECT_EQ(r.error, c.input_msg);
                EXPECT_EQ(r.printed, c.banner);
                EXPECT_TRUE(no_outputs(r));
            }
        }
        for (int nlhs : {0, c.outputs - 1, c.outputs + 1}) {
            if (nlhs == c.outputs) continue;
            auto r = host::call(c.fn, nlhs, args);
            EXPECT_EQ(r.error, c.output_msg) << "nlhs " << nlhs;
            EXPECT_EQ(r.printed, c.banner);
            EXPECT_TRUE(no_outputs(r));
        }
        auto ok = host::call(c.fn, c.outputs, args);
        EXPECT_FALSE(ok.raised) << ok.error;
        EXPECT_EQ(ok.printed, "");
    }
    // Real scalars: each refused kind, and a bad scalar wins over a bad field behind it.
    for (int s = 0; s < c.scalars; ++s) {
        std::vector<ArrayPtr> bad;
        bad.push_back(host::complex_matrix(1, 1, {1}, {1}));
        bad.push_back(host::real_matrix(1, 2, {1, 1}));
        bad.push_back(host::sparse_matrix(1, 1, {1}));
        bad.push_back(host::int32_matrix(1, 1, {1}));
        bad.push_back(host::char_array("1"));
        for (const auto& b : bad) {
            auto in = c.inputs();
            auto args = raw(in);
            args[s] = b.get();
            auto r = host::call(c.fn, c.outputs, args);
            EXPECT_EQ(r.error, kRealScalarMsg) << "scalar " << s;
            EXPECT_EQ(r.printed, "");
            args[c.fields.front().first] = text.get();
            EXPECT_EQ(host::call(c.fn, c.outputs, args).error, kRealScalarMsg) << "scalar " << s;
        }
    }
    // Fields: a non-double array, a sparse field, a complex array of the wrong shape.
    for (std::size_t f = 0; f < c.fields.size(); ++f) {
        const auto [pos, msg] = c.fields[f];
        const auto square = host::complex_matrix(8, 8, std::vector<double>(64, 8.0));
        const auto sparse = host::sparse_matrix(8, 9, {1, 1, 8}, true);
        const auto ints = host::int32_matrix(8, 9, std::vector<double>(72, 8.0));
        for (const mxArray* b : {text.get(), square.get(), sparse.get(), ints.get()}) {
            auto in = c.inputs();
            auto args = raw(in);
            args[pos] = b;
            auto r = host::call(c.fn, c.outputs, args);
            EXPECT_EQ(r.error, msg) << "field " << f;
            EXPECT_EQ(r.printed, "");
            EXPECT_TRUE(no_outputs(r));
        }
        // Every field's type is looked at before any field's shape.
        for (std::size_t g = 0; g < f; ++g) {
            auto in = c.inputs();
            auto args = raw(in);
            args[c.fields[g].first] = square.get();
            args[pos] = text.get();
            EXPECT_EQ(host::call(c.fn, c.outputs, args).error, msg) << "field " << f;
            args[pos] = square.get();
            EXPECT_EQ(host::call(c.fn, c.outputs, args).error, c.fields[g].second);
        }
    }
    EXPECT_EQ(host::live_arrays(), live);
}

// A field whose block asks for every rule of the returned block: a stored N of 8.9, a fractional
// negative fft_state, and the given curvature.
inline ArrayPtr odd_block_field(double curvature, const std::vector<double>& re = {},
                                const std::vector<double>& im = {}) {
    host::FieldSpec s;
    s.N = 8;
    s.size = 0.7;
    s.lambda = 633e-9;
    s.curvature = curvature;
    s.fft_state = -1.5;
    ArrayPtr F = host::make_field(s, re, im);
    mxGetPr(F.get())[66] = 8.9;
    return F;
}

// The block written back: size, lambda, curvature copied, N = 8, fft_state truncated to -1, the
// rest of the last column and every imaginary part of it 0.
inline void expect_carried_block(const mxArray* out, double curvature) {
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(mxGetM(out), 8u);
    ASSERT_EQ(mxGetN(out), 9u);
    ASSERT_TRUE(mxIsComplex(out));
    const auto re = host::real_part(out), im = host::imag_part(out);
    EXPECT_EQ(re[64], 0.7);
    EXPECT_EQ(re[65], 633e-9);
    EXPECT_EQ(re[66], 8.0);
    if (std::isnan(curvature))
        EXPECT_TRUE(std::isnan(re[67]));
    else
        EXPECT_EQ(re[67], curvature);
    EXPECT_EQ(re[68], -1.0);
    for (int k = 69; k < 72; ++k) EXPECT_EQ(re[k], 0.0) << k;
    for (int k = 64; k < 72; ++k) EXPECT_EQ(im[k], 0.0) << k;
}

}  // namespace rv::checks
