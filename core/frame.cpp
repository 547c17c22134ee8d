// The command frame: argument counts, banners, real-scalar checks and the guarded call.
#include <climits>
#include <new>

#include "rayvault.hpp"

namespace rv {

const char kNoResult[] = "";
const char kInterrupted[] = "Interrupted.";

void print_banner(const Command& cmd) { mexPrintf("%s", cmd.banner); }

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

bool is_real_scalar(const mxArray* a) {
    if (a == nullptr || !mxIsNumeric(a) || mxIsComplex(a) || mxIsSparse(a) || !mxIsDouble(a))
        return false;
    // The element count is taken from the untruncated dimensions.
    std::size_t count = 0;
    return checked_mul(mxGetM(a), mxGetN(a), count) && count == 1;
}

Message check_real_scalar(const mxArray* a, Message msg) {
    return is_real_scalar(a) ? nullptr : msg;
}

Message check_real_scalars(const mxArray* const prhs[], int first, int count, Message msg) {
    for (int k = first; k < first + count; ++k)
        if (Message m = check_real_scalar(prhs[k], msg)) return m;
    return nullptr;
}

bool is_matrix(const mxArray* a) { return mxGetNumberOfDimensions(a) <= 2; }

double read_scalar(const mxArray* a) { return mxGetScalar(a); }

int truncate_int(double v) {
    if (std::isnan(v)) return 0;
    if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (v <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(v);
}

// As an integer conversion would: -0.5 becomes +0, not -0.
double truncate_double(double v) { return std::trunc(v) + 0.0; }

Message read_int(double v, int& out, Message nan_msg) {
    out = truncate_int(v);
    return std::isnan(v) ? nan_msg : nullptr;
}

Message read_dimension(double v, int min, Message small_msg, int& out) {
    const double t = std::trunc(v);
    if (!(t >= static_cast<double>(min))) return small_msg;
    std::size_t bytes = 0;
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
    z = mxGetScalar(a);
    return nullptr;
}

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
