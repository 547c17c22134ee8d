// Arguments that are the wrong kind of value, over every command that takes one: NaN where an
// integer is read, arrays of more than two dimensions where a field, profile or index array is
// read, and distances with no numeric value at all.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/command_table.hpp"

namespace rv {
namespace {

using host::ArrayPtr;
using rv::testing::all_commands;
using rv::testing::command;

constexpr int kN = 16;

// The valid call of `command` with argument `arg` replaced; expects `msg`, no result, no leak.
void expect_refused(const char* command, int arg, const mxArray* value, const char* msg) {
    const auto& entry = rv::testing::command(command);
    const rv::testing::ValidCall c = entry.make(kN);
    auto inputs = c.inputs();
    ASSERT_LT(arg, static_cast<int>(inputs.size()));
    inputs[arg] = value;
    const long live = host::live_arrays();
    auto r = host::call(entry.fn, c.nlhs, inputs);
    EXPECT_EQ(r.error, msg) << command << " argument " << arg;
    for (const auto& out : r.out) EXPECT_EQ(out, nullptr) << command;
    r.out.clear();
    EXPECT_EQ(host::live_arrays(), live) << command;
}

// ---- NaN where an integer is read ---------------------------------------------------------------

struct IntegerArgument {
    const char* command;
    int arg;
    const char* msg;  // the argument's own out-of-range message, or the real-scalar one
};

void PrintTo(const IntegerArgument& a, std::ostream* os) {
    *os << a.command << " argument " << a.arg;
}

class NaNInteger : public ::testing::TestWithParam<IntegerArgument> {};

TEST_P(NaNInteger, IsRefusedWithTheArgumentsOwnMessage) {
    const IntegerArgument& a = GetParam();
    auto nan = host::scalar(NAN);
    expect_refused(a.command, a.arg, nan.get(), a.msg);
}

std::string integer_name(const ::testing::TestParamInfo<IntegerArgument>& info) {
    return std::string(info.param.command) + "_" + std::to_string(info.param.arg);
}

INSTANTIATE_TEST_SUITE_P(
    Mended, NaNInteger,
    ::testing::Values(
        IntegerArgument{"RVBegin", 2, "Grid dimension must be larger than 8x8 points."},
        IntegerArgument{"RVForward", 2, "The minimum grid-dimension of a Rayvault field is 8"},
        IntegerArgument{"RVInterpol", 1, "New grid dimension must be at least 5x5 points."},
        IntegerArgument{"RVZernike", 0, "first argument must be larger than zero"},
        IntegerArgument{"RVZernike", 1, "argument must be larger than zero"},
        IntegerArgument{"RVGaussHermite", 0, kRealScalarMsg},
        IntegerArgument{"RVGaussHermite", 1, kRealScalarMsg},
        IntegerArgument{"RVRandomPhase", 0, kRealScalarMsg},
        IntegerArgument{"RVRandomIntensity", 0, kRealScalarMsg},
        IntegerArgument{"RVIntensity", 0, " flag must be 0, 1, or 2"}),
    integer_name);

INSTANTIATE_TEST_SUITE_P(
    PropagatorsAndSolvers, NaNInteger,
    ::testing::Values(
        IntegerArgument{"RVSteps", 1, "Number of steps must be a positive number."},
        IntegerArgument{"RVTransmitMultilayer", 0, "Polarization state must be 0 or 1."},
        IntegerArgument{"RVReflectMultilayer", 0, "Polarization state must be 0 or 1."}),
    integer_name);

TEST(NaNInteger, AnOrderOfZernikeIsTestedWhereItsRuleStands) {
    // n's test comes before m's: a negative n with a NaN m gives n's message.
    auto neg = host::scalar(-2), nan = host::scalar(NAN);
    const auto& e = command("RVZernike");
    const auto c = e.make(kN);
    auto in = c.inputs();
    in[0] = neg.get();
    in[1] = nan.get();
    EXPECT_EQ(host::call(e.fn, 1, in).error, "first argument must be larger than zero");
    in[0] = nan.get();
    EXPECT_EQ(host::call(e.fn, 1, in).error, "first argument must be larger than zero");
}

// ---- arrays of more than two dimensions ---------------------------------------------------------

struct ArrayArgument {
    const char* command;
    int arg;
    const char* msg;  // what a wrong shape of this argument gets
};

// The argument of the valid call as an N-D array m x 1 x n: its rows, its element count and, as
// the hosts count columns, its column count are those of the valid argument.
ArrayPtr as_nd(const char* command, int arg) {
    const auto c = rv::testing::command(command).make(kN);
    const mxArray* a = c.args[arg].get();
    return host::reshaped(a, {mxGetM(a), 1, mxGetN(a)});
}

void PrintTo(const ArrayArgument& a, std::ostream* os) {
    *os << a.command << " argument " << a.arg;
}

class NDArray : public ::testing::TestWithParam<ArrayArgument> {};

TEST_P(NDArray, IsRefusedWithTheWrongShapeMessage) {
    const ArrayArgument& a = GetParam();
    auto nd = as_nd(a.command, a.arg);
    expect_refused(a.command, a.arg, nd.get(), a.msg);
}

// Every field argument of every command, then the other arrays read as N x N.
std::vector<ArrayArgument> mended_arrays() {
    std::vector<ArrayArgument> v;
    for (const auto& e : all_commands()) {
        const auto c = e.make(kN);
        for (std::size_t k = 0; k < c.args.size(); ++k) {
            const mxArray* a = c.args[k].get();
            if (mxGetM(a) != kN || mxGetN(a) != kN + 1) continue;
            const bool mix = std::string(e.name) == "RVBeamMix";
            v.push_back({e.name, static_cast<int>(k),
                         mix ? (k == 0 ? "Input field 1 is not a Rayvault field."
                                       : "Input field 2 is not a Rayvault field.")
                             : kNotFieldMsg});
        }
    }
    v.push_back({"RVPhaseUnwrap", 1, "Input phase array must be square."});
    const char* intensity =
        "Input intensity array must be square and must have equal dimensions as the input field.";
    const char* phase =
        "Input phase array must be square and must have equal dimensions as the input field.";
    v.push_back({"RVSubIntensity", 0, intensity});
    v.push_back({"RVMultIntensity", 0, intensity});
    v.push_back({"RVSubPhase", 0, phase});
    v.push_back({"RVMultPhase", 0, phase});
    return v;
}

std::string array_name(const ::testing::TestParamInfo<ArrayArgument>& info) {
    return std::string(info.param.command) + "_" + std::to_string(info.param.arg);
}

INSTANTIATE_TEST_SUITE_P(Mended, NDArray, ::testing::ValuesIn(mended_arrays()), array_name);

INSTANTIATE_TEST_SUITE_P(PropagatorsAndSolvers, NDArray,
                         ::testing::Values(ArrayArgument{
                             "RVSteps", 2,
                             "The complex refractive index array must be square and must "
                             "have equal dimensions as the input field."}),
                         array_name);

// ---- distances with no numeric value ------------------------------------------------------------

class NoValueDistance : public ::testing::TestWithParam<const char*> {};

TEST_P(NoValueDistance, IsRefusedWithAMessageThatNamesIt) {
    std::vector<ArrayPtr> none;
    none.push_back(host::real_matrix(0, 0));
    none.push_back(host::class_array(mxCELL_CLASS, 0, 0));
    none.push_back(host::class_array(mxCELL_CLASS, 1, 1));
    none.push_back(host::class_array(mxSTRUCT_CLASS, 1, 1));
    none.push_back(host::class_array(mxFUNCTION_CLASS, 1, 1));
    none.push_back(host::class_array(mxOBJECT_CLASS, 1, 1));
    none.push_back(host::char_array(""));
    none.push_back(host::class_array(mxSINGLE_CLASS, 0, 0));
    none.push_back(host::sparse_matrix(0, 0, {}));
    for (const auto& v : none) expect_refused(GetParam(), 1, v.get(), kDistanceMsg);
    // A complex or non-scalar numeric z is read by its first value, which propagates as that
    // value given as a real scalar does.
    const auto& e = command(GetParam());
    const auto c = e.make(kN);
    auto in = c.inputs();
    auto reference = host::call(e.fn, 1, in);
    const double z = mxGetScalar(in[1]);
    auto complex_z = host::complex_matrix(1, 1, {z}, {5});
    auto row_z = host::real_matrix(1, 3, {z, -1, 7});
    for (const mxArray* v : {complex_z.get(), row_z.get()}) {
        in[1] = v;
        auto r = host::call(e.fn, 1, in);
        ASSERT_FALSE(r.raised) << r.error;
        EXPECT_EQ(host::real_part(r[0]), host::real_part(reference[0]));
    }
}

INSTANTIATE_TEST_SUITE_P(PropagatorsAndSolvers, NoValueDistance,
                         ::testing::Values("RVLensForvard", "RVLensFresnel"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace rv
