// host/local: an in-process host for the commands, used by the unit tests, benchmarks and fuzzing.
//
//   auto F = rv::host::make_field_begin(1e-3, 1e-6, 8);            // or build arrays by hand
//   auto r = rv::host::call(rv::RVIntensity, 1, {scalar(1).get(), F.get()});
//   r.error      -> message raised through mexErrMsgTxt ("" when none)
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
    std::size_t m = 0, n = 0;
    // Real and imaginary data, as raw bytes of the element class. For a sparse array only the
    // nonzero values are stored, as in the real hosts.
    std::vector<unsigned char> re, im;
};

namespace rv::host {

// What mexErrMsgTxt throws in the local host.
struct MexError : std::runtime_error {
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
    std::string error;    // what the command raised; empty on success
    bool raised = false;  // true when mexErrMsgTxt was called
    std::string printed;  // captured mexPrintf output
    std::vector<ArrayPtr> out;
    const mxArray* operator[](std::size_t k) const {
        return k < out.size() ? out[k].get() : nullptr;
    }
};

// Calls the command as a host would, through the same dispatch as the MEX entry: output slots
// start empty; an error discards every output created.
CallResult call(CommandFn fn, int nlhs, const std::vector<const mxArray*>& inputs);

// Live local-host arrays (created and not destroyed), for leak checks in tests.
long live_arrays();

// Makes mxCreateDoubleMatrix fail (return null, as a host without memory) for arrays of more
// than max_elements elements; 0 removes the limit. Bounds what a fuzzed call can allocate.
void set_array_limit(std::size_t max_elements);

}  // namespace rv::host
