// The command frame, the field check and the parameter-block rules, through the local host.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>

#include "host/local/local_host.hpp"
#include "numerics/phase.hpp"

namespace rv {
namespace {

using host::call;
using host::FieldSpec;
using host::make_field;
using host::scalar;

// Drives small commands with the MEX signature through host::call, which returns what was printed,
// the error text and the outputs, and tests the field check, angle, integer and allocation helpers
// directly. TestCommand runs the full sequence of count, type, value and shape checks before it
// creates an output, so most frame and parameter-block tests feed it one prepared argument list
// and look at the message or the returned block. Throwing and LateFailure cover the paths where a
// command ends badly. The allocation failure switch is state shared by the whole program, so the
// test that sets it also resets it.
constexpr char kTestBanner[] = "*** test banner ***\n";
// The 3 and 1 are the exact input and output counts; the two messages follow in the same order,
// inputs first.
constexpr Command kTestCmd{kTestBanner, 3, 1, "expects three input arguments",
                           "expects one output argument"};

// A command shaped like most of the toolbox: two scalars, then a field; returns the field with
// the carried parameter block and its samples doubled.
Message TestCommand(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    // Has to come first: the lines below index prhs[0] to prhs[2], which exist only once the count
    // is known to be three.
    if (Message m = check_counts(kTestCmd, nlhs, nrhs)) return m;
    // Covers prhs[0] and prhs[1], so read_scalar below can take its value without a further test.
    // The second scalar is checked but its value is not used.
    if (Message m = check_real_scalars(prhs, 0, 2)) return m;
    // Only the type is tested here; the shape waits until after the test on a. A call with both a
    // negative scalar and a badly shaped array therefore reports the scalar.
    if (Message m = check_field_type(prhs[2])) return m;
    const double a = read_scalar(prhs[0]);
    if (a < 0) return "a must not be negative";  // a scalar test that needs no field
    Field in;
    if (Message m = check_field_shape(prhs[2], in)) return m;
    FieldOut out;
    if (Message m = create_field(plhs[0], in.N, out)) return m;
    for (std::size_t k = 0; k < in.samples(); ++k) {
        out.re[k] = 2 * in.re[k];
        // Goes through imag(k) rather than im[k] because im is null for a real input array, where
        // imag(k) gives 0.
        out.im[k] = 2 * in.imag(k);
    }
    write_params(out, carried_params(in));
    return nullptr;
}

TEST(Frame, NoInputsPrintsBannerAndReturnsNothingWithoutError) {
    // With no inputs the output count is not judged: 0, 1 and 3 all give the banner and no error,
    // although this command wants exactly one output.
    for (int nlhs : {0, 1, 3}) {
        auto r = call(TestCommand, nlhs, {});
        EXPECT_FALSE(r.raised);
        EXPECT_EQ(r.printed, kTestBanner);
        EXPECT_EQ(r[0], nullptr);
    }
}

TEST(Frame, WrongInputCountWinsOverWrongOutputCount) {
    auto s = scalar(1);
    // Both counts are wrong here, two inputs and no outputs, so the message shows which one is
    // tested first.
    auto r = call(TestCommand, 0, {s.get(), s.get()});
    EXPECT_EQ(r.error, "expects three input arguments");
    EXPECT_EQ(r.printed, kTestBanner);
}

TEST(Frame, OutputCountMustBeExact) {
    auto s = scalar(1);
    auto F = make_field({});
    // Zero is refused as well as two, even though a MEX function called with nlhs 0 still has room
    // for plhs[0].
    for (int nlhs : {0, 2}) {
        auto r = call(TestCommand, nlhs, {s.get(), s.get(), F.get()});
        EXPECT_EQ(r.error, "expects one output argument") << nlhs;
        EXPECT_EQ(r.printed, kTestBanner);
    }
}

TEST(Frame, BannerOnlyOnCountErrors) {
    auto bad = host::complex_matrix(1, 1, {1}, {1});
    auto s = scalar(1);
    auto F = make_field({});
    auto r = call(TestCommand, 1, {bad.get(), s.get(), F.get()});
    EXPECT_EQ(r.error, kRealScalarMsg);
    EXPECT_EQ(r.printed, "");
    auto ok = call(TestCommand, 1, {s.get(), s.get(), F.get()});
    EXPECT_FALSE(ok.raised);
    EXPECT_EQ(ok.printed, "");
}

TEST(Frame, RealScalarCheckRefusesEachKind) {
    auto F = make_field({});
    auto s = scalar(1);
    std::vector<host::ArrayPtr> bad;
    bad.push_back(host::complex_matrix(1, 1, {1}, {0}));  // complex, even with zero imaginary part
    bad.push_back(host::real_matrix(1, 2, {1, 2}));
    bad.push_back(host::real_matrix(0, 0));
    bad.push_back(host::sparse_matrix(1, 1, {1}));
    bad.push_back(host::int32_matrix(1, 1, {1}));
    bad.push_back(host::uint8_matrix(1, 1, {1}));
    bad.push_back(host::char_array("a"));
    // Each bad value is tried in both scalar positions with the other arguments valid, so a check
    // that stopped after the first scalar would be caught.
    for (auto& b : bad) {
        auto first = call(TestCommand, 1, {b.get(), s.get(), F.get()});
        EXPECT_EQ(first.error, kRealScalarMsg);
        auto second = call(TestCommand, 1, {s.get(), b.get(), F.get()});
        EXPECT_EQ(second.error, kRealScalarMsg);
    }
}

TEST(Frame, CheckOrderScalarsThenFieldTypeThenScalarTestsThenShape) {
    // Each of the first three calls below carries two faults at once, and the message that comes
    // back tells which check ran first.
    auto neg = scalar(-1);
    auto s = scalar(1);
    auto cplx = host::complex_matrix(1, 1, {1}, {1});
    auto notfield = host::int32_matrix(8, 9);
    // Complex double, so it passes the type test, but 8x8 lacks the ninth column and fails the
    // shape test.
    auto badshape = host::complex_matrix(8, 8);
    // scalar check of the second argument comes before the field type test
    EXPECT_EQ(call(TestCommand, 1, {s.get(), cplx.get(), notfield.get()}).error, kRealScalarMsg);
    // field type before the command's own scalar test
    EXPECT_EQ(call(TestCommand, 1, {neg.get(), s.get(), notfield.get()}).error, kNotFieldMsg);
    // the scalar test before the field shape
    EXPECT_EQ(call(TestCommand, 1, {neg.get(), s.get(), badshape.get()}).error,
              "a must not be negative");
    // Type and shape failures share one message. This call confirms that badshape is refused once
    // the scalar is valid, so the call before it really had two faults.
    EXPECT_EQ(call(TestCommand, 1, {s.get(), s.get(), badshape.get()}).error, kNotFieldMsg);
}

// ---- field check ------------------------------------------------------------------------------

Message Shape(const mxArray* a, Field& f) {
    if (Message m = check_field_type(a)) return m;
    return check_field_shape(a, f);
}

TEST(FieldCheck, AcceptsConsistentArraysAndTruncatesStoredN) {
    auto F = make_field({8});
    // The array is 8x9 in column order, so the parameter block starts at 8 * 8 = 64 and the stored
    // N sits at N * N + 2 = 66. 8.9 truncates to 8 and still matches the row count.
    mxGetPr(F.get())[66] = 8.9;
    Field f;
    ASSERT_EQ(Shape(F.get(), f), nullptr);
    EXPECT_EQ(f.N, 8);
    // odd N and N between 5 and 7 are fields too
    for (int N : {5, 7, 9}) {
        auto G = make_field({N});
        EXPECT_EQ(Shape(G.get(), f), nullptr) << N;
        EXPECT_EQ(f.N, N);
    }
}

TEST(FieldCheck, RealDoubleArrayIsAFieldWithZeroImaginaryParts) {
    auto F = host::make_real_field({8, 2.0, 0.5}, std::vector<double>(64, 3.0));
    Field f;
    ASSERT_EQ(Shape(F.get(), f), nullptr);
    EXPECT_EQ(f.im, nullptr);
    EXPECT_EQ(f.imag(5), 0.0);
    EXPECT_EQ(f.re[5], 3.0);
    EXPECT_EQ(f.size, 2.0);
    EXPECT_EQ(f.lambda, 0.5);
}

TEST(FieldCheck, RefusesWithoutReadingOutsideTheArray) {
    struct Case {
        std::string what;
        host::ArrayPtr a;
    };
    std::vector<Case> cases;
    // Writes one real element and hands the array back. The index k must lie inside the array;
    // callers pass rows * rows + 2, where the check looks for the stored N.
    auto with_n = [](host::ArrayPtr a, std::size_t k, double v) {
        mxGetPr(a.get())[k] = v;
        return a;
    };
    // Every element holds 8, but there are only 64 of them, so element 66 would lie past the end.
    cases.push_back({"8x8", host::complex_matrix(8, 8, std::vector<double>(64, 8.0))});
    // Shape is right for N = 10 and element 10 * 10 + 2 = 102 exists, but it holds 8, which
    // disagrees with the row count.
    cases.push_back({"10x11 holding 8", with_n(host::complex_matrix(10, 11), 102, 8)});
    // N rows and the wrong number of columns, each holding its row count wherever the check
    // could read it: only the column test refuses the first.
    for (std::size_t N : {8, 16}) {
        // For N = 8 these are 8x10, 8x8 and 9x9. The first has 80 elements, so element 66 exists
        // and holds 8; the other two end before element m * m + 2.
        const std::pair<std::size_t, std::size_t> shapes[] = {{N, N + 2}, {N, N}, {N + 1, N + 1}};
        for (const auto& [m, n] : shapes) {
            std::vector<double> re(m * n, static_cast<double>(m));
            const std::string what = std::to_string(m) + "x" + std::to_string(n);
            cases.push_back({what + " complex", host::complex_matrix(m, n, re)});
            cases.push_back({what + " real", host::real_matrix(m, n, re)});
        }
    }
    // N-D arrays whose trailing dimensions multiply to N + 1 columns, the block in place.
    const auto F8 = make_field({8});
    // mxGetN multiplies the trailing dimensions, so 3 * 3 gives 9 columns, and the rows and stored
    // N agree too. Only a look at the number of dimensions can refuse these.
    cases.push_back({"8x3x3 field", host::reshaped(F8.get(), {8, 3, 3})});
    cases.push_back({"8x1x9 field", host::reshaped(F8.get(), {8, 1, 9})});
    cases.push_back(
        {"8x3x3 real field", host::reshaped(host::make_real_field({8}).get(), {8, 3, 3})});
    cases.push_back({"1x1", host::complex_matrix(1, 1, {1}, {1})});
    cases.push_back({"empty", host::complex_matrix(0, 0)});
    // Element 4 * 4 + 2 = 18 holds 4, so the array agrees with itself and is refused for its size
    // alone; 5 is the smallest N the test above accepts.
    cases.push_back({"4x5 consistent", with_n(host::complex_matrix(4, 5), 18, 4)});
    cases.push_back({"3x2 too short for element 11", host::complex_matrix(3, 2)});
    cases.push_back({"column vector", host::complex_matrix(100, 1)});
    // Converting NaN or 1e300 straight to int is undefined in C++. truncate_int turns them into 0
    // and the largest int, neither of which equals 8.
    cases.push_back({"NaN stored N", with_n(host::complex_matrix(8, 9), 66, NAN)});
    cases.push_back({"huge stored N", with_n(host::complex_matrix(8, 9), 66, 1e300)});
    // Sparse storage keeps only the nonzero entries, so element 66 of the data does not correspond
    // to row and column as in a full array.
    cases.push_back({"sparse", host::sparse_matrix(8, 9, {1, 2}, true)});
    cases.push_back({"int32", host::int32_matrix(8, 9)});
    cases.push_back({"uint8", host::uint8_matrix(8, 9)});
    cases.push_back({"char", host::char_array("abcdefgh")});
    // N*N + 2 does not fit 32 bits; the data holds a single element, so any read of the
    // stored N would be caught by the sanitizers.
    cases.push_back({"huge shape", host::shape_only(50000, 50001, 1, true)});
    // Cut to 32 bits, the row count 2^32 + 8 becomes 8, and with 9 columns the array would pass
    // for a field of N = 8.
    cases.push_back({"shape beyond 32 bits", host::shape_only((1ull << 32) + 8, 9, 1, true)});
    for (auto& c : cases) {
        Field f;
        EXPECT_EQ(Shape(c.a.get(), f), kNotFieldMsg) << c.what;
    }
}

TEST(FieldCheck, RealArrayOfWrongShapeIsNotAField) {
    auto a = host::real_matrix(8, 8);
    Field f;
    EXPECT_EQ(Shape(a.get(), f), kNotFieldMsg);
}

// ---- parameter block ----------------------------------------------------------------------------

TEST(ParameterBlock, CarriedRuleCopiesAndTruncatesFftState) {
    struct Case {
        double in, out;
    };
    const Case cases[] = {{2.6, 2}, {-1.5, -1}, {0, 0}, {-0.5, 0}, {7, 7}};
    for (const Case& c : cases) {
        // The values are N, size, lambda, curvature and FFT state, in that order.
        FieldSpec spec{8, 0.25, 1e-6, NAN, c.in};
        auto F = make_field(spec);
        auto s = scalar(1);
        auto r = call(TestCommand, 1, {s.get(), s.get(), F.get()});
        ASSERT_FALSE(r.raised) << r.error;
        auto p = host::field_params(r[0]);
        EXPECT_EQ(p.fft_state, c.out);
        EXPECT_EQ(p.size, 0.25);
        EXPECT_EQ(p.lambda, 1e-6);
        EXPECT_TRUE(std::isnan(p.curvature));  // curvature copied without looking at it
        EXPECT_EQ(p.N, 8);
        // EXPECT_EQ treats -0.0 and 0.0 as equal, so the sign is compared separately: -0.5 has to
        // come out as plain 0, not as the -0.0 that std::trunc would give.
        EXPECT_EQ(std::signbit(p.fft_state), std::signbit(c.out)) << c.in;
    }
}

TEST(ParameterBlock, StoredNIsWrittenBackAsInteger) {
    auto F = make_field({8});
    mxGetPr(F.get())[66] = 8.9;
    auto s = scalar(1);
    auto r = call(TestCommand, 1, {s.get(), s.get(), F.get()});
    ASSERT_FALSE(r.raised);
    const auto re = host::real_part(r[0]);
    EXPECT_EQ(re[66], 8.0);
    // the rest of the last column and all imaginary parts of the block stay zero
    const auto im = host::imag_part(r[0]);
    // The last column covers elements 64 to 71 and the block fills 64 to 68, which leaves 69 to 71
    // as padding.
    for (std::size_t k = 69; k < 72; ++k) EXPECT_EQ(re[k], 0.0);
    for (std::size_t k = 64; k < 72; ++k) EXPECT_EQ(im[k], 0.0);
}

TEST(ParameterBlock, InputIsNeverChanged) {
    // An FFT state of 2.5 and nonzero samples make both changes visible: doubling or truncating in
    // place would alter the input.
    auto F =
        make_field({8, 1, 1, 0, 2.5}, std::vector<double>(64, 1.5), std::vector<double>(64, 2));
    const auto before_re = host::real_part(F.get());
    const auto before_im = host::imag_part(F.get());
    auto s = scalar(1);
    auto r = call(TestCommand, 1, {s.get(), s.get(), F.get()});
    ASSERT_FALSE(r.raised);
    EXPECT_EQ(host::real_part(F.get()), before_re);
    EXPECT_EQ(host::imag_part(F.get()), before_im);
}

// ---- geometry, angles, integers ----------------------------------------------------------------

TEST(Geometry, PositionsOfEvenAndOddGrids) {
    // N = 8: -4 .. 3 spacings; N = 9: -4 .. 4 spacings
    for (int i = 0; i < 8; ++i) EXPECT_EQ(grid_pos(i, 8, 0.5), (i - 4) * 0.5);
    // The centre index is N / 2 in integer division, 4 for both sizes, so position 0 falls on
    // index 4 either way.
    for (int i = 0; i < 9; ++i) EXPECT_EQ(grid_pos(i, 9, 0.5), (i - 4) * 0.5);
}

TEST(Angle, AxisRuleUsesTruncatedConstants) {
    // Arguments come in atan2 order, y then x. When x is 0 the result is one of two rounded
    // constants, so these lines compare exact values instead of M_PI / 2.
    EXPECT_EQ(phase(2, 0), 1.570796327);
    EXPECT_EQ(phase(0, 0), 1.570796327);
    EXPECT_EQ(phase(-2, 0), 4.712388981);
    // NaN lands on the same constant as a negative y, since NaN fails every ordered comparison.
    EXPECT_EQ(phase(NAN, 0), 4.712388981);
    EXPECT_EQ(phase(0, -1), M_PI);
    // Off the axis the sign of a zero y counts, as in atan2: -0.0 gives -pi where 0 gives +pi.
    EXPECT_EQ(phase(-0.0, -1), -M_PI);
    EXPECT_DOUBLE_EQ(phase(1, 1), M_PI / 4);
    EXPECT_TRUE(std::isnan(phase(1, NAN)));
}

TEST(Integers, TruncationTowardZeroAndSaturation) {
    EXPECT_EQ(truncate_int(10.9), 10);
    EXPECT_EQ(truncate_int(-0.9), 0);
    EXPECT_EQ(truncate_int(-2.5), -2);
    EXPECT_EQ(truncate_int(NAN), 0);
    EXPECT_EQ(truncate_int(1e300), std::numeric_limits<int>::max());
    EXPECT_EQ(truncate_int(-1e300), std::numeric_limits<int>::min());
}

// ---- work memory and the guarded call ----------------------------------------------------------

TEST(WorkMemory, OverflowingSizesGiveNoMemory) {
    // The product is about 2^65 bytes on a 64-bit platform, more than size_t can hold, so the
    // request has to be refused rather than wrapped.
    EXPECT_EQ(work_calloc(std::numeric_limits<std::size_t>::max() / 4, 8), nullptr);
    std::size_t out = 0;
    EXPECT_FALSE(checked_mul(std::numeric_limits<std::size_t>::max() / 2, 3, out));
    EXPECT_TRUE(checked_mul(1u << 20, 1u << 20, out));
    // 2^20 * 2^20 = 2^40 would be lost in 32-bit arithmetic, so this shows that the multiplication
    // is done in size_t.
    EXPECT_EQ(out, std::size_t{1} << 40);
}

TEST(WorkMemory, FailureSwitchHitsTheKthAllocationOnly) {
    // Allocations count from 1 after this call, so the order of the four requests matters: c is
    // the third and gets nothing, while d succeeds again.
    fail_allocation_at(3);
    auto a = work_doubles(4);
    auto b = work_doubles(4);
    auto c = work_doubles(4);
    auto d = work_doubles(4);
    EXPECT_TRUE(a && b && d);
    EXPECT_FALSE(c);
    // Resets the shared switch for later tests. The checks above are EXPECT, not ASSERT, so a
    // failed one does not return before this line.
    fail_allocation_at(0);
}

Message Throwing(int, mxArray*[], int nrhs, const mxArray*[]) {
    // The input count selects the exception, which lets one command exercise both the
    // out-of-memory message and the general one.
    if (nrhs == 0) throw std::bad_alloc();
    throw std::runtime_error("boom");
}

TEST(GuardedCall, NoExceptionLeavesACommand) {
    EXPECT_EQ(call(Throwing, 1, {}).error, kNoMemoryMsg);
    auto s = scalar(1);
    EXPECT_EQ(call(Throwing, 1, {s.get()}).error, kInternalErrorMsg);
}

// Creates its output and then fails, as a command does on a late error.
Message LateFailure(int, mxArray* plhs[], int, const mxArray*[]) {
    FieldOut out;
    // From here plhs[0] holds a live array, so the error returned below leaves an output for the
    // caller to destroy.
    if (Message m = create_field(plhs[0], 8, out)) return m;
    return "late failure";
}

TEST(GuardedCall, OutputsOfAFailedCallAreDiscarded) {
    const long before = host::live_arrays();
    auto r = call(LateFailure, 1, {});
    EXPECT_EQ(r.error, "late failure");
    EXPECT_EQ(r[0], nullptr);
    // r is still in scope here, so an equal count means the array was freed by the call itself and
    // not merely hidden behind a null r[0].
    EXPECT_EQ(host::live_arrays(), before);
}

}  // namespace
}  // namespace rv
