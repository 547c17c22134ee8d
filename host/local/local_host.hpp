// host/local: an in-process host for the commands, used by the unit tests, benchmarks and fuzzing.
//
//   auto F = rv::host::make_field_begin(1e-3, 1e-6, 8);            // or build arrays by hand
//   auto r = rv::host::call(rv::RVIntensity, 1, {scalar(1).get(), F.get()});
//   r.error      -> message raised through mexErrMsgTxt ("" when none)
//   r.interrupted-> the command handed the host's interrupt back (see interrupt_at_poll)
//   r.printed    -> everything the command printed
//   r.out[0]     -> the first output (owned)
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/rayvault.hpp"

struct mxArray_tag {
    mxClassID cls = mxDOUBLE_CLASS;
    bool complex = false;
    bool sparse = false;
    std::size_t m = 0, n = 0;  // n: the product of every dimension after the first, as the hosts
    std::vector<mwSize> dims;  // count columns; at least two entries, no trailing singletons
    // Real and imaginary data, as raw bytes of the element class. For a sparse array only the
    // nonzero values are stored, as in the real hosts. A complex array in interleaved storage
    // keeps both parts in `re`, element k's at 2k and 2k + 1, and `im` is empty.
    std::vector<unsigned char> re, im;
    bool interleaved = false;
};

namespace rv::host {

// What mexErrMsgTxt throws in the local host.
struct MexError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// An error the host raises by itself inside one of its calls, as Octave does when it cannot
// create an array or is asked for the scalar value of an empty array, a cell or a struct.
struct HostError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct ArrayDeleter {
    void operator()(mxArray* a) const { mxDestroyArray(a); }
};
using ArrayPtr = std::unique_ptr<mxArray, ArrayDeleter>;

// ---- building arrays ---------------------------------------------------------------------------
ArrayPtr scalar(double v);
// Real double m x n array from column-major values (zeros when values is empty).
ArrayPtr real_matrix(std::size_t m, std::size_t n, const std::vector<double>& values = {});
// Complex double m x n array; im empty means all zero imaginary parts (still complex).
ArrayPtr complex_matrix(std::size_t m, std::size_t n, const std::vector<double>& re = {},
                        const std::vector<double>& im = {});
// Numeric arrays of other classes, values converted to the class.
ArrayPtr int32_matrix(std::size_t m, std::size_t n, const std::vector<double>& values = {});
ArrayPtr uint8_matrix(std::size_t m, std::size_t n, const std::vector<double>& values = {});
// Sparse double m x n holding `nonzeros` stored values (only those exist in memory).
ArrayPtr sparse_matrix(std::size_t m, std::size_t n, const std::vector<double>& nonzeros,
                       bool complex = false);
// A character array (not numeric).
ArrayPtr char_array(const std::string& text);
// An array of any class: single, int32, uint8 and logical arrays hold the values converted (zeros
// when none are given); cells, structs, function handles and objects hold no data at all.
ArrayPtr class_array(mxClassID cls, std::size_t m, std::size_t n,
                     const std::vector<double>& values = {});
// A full double array of any dimensions (trailing singletons dropped, as the hosts do), from
// column-major values; complex when `im` is given or `complex` is set.
ArrayPtr nd_array(const std::vector<std::size_t>& dims, const std::vector<double>& re = {},
                  const std::vector<double>& im = {}, bool complex = false);
// The same data and class under other dimensions (their product must equal the element count).
ArrayPtr reshaped(const mxArray* a, const std::vector<std::size_t>& dims);
// An array whose declared shape is m x n but whose data holds only `stored` elements: lets tests
// prove that a check refuses a huge shape without touching memory beyond the data.
ArrayPtr shape_only(std::size_t m, std::size_t n, std::size_t stored, bool complex);

// ---- fields ------------------------------------------------------------------------------------
// A field of N x N samples given column-major (sample i*N + j), with its parameter block.
struct FieldSpec {
    int N = 8;
    double size = 1, lambda = 1, curvature = 0, fft_state = 0;
};
ArrayPtr make_field(const FieldSpec& spec, const std::vector<double>& re = {},
                    const std::vector<double>& im = {});
// A field as Octave would pass it after dropping an all-zero imaginary part: real array.
ArrayPtr make_real_field(const FieldSpec& spec, const std::vector<double>& re = {});

// Reading arrays back.
std::vector<double> real_part(const mxArray* a);  // empty when not double
std::vector<double> imag_part(const mxArray* a);  // zeros when real
FieldSpec field_params(const mxArray* field);     // block of a field array (N from the block)

// ---- calling a command -------------------------------------------------------------------------
struct CallResult {
    std::string error;         // what the command raised; empty on success
    bool raised = false;       // true when mexErrMsgTxt was called
    bool interrupted = false;  // true when the command handed the host's interrupt back
    std::string printed;       // captured mexPrintf output
    std::vector<ArrayPtr> out;
    const mxArray* operator[](std::size_t k) const {
        return k < out.size() ? out[k].get() : nullptr;
    }
};

// Calls the command as a host would, through the same dispatch as the MEX entry: output slots
// start empty; an error or an interrupt discards every output created.
CallResult call(CommandFn fn, int nlhs, const std::vector<const mxArray*>& inputs);

// Live local-host arrays (created and not destroyed), for leak checks in tests.
long live_arrays();

// Makes mxCreateDoubleMatrix fail (return null, as a host without memory) for arrays of more
// than max_elements elements; 0 removes the limit. Bounds what a fuzzed call can allocate.
void set_array_limit(std::size_t max_elements);

// How a host fails to create an array: by returning null, or by raising its own error from
// inside mxCreateDoubleMatrix, as Octave does.
enum class ArrayFailure { kNull, kRaise };
// The k-th mxCreateDoubleMatrix from now on fails in that way (k = 1 the next one); k = 0
// switches it off. Unlike fail_allocation_at, the request has passed the allocation layer.
void fail_array_at(long k, ArrayFailure how = ArrayFailure::kRaise);
// True while a failure set by fail_array_at has not happened yet.
bool array_failure_armed();
// Calls of mxCreateDoubleMatrix since the process started, made or failed.
long arrays_requested();

// ---- storage ------------------------------------------------------------------------------------
// With true, complex double arrays made from now on (by the builders above and by the commands)
// keep their parts interleaved, as in Octave's interleaved storage, and the core reads and makes
// fields through that storage: the path of a plug-in that declares RV_ANY_FIELD_LAYOUT. An output
// made for a field of the input's shape then starts as a copy of the input, whose samples the
// command must overwrite. mxGetPi on an interleaved array raises HostError, as the interleaved
// hosts stop there. false restores the separate storage.
void set_interleaved_storage(bool on);

// ---- interrupts --------------------------------------------------------------------------------
// A user's Ctrl-C as the host sees it: from the k-th poll of the interrupt hook on (k = 1 the
// next one) the host reports an interrupt pending; k = 0 takes it back. Handing the interrupt
// back to the host (the end of an interrupted call) clears it, as the real hosts do.
void interrupt_at_poll(long k);
// Polls of the interrupt hook since the process started.
long interrupt_polls();

}  // namespace rv::host

// ---- warnings (mexWarnMsgIdAndTxt) -------------------------------------------------------------
namespace rv::host {

struct HostWarning {
    std::string id;
    std::string text;
};

// The warnings raised since the last take, in order; the record is emptied.
std::vector<HostWarning> take_warnings();

// With true, mexWarnMsgIdAndTxt throws MexError with the text instead of recording it, as a
// host does for warning('error', id).
void set_warnings_raise(bool raise);

}  // namespace rv::host
