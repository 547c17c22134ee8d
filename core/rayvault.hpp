// Rayvault core: the field record, the command frame and the machine's memory gate.
//
// Every command is a function
//     Message RVName(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]);
// that returns nullptr on success or a fixed message literal on failure. It never calls
// mexErrMsgTxt itself: the generic entry (host/mex) raises the message after the command
// has returned and all of its work memory is gone. A command the user interrupted returns
// kInterrupted, which the entry hands back to the host as the host's own interrupt.
//
// Failure has one form from the frame down to the kernels. A kernel that can fail (work memory
// that cannot be had, the user's interrupt, a value its physics refuses, an engine that gave up)
// returns a Message as well: nullptr when it has done its work, else the literal the command
// returns as it stands (kNoMemoryMsg, kInterrupted, the command's own message). A kernel that
// cannot fail returns void or its value. Below core, numerics knows no messages: its loops end
// in an Outcome and fftn in -1, which outcome_message and interrupted_or turn into messages at
// the kernel that called them.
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
#include "numerics/interrupt.hpp"
#include "numerics/parallel.hpp"
#if defined(HAVE_OCTAVE)
#include "version.h"  // OCTAVE_MAJOR_VERSION
#endif

namespace rv {

using Message = const char*;

inline constexpr char kRealScalarMsg[] = "Input must be real scalar.";
inline constexpr char kNotFieldMsg[] = "Input field is not a Rayvault field.";
inline constexpr char kNoMemoryMsg[] = "Not enough memory.";

// Returned by the frame when a command was called with no inputs at all: the banner has been
// printed and the command ends without a result and without an error.
extern const char kNoResult[];

// Returned by a command that stopped because interrupted() said so. The entry does not raise it
// as an error: it hands the interrupt back to the host once the command has returned, so that
// the host stops as it does on Ctrl-C. The text is the error of a host with no interrupt of its
// own to hand back.
extern const char kInterrupted[];

// What a numerics routine that reports any failure alike (fftn's -1) ended on: the user's
// interrupt while one is pending (the host keeps it until the command has returned), else
// `failure`.
inline Message interrupted_or(Message failure) { return interrupted() ? kInterrupted : failure; }

// A numerics loop's outcome as a kernel reports it: nullptr when the loop ran to its end,
// kInterrupted when its stop check ended it, else `failure` (a chunk that failed).
inline Message outcome_message(Outcome o, Message failure) {
    if (o == Outcome::done) return nullptr;
    return o == Outcome::stopped ? kInterrupted : failure;
}

using CommandFn = Message (*)(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]);

// What the frame needs to know of a command.
struct Command {
    const char* banner;      // usage text, printed verbatim
    int inputs;              // K
    int outputs;             // L
    const char* input_msg;   // input-count message
    const char* output_msg;  // output-count message
};

// ---- the frame ----------------------------------------------------------------------------------
// A command checks its arguments in a fixed order, and the first check that fails gives the
// message the user sees: the input count, then the output count; then the real scalars in
// argument order; then the storage type of each field; then, with the scalars read, the tests of
// their values that need no field; then the shape of each field (dimensions, stored N, parameter
// block); then the checks that need the field and the creation of the outputs, in the command's
// own order. An argument of another kind (a complex scalar, an array) is checked where the
// command's messages put it. scalars_then_field below is this order for the usual argument list.

// ---- argument counts and the banner -------------------------------------------------------------
// Prints the banner when the call is wrong. Returns kNoResult for a call without inputs, the
// input-count message for another wrong input count, the output-count message when nlhs is not
// exactly cmd.outputs, and nullptr otherwise.
Message check_counts(const Command& cmd, int nlhs, int nrhs);
void print_banner(const Command& cmd);

// ---- real scalars -------------------------------------------------------------------------------
// Numeric, not complex, not sparse, double, rows*cols == 1 (tested in that order).
bool is_real_scalar(const mxArray* a);
Message check_real_scalar(const mxArray* a, Message msg = kRealScalarMsg);
// Checks prhs[first] .. prhs[first + count - 1] in order.
Message check_real_scalars(const mxArray* const prhs[], int first, int count,
                           Message msg = kRealScalarMsg);

// Neither a field, a profile, an index array nor a layer vector has more than two dimensions;
// the hosts count the columns of an N-D array as the product of its trailing dimensions.
bool is_matrix(const mxArray* a);

// ---- reading scalars (after every scalar and field type is checked) -----------------------------
double read_scalar(const mxArray* a);
// Truncation toward zero, saturating at the int range; NaN gives 0.
int truncate_int(double v);
// An integer held as a double: truncated toward zero (NaN and infinities pass through).
double truncate_double(double v);

// An integer argument (a count, an order, a flag, a seed): truncated toward zero, saturating at
// the int range. NaN has no integer value: it is refused with `nan_msg`, the argument's own
// out-of-range message, or kRealScalarMsg where it has none (out is then 0).
Message read_int(double v, int& out, Message nan_msg = kRealScalarMsg);

