// The readers of integer, dimension and distance arguments, the N-D refusal and the array
// checks, on their own.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "host/local/local_host.hpp"

namespace rv {
namespace {

using host::ArrayPtr;

// Checks the functions that turn host arrays and raw doubles into values a command can use, mostly
// through tables of inputs with their expected results. A reader answers nullptr when it accepts
// and the message to report when it refuses, and on success the value arrives through a reference
// argument. The tables put sizes, classes and storage kinds side by side, because a rule about one
// of these is easily broken while handling another. The arrays come from the local host.
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr char kOwnMsg[] = "the argument's own message";
constexpr char kSmallMsg[] = "too small";

// Fractions are cut toward zero, so -2.5 gives -2, and values beyond int stop at its nearest
// limit. Only NaN is refused, and it still sets the output to 0.
TEST(ReadInt, TruncatesSaturatesAndRefusesNaN) {
    struct Case {
        double v;
        int out;
        bool refused;
    };
    const Case cases[] = {
        {10.9, 10, false},       {-0.9, 0, false},       {-2.5, -2, false},
        {0.0, 0, false},         {-0.0, 0, false},       {2147483647.0, INT_MAX, false},
        {1e300, INT_MAX, false}, {kInf, INT_MAX, false}, {-kInf, INT_MIN, false},
        {NAN, 0, true},          {-NAN, 0, true},
    };
    for (const Case& c : cases) {
        // No case expects -7, so a reader that left the output unwritten would be caught, on
        // refusal as well.
        int out = -7;
        EXPECT_EQ(read_int(c.v, out, kOwnMsg), c.refused ? kOwnMsg : nullptr) << c.v;
        EXPECT_EQ(out, c.out) << c.v;
    }
    // Without a message of its own the argument is refused as no real scalar.
    int out = 0;
    EXPECT_EQ(read_int(NAN, out), kRealScalarMsg);
}

// The minimum of 8 is tested on the double itself, so 7.999 is too small while 8.999 is cut to 8.
// NaN and minus infinity count as too small; only values that pass the minimum can be impossible.
// 2147483647 fits an int but its field does not fit in memory, so it is refused as well.
TEST(ReadDimension, SmallBeforeImpossibleAndNothingSaturates) {
    struct Case {
        double v;
        Message msg;
        int out;
    };
    std::vector<Case> cases = {
        {8, nullptr, 8},
        {8.999, nullptr, 8},
        {9, nullptr, 9},  // evenness is the command's own rule, tested after this one
        {7.999, kSmallMsg, 0},
        {-4, kSmallMsg, 0},
        {NAN, kSmallMsg, 0},
        {-kInf, kSmallMsg, 0},
        {-1e10, kSmallMsg, 0},
        // No array of these could ever be made; none of them may turn into another dimension.
        {kInf, kNoMemoryMsg, 0},
        {1e308, kNoMemoryMsg, 0},
        {1e10, kNoMemoryMsg, 0},
        {2147483648.0, kNoMemoryMsg, 0},
        {2147483647.0, kNoMemoryMsg, 0},
    };
    if (sizeof(std::size_t) == 8) {
        // The largest N whose N x (N + 1) complex doubles fit the address space, and the next.
        cases.push_back({1073741823.0, nullptr, 1073741823});
        cases.push_back({1073741824.0, kNoMemoryMsg, 0});
    }
    for (const Case& c : cases) {
        int out = 0;
        EXPECT_EQ(read_dimension(c.v, 8, kSmallMsg, out), c.msg) << std::to_string(c.v);
        // The output is compared only on success; the 0 in the refused rows is a filler and not a
        // promise.
        if (c.msg == nullptr) {
            EXPECT_EQ(out, c.out) << c.v;
        }
    }
}

// A complex array gives its real part, a character its code, and a longer array its first element.
// An all-zero sparse array gives 0 although it has no stored entry, whereas an array with no
// elements is refused whatever its class or shape.
TEST(ReadDistance, FirstValueOfAnythingNumericAndRefusalOfTheRest) {
    struct Case {
        std::string what;
        ArrayPtr a;
        double z;  // NaN: refused
    };
    std::vector<Case> cases;
    cases.push_back({"real scalar", host::scalar(2.5), 2.5});
    cases.push_back({"complex", host::complex_matrix(1, 1, {3}, {4}), 3});
    cases.push_back({"row", host::real_matrix(1, 3, {5, 6, 7}), 5});
    cases.push_back({"N-D", host::nd_array({2, 1, 2}, {8, 1, 1, 1}), 8});
    cases.push_back({"sparse", host::sparse_matrix(2, 2, {9}), 9});
    cases.push_back({"all-zero sparse", host::sparse_matrix(3, 3, {}), 0});
    cases.push_back({"int32", host::int32_matrix(1, 1, {7}), 7});
    cases.push_back({"single", host::class_array(mxSINGLE_CLASS, 1, 2, {0.5, 2}), 0.5});
    cases.push_back({"logical", host::class_array(mxLOGICAL_CLASS, 1, 1, {1}), 1});
    cases.push_back({"char", host::char_array("a"), 97});
    cases.push_back({"empty", host::real_matrix(0, 0), NAN});
    cases.push_back({"1x0", host::real_matrix(1, 0), NAN});
    cases.push_back({"2x0x3", host::nd_array({2, 0, 3}), NAN});
    cases.push_back({"empty sparse", host::sparse_matrix(0, 0, {}), NAN});
    cases.push_back({"empty complex", host::complex_matrix(0, 0), NAN});
    cases.push_back({"empty single", host::class_array(mxSINGLE_CLASS, 0, 0), NAN});
    cases.push_back({"empty char", host::char_array(""), NAN});
    cases.push_back({"empty cell", host::class_array(mxCELL_CLASS, 0, 0), NAN});
    cases.push_back({"cell", host::class_array(mxCELL_CLASS, 1, 1), NAN});
    cases.push_back({"struct", host::class_array(mxSTRUCT_CLASS, 1, 1), NAN});
    cases.push_back({"function handle", host::class_array(mxFUNCTION_CLASS, 1, 1), NAN});
    cases.push_back({"object", host::class_array(mxOBJECT_CLASS, 1, 1), NAN});
    for (const Case& c : cases) {
        // No row expects -1, so an accepted array whose value was never written fails the
        // comparison.
        double z = -1;
        const Message m = read_distance(c.a.get(), z);
        // NaN equals nothing, itself included, so the marker for a refusal has to be recognised
        // with isnan.
        if (std::isnan(c.z)) {
            EXPECT_EQ(m, kDistanceMsg) << c.what;
        } else {
            EXPECT_EQ(m, nullptr) << c.what;
            EXPECT_EQ(z, c.z) << c.what;
        }
    }
    // What the hosts do without the reader: they raise an error of their own.
    EXPECT_THROW(mxGetScalar(cases.back().a.get()), host::HostError);
}

// mxGetN multiplies all dimensions after the first, so 2 x 3 x 4 x 5 reports 60 columns. An 8 x 3
// x 3 array therefore reports the same 8 by 9 as a true matrix, and only is_matrix tells them
// apart. Trailing dimensions of 1 are dropped, which makes 8 x 9 x 1 a matrix, and a single
// dimension of 5 becomes 5 x 1.
TEST(Matrix, TwoDimensionsOnlyAsTheHostsCountThem) {
    struct Case {
        std::vector<std::size_t> dims;
        std::size_t m, n;
        bool matrix;
    };
    const Case cases[] = {
        {{8, 9}, 8, 9, true},       {{8, 3, 3}, 8, 9, false}, {{8, 9, 1}, 8, 9, true},
        {{8, 9, 1, 1}, 8, 9, true}, {{8, 1, 9}, 8, 9, false}, {{2, 3, 4, 5}, 2, 60, false},
        {{0, 3, 2}, 0, 6, false},   {{5}, 5, 1, true},
    };
    for (const Case& c : cases) {
        auto a = host::nd_array(c.dims);
        EXPECT_EQ(mxGetM(a.get()), c.m);
        EXPECT_EQ(mxGetN(a.get()), c.n);
        EXPECT_EQ(is_matrix(a.get()), c.matrix) << c.dims.size();
        if (c.matrix) {
            EXPECT_EQ(mxGetNumberOfDimensions(a.get()), 2u);
        }
    }
}

// Each array check against arrays of every kind: the bits say which checks pass, in the order
// full double, real, 3 x 3, square, column, complex scalar.
TEST(ArrayChecks, EachPassesExactlyTheArraysItDescribes) {
    // One bit for each check, so a row's expected passes can be combined with | and tested
    // independently.
    enum : unsigned { kFull = 1, kReal = 2, kSquare3 = 4, kSquare = 8, kColumn = 16, kScalar = 32 };
    struct Case {
        const char* what;
        ArrayPtr a;
        unsigned passes;
    };
    std::vector<Case> cases;
    cases.push_back({"real 3 x 3", host::real_matrix(3, 3), kFull | kReal | kSquare3 | kSquare});
    cases.push_back({"complex 3 x 3", host::complex_matrix(3, 3), kFull | kSquare3 | kSquare});
    cases.push_back({"real 3 x 1", host::real_matrix(3, 1), kFull | kReal | kColumn});
    cases.push_back({"complex 3 x 1", host::complex_matrix(3, 1), kFull | kColumn});
    cases.push_back({"real 1 x 3", host::real_matrix(1, 3), kFull | kReal});
    cases.push_back({"real 1 x 1", host::scalar(2), kFull | kReal | kSquare | kColumn | kScalar});
    cases.push_back({"complex 1 x 1", host::complex_matrix(1, 1, {1}, {2}),
                     kFull | kSquare | kColumn | kScalar});
    // 0 x 0 has equal sides and so is square, but it has no column and is not 3 x 3.
    cases.push_back({"empty", host::real_matrix(0, 0), kFull | kReal | kSquare});
    // Being real is about the missing imaginary part, not the class or storage: sparse, integer,
    // single, char and logical arrays pass it while failing the full double check.
    cases.push_back({"sparse 3 x 3", host::sparse_matrix(3, 3, {1}), kReal | kSquare3 | kSquare});
    cases.push_back({"sparse 1 x 1", host::sparse_matrix(1, 1, {1}), kReal | kSquare | kColumn});
    cases.push_back({"int32 3 x 3", host::int32_matrix(3, 3), kReal | kSquare3 | kSquare});
    // One element is not enough for a complex scalar; it must also be a full double, so this row
    // lacks that bit.
    cases.push_back({"int32 1 x 1", host::int32_matrix(1, 1), kReal | kSquare | kColumn});
    cases.push_back(
        {"single 3 x 3", host::class_array(mxSINGLE_CLASS, 3, 3), kReal | kSquare3 | kSquare});
    cases.push_back({"char", host::char_array("a"), kReal | kSquare | kColumn});
    cases.push_back({"logical 1 x 1", host::class_array(mxLOGICAL_CLASS, 1, 1, {1}),
                     kReal | kSquare | kColumn});
    // 3 x 3 x 2 has 6 columns; 3 x 1 x 3 has 3 rows and 3 columns but is no matrix.
    cases.push_back({"3 x 3 x 2", host::nd_array({3, 3, 2}), kFull | kReal});
    cases.push_back({"3 x 1 x 3", host::nd_array({3, 1, 3}), kFull | kReal});
    // A null pointer must be refused by each check, not dereferenced.
    cases.push_back({"no argument", nullptr, 0});
    constexpr char kMsg[] = "refused";
    for (const Case& c : cases) {
        const mxArray* a = c.a.get();
        // Compares one check's answer with its bit in the row: nullptr where the bit is set, the
        // given message where it is not.
        auto expect = [&](Message got, unsigned bit, const char* check) {
            EXPECT_EQ(got, (c.passes & bit) ? nullptr : kMsg) << c.what << ": " << check;
        };
        expect(check_full_double(a, kMsg), kFull, "full double");
        expect(check_real_array(a, kMsg), kReal, "real");
        expect(check_square_of(a, 3, kMsg), kSquare3, "3 x 3");
        expect(check_square(a, kMsg), kSquare, "square");
        expect(check_column(a, kMsg), kColumn, "column");
        expect(check_complex_scalar(a, kMsg), kScalar, "complex scalar");
        // A real scalar is a complex scalar without an imaginary part.
        EXPECT_EQ(is_real_scalar(a), (c.passes & (kScalar | kReal)) == (kScalar | kReal)) << c.what;
    }
}

// The values lie column by column, so in the 2 x 3 array index 5 is the last element and index 4
// is the first row of the third column.
TEST(ArrayChecks, ReadingGivesTheHostsDataOrRefusesAnArrayWithout) {
    constexpr char kMsg[] = "refused";
    auto z = host::complex_matrix(2, 3, {1, 2, 3, 4, 5, 6}, {-1, -2, -3, -4, -5, -6});
    ArrayData d;
    ASSERT_EQ(read_full_double(z.get(), d, kMsg), nullptr);
    EXPECT_EQ(d.rows, 2u);
    EXPECT_EQ(d.cols, 3u);
    ASSERT_NE(d.im, nullptr);
    EXPECT_EQ(d.re[5], 6.0);
    EXPECT_EQ(d.im[4], -5.0);

    auto r = host::real_matrix(3, 1, {7, 8, 9});
    // The same ArrayData is filled again on purpose: its imaginary pointer is still set from the
    // complex array, and reading a real one has to clear it.
    ASSERT_EQ(read_full_double(r.get(), d, kMsg), nullptr);
    EXPECT_EQ(d.im, nullptr);  // a real array: imaginary parts 0
    EXPECT_EQ(d.re[2], 9.0);

    // An empty array has no data to read and needs none.
    auto e = host::real_matrix(0, 0);
    ASSERT_EQ(read_full_double(e.get(), d, kMsg), nullptr);
    EXPECT_EQ(d.rows, 0u);

    // A fresh ArrayData, so that a null pointer after both refusals shows that nothing was written
    // into it.
    ArrayData untouched;
    auto sparse = host::sparse_matrix(3, 1, {1});
    EXPECT_EQ(read_full_double(sparse.get(), untouched, kMsg), kMsg);
    // This array is a 3 x 3 with elements to read but no data behind them, unlike the empty one
    // above, so it has to be refused.
    auto no_data = host::shape_only(3, 3, 0, false);
    EXPECT_EQ(read_full_double(no_data.get(), untouched, kMsg), kMsg);
    EXPECT_EQ(untouched.re, nullptr);

    double re = 0, im = 0;
    auto c = host::complex_matrix(1, 1, {1.5}, {-2.5});
    read_complex_scalar(c.get(), re, im);
    EXPECT_EQ(re, 1.5);
    EXPECT_EQ(im, -2.5);
    auto s = host::scalar(-4);
    // The imaginary part still holds -2.5 from the call before, so the 0 expected below must be
    // written by this one.
    read_complex_scalar(s.get(), re, im);
    EXPECT_EQ(re, -4.0);
    EXPECT_EQ(im, 0.0);
}

}  // namespace
}  // namespace rv
