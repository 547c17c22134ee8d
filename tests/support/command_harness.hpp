// The checks every command shares, driven by its row of the command table:
//
//   - the frame: argument counts and their messages, the banner, real scalars before fields,
//     every field's type before any field's shape, no output and no leak on any refusal;
//   - the parameter block a command carries from its input field to its output;
//   - the allocation-failure loop: the n-th allocation fails, n = 1, 2, ... until the call
//     succeeds; each failing call ends with the memory message, no output, nothing leaked;
//   - the usage banners, read from the golden file tests/support/banners.txt.
//
// A test folder instantiates the shared suites for its commands by name:
//
//   INSTANTIATE_TEST_SUITE_P(Phase, CommandFrame, ::testing::Values("RVLens", "RVTilt"),
//                            rv::testing::command_name);
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/support/command_table.hpp"

namespace rv::testing {

// ---- banners
// ------------------------------------------------------------------------------------- The banner
// of a command as the golden file has it; a failure for a name it lacks.
const std::string& golden_banner(const std::string& name);
// The names in the golden file, in its order.
std::vector<std::string> golden_banner_names();

// ---- the frame ----------------------------------------------------------------------------------
// No inputs prints the banner; a wrong input count (before the output count) and a wrong output
// count print it too and fail with their messages; the valid call prints nothing.
void expect_counts_and_banner(const CommandSpec& c);
// Every kind of non-scalar in every scalar position is refused with that position's message,
// before any field is looked at.
void expect_scalar_checks(const CommandSpec& c);
// Every kind of non-field in every field position is refused with that position's message.
void expect_field_checks(const CommandSpec& c);

// The frame suite, instantiated by each folder for its commands (the parameter is the name).
class CommandFrame : public ::testing::TestWithParam<const char*> {};

// Test names from the command names.
std::string command_name(const ::testing::TestParamInfo<const char*>& info);

// ---- the carried parameter block ----------------------------------------------------------------
// The block of an element's output: size, lambda and curvature copied, fft_state truncated
// toward zero, N written as an integer (a stored 8.9 reads as 8), the rest of the last column and
// every imaginary part of it zero; the input untouched; a real input array read as zero
// imaginary parts. `keeps_curvature` false: the command refuses spherical fields, so the test
// fields are in normal coordinates.
void expect_block_and_inputs(const CommandSpec& c, bool keeps_curvature);

struct BlockCase {
    const char* name;
    bool keeps_curvature;
};
inline void PrintTo(const BlockCase& c, std::ostream* os) { *os << c.name; }
class CarriedBlock : public ::testing::TestWithParam<BlockCase> {};
std::string block_name(const ::testing::TestParamInfo<BlockCase>& info);

// A field whose block asks for every rule of the returned block: a stored N of 8.9, a fractional
// negative fft_state (-1.5), size 0.7, lambda 633e-9 and the given curvature.
host::ArrayPtr odd_block_field(double curvature, const std::vector<double>& re = {},
                               const std::vector<double>& im = {});
// The block written back from odd_block_field: size, lambda, curvature copied (NaN stays NaN),
// N = 8, fft_state truncated to -1, the rest of the last column and every imaginary part 0.
void expect_carried_block(const mxArray* out, double curvature);

// An N x N field's distinct complex samples (sample k = i*N + j).
std::vector<double> test_re(int N);
std::vector<double> test_im(int N);

// True when the call left no output.
bool no_outputs(const host::CallResult& r);

// ---- the allocation-failure loop ----------------------------------------------------------------
enum class Failing {
    kWorkMemory,      // the k-th work allocation (fail_allocation_at)
    kHostArrayRaise,  // the k-th host array, the host raising its own error (fail_array_at)
    kHostArrayNull,   // the k-th host array, the host returning none
};

struct FailureLoop {
    Failing what = Failing::kWorkMemory;
    // What a failing call may end with.
    std::vector<std::string> messages = {kNoMemoryMsg};
    // Drops the FFT engine's cached buffers before each call, so that they are allocated (and
    // fail) afresh; false leaves them cached from the call before.
    bool fresh_fft = true;
    // The loop must reach a call that succeeds before k gets here.
    long limit = 1000;
    // Given a call that succeeded although the k-th allocation was set to fail: true when no
    // allocation was left to fail (the end of the loop), false when the command did without it.
    // Unset: every success ends the loop.
    std::function<bool(const host::CallResult&)> finished;
};

// Runs `call` with the k-th allocation failing, k = 1, 2, ... until the loop is finished. Each
// failing call must end with one of the loop's messages, keep no output and leave as many host
// arrays alive as before it, and the next call without a failure must succeed. Returns the
// number of calls that failed.
int expect_allocation_failures(const std::function<host::CallResult()>& call,
                               const FailureLoop& loop = {});

}  // namespace rv::testing