// A grid dimension that sizes a new field, tested in this order: below `min` (NaN included)
// gives `small_msg`; a value whose N x (N + 1) complex array could never be made, because its
// size in bytes does not fit the address space, gives kNoMemoryMsg. Comes before any other
// rule on the dimension (evenness).
Message read_dimension(double v, int min, Message small_msg, int& out);

// A distance read by its first value, for a command that takes its distance without the
// real-scalar check: any numeric, character or logical array with at least one element, complex,
// sparse and non-scalar ones included (the real part of the first element). An argument with no
// numeric value at all (empty, cell, struct, function handle, object) is refused with
// kDistanceMsg: the hosts raise an error of their own when asked for its first value.
inline constexpr char kDistanceMsg[] = "Distance z must be a numeric value.";
Message read_distance(const mxArray* a, double& z);

// ---- how the host stores double arrays -------------------------------------------------------
// The values of a full double array as the host holds them: the real part of element k at
// re[k * step], its imaginary part at im[k * step]. Split storage (two arrays) has step 1; the
// interleaved storage of Octave's and MATLAB's newer interface has step 2 and im == re + 1. im is
// null for a real array, re null when the host gives no data.
struct DoubleData {
    const double* re = nullptr;
    const double* im = nullptr;
    std::ptrdiff_t step = 1;
};

// ---- the field check: its type before the scalars are read, its shape after ---------------------
// An input field as a view of the host's array. `im` is null when the host handed over a real
// array (Octave drops an all-zero imaginary part); such a field reads as having imaginary parts
// 0. Sample k lies at re[k * step] (and im[k * step]): element commands read it through real()
// and imag(); commands whose kernels take plain arrays are built for split storage, where step
// is 1.
struct Field {
    int N = 0;
    const double* re = nullptr;
    const double* im = nullptr;
    std::ptrdiff_t step = 1;
    double size = 0, lambda = 0, curvature = 0, fft_state = 0;
    const mxArray* array = nullptr;  // the host array the view is of

    double real(std::size_t k) const { return re[k * step]; }
    double imag(std::size_t k) const { return im ? im[k * step] : 0.0; }
    std::size_t samples() const { return static_cast<std::size_t>(N) * N; }
};

// The field's type: a full (not sparse) double array, complex or real.
Message check_field_type(const mxArray* a, Message msg = kNotFieldMsg);
// The field's shape: rows == stored N, columns == N + 1, N >= 5, and everything read lies inside
// the array. On success fills `f` (samples and parameter block).
Message check_field_shape(const mxArray* a, Field& f, Message msg = kNotFieldMsg);

// ---- array arguments ----------------------------------------------------------------------------
// Profiles, refractive-index arrays, phase maps and layer vectors. Each check returns `msg` when
// its test fails (a null argument fails every test) and nullptr otherwise, so that a command runs
// them in the order its messages must come in.

// A double array as the host holds it: rows x cols elements, column-major, element k's real
// part at re[k * step] and its imaginary part at im[k * step] (im null for a real array, whose
// imaginary parts read as 0), as in DoubleData.
struct ArrayData {
    std::size_t rows = 0, cols = 0;
    const double* re = nullptr;
    const double* im = nullptr;
    std::ptrdiff_t step = 1;
};

// Full (not sparse) double storage, complex or real: the only storage whose data can be read as
// doubles. An input field passes this test first.
Message check_full_double(const mxArray* a, Message msg);
// No imaginary part stored, whatever the class.
Message check_real_array(const mxArray* a, Message msg);
// Two dimensions, n rows and n columns.
Message check_square_of(const mxArray* a, std::size_t n, Message msg);
// Two dimensions, as many rows as columns.
Message check_square(const mxArray* a, Message msg);
// A single column (an N-D array counts the product of its trailing dimensions as columns).
Message check_column(const mxArray* a, Message msg);
// Numeric, not sparse, double, one element, complex or real.
Message check_complex_scalar(const mxArray* a, Message msg);

// The data of an array that passed check_full_double, as the host holds it.
ArrayData array_data(const mxArray* a);
// check_full_double, then the data; also fails with `msg` when the host gives no data for an
// array with elements.
Message read_full_double(const mxArray* a, ArrayData& out, Message msg);
// The value of an argument that passed check_complex_scalar.
void read_complex_scalar(const mxArray* a, double& re, double& im);

// ---- the usual argument list --------------------------------------------------------------------
// The frame for K real scalars, then one field: the counts, the scalars in order, the field's
// type; then the scalars read into `values`; then the field's shape into `in`.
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

// ---- outputs: the returned arrays and the parameter block of a returned field -------------------
// An output field, laid out as the host stores it (see Field).
struct FieldOut {
    int N = 0;
    double* re = nullptr;
    double* im = nullptr;
    std::ptrdiff_t step = 1;

    double& real(std::size_t k) const { return re[k * step]; }
    double& imag(std::size_t k) const { return im[k * step]; }
    void set(std::size_t k, double r, double i) const {
        re[k * step] = r;
        im[k * step] = i;
    }
};

