// The command frame: argument counts, banners, real-scalar checks and the guarded call.
#include <climits>
#include <new>

#include "rayvault.hpp"

namespace rv {

// Turns the arguments a host passes into checked values, and a command's failure into a message. A
// null Message means success and the first non-null one ends the sequence, so checks are chained
// with early returns. Argument counts come first, since later steps index prhs; type checks
// precede the reads that rely on them. The outermost guard converts exceptions into messages too.
const char kNoResult[] = "";
const char kInterrupted[] = "Interrupted.";

void print_banner(const Command& cmd) { mexPrintf("%s", cmd.banner); }

// Inputs are judged before outputs. A call without arguments prints the banner and returns
// kNoResult, which is not null, so the caller still stops.
Message check_counts(const Command& cmd, int nlhs, int nrhs) {
    if (nrhs != cmd.inputs) {
        print_banner(cmd);
        return nrhs == 0 ? kNoResult : cmd.input_msg;
    }
    if (nlhs != cmd.outputs) {
        print_banner(cmd);
        return cmd.output_msg;
    }
    return nullptr;
}

namespace {

// Numeric, not sparse, double, one element; complex only when allowed.
bool is_double_scalar(const mxArray* a, bool complex_allowed) {
    if (a == nullptr || !mxIsNumeric(a) || (!complex_allowed && mxIsComplex(a)) || mxIsSparse(a) ||
        !mxIsDouble(a))
        return false;
    // The element count is taken from the untruncated dimensions.
    std::size_t count = 0;
    // mxGetN multiplies all dimensions after the first, so a 1x1x3 array counts 3 and is refused,
    // as is an empty one.
    return checked_mul(mxGetM(a), mxGetN(a), count) && count == 1;
}

}  // namespace

bool is_real_scalar(const mxArray* a) { return is_double_scalar(a, false); }

Message check_real_scalar(const mxArray* a, Message msg) {
    return is_real_scalar(a) ? nullptr : msg;
}

Message check_real_scalars(const mxArray* const prhs[], int first, int count, Message msg) {
    for (int k = first; k < first + count; ++k)
        if (Message m = check_real_scalar(prhs[k], msg)) return m;
    return nullptr;
}

// Does not test for null, so callers do that first. Without this test a 5x2x3 array would pass for
// 5x6.
bool is_matrix(const mxArray* a) { return mxGetNumberOfDimensions(a) <= 2; }

Message check_full_double(const mxArray* a, Message msg) {
    return (a == nullptr || !mxIsDouble(a) || mxIsSparse(a)) ? msg : nullptr;
}

// Looks at complexity alone; sparse or non-double arrays pass and need check_full_double.
Message check_real_array(const mxArray* a, Message msg) {
    return (a == nullptr || mxIsComplex(a)) ? msg : nullptr;
}

Message check_square_of(const mxArray* a, std::size_t n, Message msg) {
    return (a == nullptr || !is_matrix(a) || mxGetM(a) != n || mxGetN(a) != n) ? msg : nullptr;
}

Message check_square(const mxArray* a, Message msg) {
    return (a == nullptr || !is_matrix(a) || mxGetM(a) != mxGetN(a)) ? msg : nullptr;
}

Message check_column(const mxArray* a, Message msg) {
    return (a == nullptr || mxGetN(a) != 1) ? msg : nullptr;
}

Message check_complex_scalar(const mxArray* a, Message msg) {
    return is_double_scalar(a, true) ? nullptr : msg;
}

ArrayData array_data(const mxArray* a) {
    ArrayData d;
    d.rows = mxGetM(a);
    d.cols = mxGetN(a);
    const DoubleData v = read_doubles(a);
    d.re = v.re;
    d.im = v.im;
    d.step = v.step;
    return d;
}

Message read_full_double(const mxArray* a, ArrayData& out, Message msg) {
    if (Message m = check_full_double(a, msg)) return m;
    const ArrayData d = array_data(a);
    // An empty array may come without data. `out` is written only on success.
    if (d.re == nullptr && d.rows != 0 && d.cols != 0) return msg;
    out = d;
    return nullptr;
}

void read_complex_scalar(const mxArray* a, double& re, double& im) {
    re = mxGetScalar(a);
    const double* pi = read_doubles(a).im;
    im = pi != nullptr ? pi[0] : 0.0;
}

double read_scalar(const mxArray* a) { return mxGetScalar(a); }

int truncate_int(double v) {
    if (std::isnan(v)) return 0;
    // Clamping comes before the cast, which is undefined outside the int range: 3e9 gives
    // 2147483647, while -2.9 gives -2.
    if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (v <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(v);
}

// As an integer conversion would: -0.5 becomes +0, not -0.
double truncate_double(double v) { return std::trunc(v) + 0.0; }

Message read_int(double v, int& out, Message nan_msg) {
    // `out` is set even on failure: NaN stores 0.
    out = truncate_int(v);
    return std::isnan(v) ? nan_msg : nullptr;
}

Message read_dimension(double v, int min, Message small_msg, int& out) {
    const double t = std::trunc(v);
    // Negated so that NaN fails as well. With min 5, 5.9 is accepted as 5 and 4.9 is refused.
    if (!(t >= static_cast<double>(min))) return small_msg;
    std::size_t bytes = 0;
    // The INT_MAX test runs first, so infinity never reaches the cast to size_t.
    if (t > static_cast<double>(INT_MAX) || !field_bytes(static_cast<std::size_t>(t), bytes))
        return kNoMemoryMsg;
    out = static_cast<int>(t);
    return nullptr;
}

Message read_distance(const mxArray* a, double& z) {
    // The hosts raise an error of their own when asked for the first value of such an argument.
    if (a == nullptr || mxGetNumberOfElements(a) == 0 ||
        !(mxIsNumeric(a) || mxIsChar(a) || mxIsLogical(a)))
        return kDistanceMsg;
    // Larger arrays are accepted, and their first value is used.
    z = mxGetScalar(a);
    return nullptr;
}

// The field is expected at prhs[count], right after the scalars. Its shape is checked last, so a
// bad scalar value is reported before a bad shape; `values` may already be filled on failure.
Message scalars_then_field_impl(const Command& cmd, int nlhs, int nrhs, const mxArray* prhs[],
                                int count, double values[], Field& in, ScalarTest scalar_test) {
    if (Message m = check_counts(cmd, nlhs, nrhs)) return m;
    if (Message m = check_real_scalars(prhs, 0, count)) return m;
    if (Message m = check_field_type(prhs[count])) return m;
    for (int k = 0; k < count; ++k) values[k] = read_scalar(prhs[k]);
    if (scalar_test != nullptr)
        if (Message m = scalar_test(values)) return m;
    return check_field_shape(prhs[count], in);
}

// Being noexcept, it would terminate the process if an exception escaped, hence the catch-all
// after bad_alloc.
Message run_command(CommandFn fn, int nlhs, mxArray* plhs[], int nrhs,
                    const mxArray* prhs[]) noexcept {
    try {
        return fn(nlhs, plhs, nrhs, prhs);
    } catch (const std::bad_alloc&) {
        return kNoMemoryMsg;
    } catch (...) {
        return kInternalErrorMsg;
    }
}

}  // namespace rv
