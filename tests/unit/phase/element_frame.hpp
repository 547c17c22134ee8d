// What every element command shares with the frame: counts and banner, real scalars before
// the field, the field check, the carried parameter block and untouched inputs. Used by the
// phase and the aperture tests.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "commands/commands.hpp"
#include "host/local/local_host.hpp"

namespace rv::testing {

struct ElementCase {
    const char* name;
    CommandFn fn;
    const char* banner;
    const char* input_msg;        // wrong number of inputs
    std::vector<double> scalars;  // acceptable values of the scalar inputs, in order
};

inline void PrintTo(const ElementCase& c, std::ostream* os) { *os << c.name; }

inline constexpr char kOutputMsg[] = "expects one output argument";
inline constexpr char kScalarMsg[] = "Input must be real scalar.";
inline constexpr char kFieldMsg[] = "Input field is not a Rayvault field.";

// An N x N field with distinct complex samples (sample k = i*N + j).
inline std::vector<double> test_re(int N) {
    std::vector<double> v(static_cast<std::size_t>(N) * N);
    for (std::size_t k = 0; k < v.size(); ++k) v[k] = 0.25 + 0.125 * static_cast<double>(k % 7);
    return v;
}
inline std::vector<double> test_im(int N) {
    std::vector<double> v(static_cast<std::size_t>(N) * N);
    for (std::size_t k = 0; k < v.size(); ++k) v[k] = -0.5 + 0.0625 * static_cast<double>(k % 11);
    return v;
}

// Calls the command with its scalars (one of them possibly replaced) and the given field.
inline host::CallResult call_with(const ElementCase& c, const mxArray* field, int nlhs = 1,
                                  int replace = -1, const mxArray* replacement = nullptr) {
    std::vector<host::ArrayPtr> keep;
    std::vector<const mxArray*> in;
    for (std::size_t p = 0; p < c.scalars.size(); ++p) {
        if (static_cast<int>(p) == replace) {
            in.push_back(replacement);
        } else {
            keep.push_back(host::scalar(c.scalars[p]));
            in.push_back(keep.back().get());
        }
    }
    in.push_back(field);
    return host::call(c.fn, nlhs, in);
}

inline void expect_counts_and_banner(const ElementCase& c) {
    auto F = host::make_field({8, 1e-3, 1e-6, 0, 0});
    const long live = host::live_arrays();

    auto none = host::call(c.fn, 1, {});
    EXPECT_FALSE(none.raised) << none.error;
    EXPECT_EQ(none.printed, c.banner);
    EXPECT_EQ(none[0], nullptr);

    // One input short and one too many: the input count is tested before the output count.
    std::vector<const mxArray*> short_in(c.scalars.size(), F.get());
    auto few = host::call(c.fn, 0, short_in);
    EXPECT_EQ(few.error, c.input_msg);
    EXPECT_EQ(few.printed, c.banner);
    std::vector<const mxArray*> long_in(c.scalars.size() + 2, F.get());
    EXPECT_EQ(host::call(c.fn, 1, long_in).error, c.input_msg);

    for (int nlhs : {0, 2}) {
        auto r = call_with(c, F.get(), nlhs);
        EXPECT_EQ(r.error, kOutputMsg) << nlhs;
        EXPECT_EQ(r.printed, c.banner);
        EXPECT_TRUE(r.out.empty() || r[0] == nullptr);
    }
    EXPECT_EQ(host::live_arrays(), live);
}

// Every kind of non-scalar in every scalar position is refused before the field is looked at.
inline void expect_scalar_checks(const ElementCase& c) {
    auto not_a_field = host::char_array("field");
    auto good = host::make_field({8, 1e-3, 1e-6, 0, 0});
    std::vector<host::ArrayPtr> bad;
    bad.push_back(host::complex_matrix(1, 1, {1}, {1}));
    bad.push_back(host::complex_matrix(1, 1, {1}, {0}));  // complex even with a zero part
    bad.push_back(host::real_matrix(1, 2, {1, 1}));
    bad.push_back(host::real_matrix(0, 0));
    bad.push_back(host::sparse_matrix(1, 1, {1}));
    bad.push_back(host::int32_matrix(1, 1, {1}));
    bad.push_back(host::uint8_matrix(1, 1, {1}));
    bad.push_back(host::char_array("a"));
    for (std::size_t p = 0; p < c.scalars.size(); ++p) {
        for (std::size_t b = 0; b < bad.size(); ++b) {
            for (const mxArray* field : {static_cast<const mxArray*>(good.get()),
                                         static_cast<const mxArray*>(not_a_field.get())}) {
                auto r = call_with(c, field, 1, static_cast<int>(p), bad[b].get());
                EXPECT_EQ(r.error, kScalarMsg) << "position " << p << ", kind " << b;
                EXPECT_EQ(r.printed, "");
                EXPECT_EQ(r[0], nullptr);
            }
        }
    }
}

inline void expect_field_checks(const ElementCase& c) {
    std::vector<host::ArrayPtr> bad;
    bad.push_back(host::char_array("not a field"));
    bad.push_back(host::int32_matrix(8, 9));
    bad.push_back(host::sparse_matrix(8, 9, {8}, true));
    // 8 x 8 has no element 66 to hold N: the check must not look there.
    bad.push_back(host::complex_matrix(8, 8, std::vector<double>(64, 8.0)));
    {
        auto a = host::complex_matrix(10, 11);  // rows differ from the stored N
        mxGetPr(a.get())[102] = 8;
        bad.push_back(std::move(a));
    }
    bad.push_back(host::complex_matrix(4, 5));  // too small for the block
    bad.push_back(host::complex_matrix(1, 1, {8}, {0}));
    for (std::size_t b = 0; b < bad.size(); ++b) {
        auto r = call_with(c, bad[b].get());
        EXPECT_EQ(r.error, kFieldMsg) << "kind " << b;
        EXPECT_EQ(r.printed, "");
        EXPECT_EQ(r[0], nullptr);
    }
    // A stored 8.9 reads as N = 8 and comes back as 8.
    auto F = host::make_field({8, 1e-3, 1e-6, 0, 0});
    mxGetPr(F.get())[66] = 8.9;
    auto r = call_with(c, F.get());
    ASSERT_FALSE(r.raised) << r.error;
    EXPECT_EQ(host::real_part(r[0])[66], 8.0);
}

// The block: size, lambda and curvature copied, fft_state truncated toward zero, N written as
// an integer, the rest of the last column and every imaginary part of it zero. Inputs are
// left exactly as they were; a real input array (Octave's form of a field that never left the
// real axis) is read with zero imaginary parts.
inline void expect_block_and_inputs(const ElementCase& c, bool allows_curvature) {
    for (int N : {8, 9}) {
        for (double fft_state : {-1.5, 2.6, 0.0}) {
            const double curvature = allows_curvature ? 0.25 : 0.0;
            auto F =
                host::make_field({N, 2e-3, 633e-9, curvature, fft_state}, test_re(N), test_im(N));
            const auto re0 = host::real_part(F.get()), im0 = host::imag_part(F.get());
            auto r = call_with(c, F.get());
            ASSERT_FALSE(r.raised) << r.error;
            EXPECT_EQ(r.printed, "");
            const mxArray* out = r[0];
            ASSERT_NE(out, nullptr);
            EXPECT_TRUE(mxIsComplex(out));
            EXPECT_EQ(mxGetM(out), static_cast<std::size_t>(N));
            EXPECT_EQ(mxGetN(out), static_cast<std::size_t>(N) + 1);
            const auto re = host::real_part(out), im = host::imag_part(out);
            const std::size_t b = static_cast<std::size_t>(N) * N;
            EXPECT_EQ(re[b], 2e-3);
            EXPECT_EQ(re[b + 1], 633e-9);
            EXPECT_EQ(re[b + 2], N);
            EXPECT_EQ(re[b + 3], curvature);
            EXPECT_EQ(re[b + 4], std::trunc(fft_state));
            for (std::size_t k = b + 5; k < re.size(); ++k) EXPECT_EQ(re[k], 0.0) << k;
            for (std::size_t k = b; k < im.size(); ++k) EXPECT_EQ(im[k], 0.0) << k;
            EXPECT_EQ(host::real_part(F.get()), re0);
            EXPECT_EQ(host::imag_part(F.get()), im0);
        }
    }
    // A real input gives the same samples as the complex one with zero imaginary parts.
    auto real_in = host::make_real_field({8, 2e-3, 633e-9, 0, 0}, test_re(8));
    auto cplx_in = host::make_field({8, 2e-3, 633e-9, 0, 0}, test_re(8), {});
    auto a = call_with(c, real_in.get()), b = call_with(c, cplx_in.get());
    ASSERT_FALSE(a.raised) << a.error;
    ASSERT_FALSE(b.raised) << b.error;
    EXPECT_EQ(host::real_part(a[0]), host::real_part(b[0]));
    EXPECT_EQ(host::imag_part(a[0]), host::imag_part(b[0]));
}

}  // namespace rv::testing