// The parameter block written into a returned field (N comes from the FieldOut).
struct Params {
    double size = 0, lambda = 0, curvature = 0, fft_state = 0;
};

// The default rule: size, lambda, curvature copied, fft_state truncated toward zero.
Params carried_params(const Field& in);

// The bytes of a complex N x (N + 1) field; false when they do not fit a size_t.
bool field_bytes(std::size_t N, std::size_t& bytes);

// Creates a zero-filled complex N x (N + 1) array in `slot`. Fails with kNoMemoryMsg when the
// size overflows, the allocation layer refuses it, or the host cannot create it (whether the
// host returns no array or raises an error of its own inside the call).
Message create_field(mxArray*& slot, int N, FieldOut& out);
// Creates an output field of the input's dimension for a command that writes every one of its
// N x N samples: their values on return are unspecified (a host may hand over a copy of the
// input it makes faster than a zero-filled array); the elements past them are 0 as in
// create_field. Fails as create_field.
Message create_field(mxArray*& slot, const Field& like, FieldOut& out);
// Writes N (as double) and the block into elements N*N .. N*N + 4 of the output.
void write_params(const FieldOut& out, const Params& p);
// Creates a zero-filled real rows x cols array in `slot`; fails as create_field.
Message create_real(mxArray*& slot, int rows, int cols, double*& data);

// The values of a full double array of any shape (a profile, an index, a layer list).
DoubleData read_doubles(const mxArray* a);

// ---- the host's storage ----------------------------------------------------------------------
// How a host stores and creates the double arrays of one plug-in. The classic separate storage
// is the default; a host layer installs another (host/mex does for a plug-in that declares
// RV_ANY_FIELD_LAYOUT where the host offers interleaved storage, host/local on request). Every
// function may raise the host's own error, which the core turns into a failure.
struct ArrayStorage {
    // The values of a full double array.
    DoubleData (*data)(const mxArray* a);
    // A zero-filled complex rows x cols array, or null.
    mxArray* (*new_complex)(std::size_t rows, std::size_t cols);
    // A complex array of the shape of `like` whose values the caller overwrites, made faster
    // than a zero-filled one, or null where the host has no such way (the caller then makes a
    // zero-filled one).
    mxArray* (*complex_like)(const mxArray* like);
    // A zero-filled real rows x cols array, or null.
    mxArray* (*new_real)(std::size_t rows, std::size_t cols);
    // The writable values of an array made by these functions.
    double* (*real_data)(mxArray* a);
    double* (*imag_data)(mxArray* a);
    std::ptrdiff_t step;  // of the complex arrays it makes
};

namespace host {
// The storage in use: the installed one, else the classic separate storage.
const ArrayStorage& storage();
// Installs a storage (nullptr: back to the classic separate storage).
void use_storage(const ArrayStorage* s);
// The classic separate storage (mxGetPr, mxGetPi, mxCreateDoubleMatrix).
const ArrayStorage& separate_storage();
// True in a plug-in whose command declares RV_ANY_FIELD_LAYOUT; the MEX entry point holds the
// default (false) for every other plug-in.
#if defined(__GNUC__)
__attribute__((visibility("hidden")))
#endif
bool plugin_takes_interleaved();
}  // namespace host

// A command whose every field passes through Field and FieldOut by real(), imag() and set()
// (never by re and im as plain arrays) says so with this line at file scope in its source:
// an Octave plug-in of it then takes and returns interleaved storage, which spares the host's
// conversion of every field into separate arrays and back. Elsewhere it says nothing.
#if defined(HAVE_OCTAVE) && defined(OCTAVE_MAJOR_VERSION) && OCTAVE_MAJOR_VERSION >= 7 && \
    !defined(RV_SEPARATE_STORAGE)
#define RV_ANY_FIELD_LAYOUT                                                                      \
    extern "C" __attribute__((visibility("default"))) const int __mx_has_interleaved_complex__ = \
        1;                                                                                       \
    namespace rv::host {                                                                         \
    __attribute__((visibility("hidden"))) bool plugin_takes_interleaved() { return true; }       \
    }                                                                                            \
    static_assert(true, "")
#else
#define RV_ANY_FIELD_LAYOUT static_assert(true, "")
#endif

// ---- grid geometry ------------------------------------------------------------------------------
// Position of index i on a grid of n samples with the given spacing: (i - n div 2) * spacing.
inline double grid_pos(int i, int n, double spacing) {
    return static_cast<double>(i - n / 2) * spacing;
}

// ---- the guarded call ---------------------------------------------------------------------------
// Runs a command and turns any C++ exception into a message: std::bad_alloc into
// "Not enough memory.", anything else into kInternalErrorMsg.
inline constexpr char kInternalErrorMsg[] = "Internal error.";
Message run_command(CommandFn fn, int nlhs, mxArray* plhs[], int nrhs,
                    const mxArray* prhs[]) noexcept;

}  // namespace rv
