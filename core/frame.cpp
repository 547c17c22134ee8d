// The command frame: argument counts, banners, real-scalar checks and the guarded call.
#include <climits>
#include <new>

#include "rayvault.hpp"

namespace rv {

const char kNoResult[] = "";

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

double read_scalar(const mxArray* a) { return mxGetScalar(a); }

int truncate_int(double v) {
    if (std::isnan(v)) return 0;
    if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (v <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(v);
}

// As an integer conversion would: -0.5 becomes +0, not -0.
double truncate_double(double v) { return std::trunc(v) + 0.0; }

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
