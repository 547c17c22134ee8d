// Rayvault core: the field record, the command frame and work memory.
//
// Every command is a function
//     Message RVName(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]);
// that returns nullptr on success or a fixed message literal on failure. It never calls
// mexErrMsgTxt itself: the generic entry (host/mex) raises the message after the command
// has returned and all of its work memory is gone.
//
// A field is one complex double array of N rows and N + 1 columns. Sample (i, j) is element
// i*N + j (i: host column, x; j: host row, y); the real parts of elements N*N .. N*N + 4 hold
// size, lambda, N, curvature and fft_state.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "core/memory.hpp"
#include "mex.h"

namespace rv {

using Message = const char*;

inline constexpr char kRealScalarMsg[] = "Input must be real scalar.";
inline constexpr char kNotFieldMsg[] = "Input field is not a Rayvault field.";
inline constexpr char kNoMemoryMsg[] = "Not enough memory.";

// Returned by the frame when a command was called with no inputs at all: the banner has been
// printed and the command ends without a result and without an error.
extern const char kNoResult[];

using CommandFn = Message (*)(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]);

// What the frame needs to know of a command.
struct Command {
    const char* banner;      // usage text, printed verbatim
    int inputs;              // K
    int outputs;             // L
    const char* input_msg;   // input-count message
    const char* output_msg;  // output-count message
};

// ---- frame steps 1 and 2 -------------------------------------------------------------------
// Prints the banner when the call is wrong. Returns kNoResult for a call without inputs, the
// input-count message for another wrong input count, the output-count message when nlhs is not
// exactly cmd.outputs, and nullptr otherwise.
Message check_counts(const Command& cmd, int nlhs, int nrhs);
void print_banner(const Command& cmd);

// ---- frame step 3: real scalars --------------------------------------------------------------
// Numeric, not complex, not sparse, double, rows*cols == 1 (tested in that order).
bool is_real_scalar(const mxArray* a);
Message check_real_scalar(const mxArray* a, Message msg = kRealScalarMsg);
// Checks prhs[first] .. prhs[first + count - 1] in order.
Message check_real_scalars(const mxArray* const prhs[], int first, int count,
                           Message msg = kRealScalarMsg);

// ---- frame step 5: reading scalars ----------------------------------------------------------
double read_scalar(const mxArray* a);
// Truncation toward zero, saturating at the int range; NaN gives 0.
int truncate_int(double v);
// An integer held as a double: truncated toward zero (NaN and infinities pass through).
double truncate_double(double v);

// ---- field check (steps 4 and 6) --------------------------------------------------------------
// An input field as plain arrays. `im` is null when the host handed over a real array (Octave
// drops an all-zero imaginary part); such a field reads as having imaginary parts 0.
struct Field {
    int N = 0;
    const double* re = nullptr;
    const double* im = nullptr;
    double size = 0, lambda = 0, curvature = 0, fft_state = 0;

    double imag(std::size_t k) const { return im ? im[k] : 0.0; }
    std::size_t samples() const { return static_cast<std::size_t>(N) * N; }
};

// Step 4: a full (not sparse) double array, complex or real.
Message check_field_type(const mxArray* a, Message msg = kNotFieldMsg);
// Step 6: rows == stored N, columns == N + 1, N >= 5, and everything read lies inside the array.
// On success fills `f` (samples and parameter block).
Message check_field_shape(const mxArray* a, Field& f, Message msg = kNotFieldMsg);

// ---- the common frame --------------------------------------------------------------------------
// Steps 1 to 6 for the usual argument list: K real scalars, then one field. Checks the counts, the
// scalars in order, the field's type, reads the scalars into `values`, and checks the field's
// shape into `in`.
// A command whose scalars have tests of their own that need no field passes them as
// `scalar_test`: it runs on the values read, before the field's shape is checked.
using ScalarTest = Message (*)(const double values[]);

Message scalars_then_field_impl(const Command& cmd, int nlhs, int nrhs, const mxArray* prhs[],
                                int count, double values[], Field& in,
                                ScalarTest scalar_test = nullptr);

template <std::size_t K>
Message scalars_then_field(const Command& cmd, int nlhs, int nrhs, const mxArray* prhs[],
                           std::array<double, K>& values, Field& in,
                           ScalarTest scalar_test = nullptr) {
    return scalars_then_field_impl(cmd, nlhs, nrhs, prhs, static_cast<int>(K), values.data(), in,
                                   scalar_test);
}

// The same for a command whose only argument is a field.
inline Message field_only(const Command& cmd, int nlhs, int nrhs, const mxArray* prhs[],
                          Field& in) {
    return scalars_then_field_impl(cmd, nlhs, nrhs, prhs, 0, nullptr, in);
}

// ---- outputs (step 8) ------------------------------------------------------------------------
struct FieldOut {
    int N = 0;
    double* re = nullptr;
    double* im = nullptr;
};

// The parameter block written into a returned field (N comes from the FieldOut).
struct Params {
    double size = 0, lambda = 0, curvature = 0, fft_state = 0;
};

// The default rule: size, lambda, curvature copied, fft_state truncated toward zero.
Params carried_params(const Field& in);

// Creates a zero-filled complex N x (N + 1) array in `slot`. Fails with kNoMemoryMsg when the
// size overflows or the host has no memory.
Message create_field(mxArray*& slot, int N, FieldOut& out);
// Writes N (as double) and the block into elements N*N .. N*N + 4 of the output.
void write_params(const FieldOut& out, const Params& p);
// Creates a zero-filled real rows x cols array in `slot`.
Message create_real(mxArray*& slot, int rows, int cols, double*& data);

// ---- grid geometry ---------------------------------------------------------------------------
// Position of index i on a grid of n samples with the given spacing: (i - n div 2) * spacing.
inline double grid_pos(int i, int n, double spacing) {
    return static_cast<double>(i - n / 2) * spacing;
}

// ---- polar angle -----------------------------------------------------------------------------
inline constexpr double kPhaseHalfPi = 1.570796327;
inline constexpr double kPhaseThreeHalfPi = 4.712388981;
// atan2(y, x), except on the axis x == 0: 1.570796327 for y >= 0, else 4.712388981 (a NaN y
// included).
inline double phase(double y, double x);

// ---- the guarded call --------------------------------------------------------------------------
// Runs a command and turns any C++ exception into a message: std::bad_alloc into
// "Not enough memory.", anything else into kInternalErrorMsg.
inline constexpr char kInternalErrorMsg[] = "Internal error.";
Message run_command(CommandFn fn, int nlhs, mxArray* plhs[], int nrhs,
                    const mxArray* prhs[]) noexcept;

// ------------------------------------------------------------------------------------------------
inline double phase(double y, double x) {
    if (x == 0.0) return (y >= 0.0) ? kPhaseHalfPi : kPhaseThreeHalfPi;
    return std::atan2(y, x);
}

}  // namespace rv
