// The field record: the two-step field check, output creation and the parameter block.
#include <climits>

#include "rayvault.hpp"

namespace rv {

namespace {

// Host dimensions as the commands see them: truncated to 32-bit ints.
int dim32(std::size_t d) { return static_cast<int>(static_cast<std::uint32_t>(d)); }

// A zero-filled double host array after the memory check; null when it cannot be had.
// A host may report that by returning no array or by raising an error of its own inside the
// call (Octave does when its allocation fails); either way nothing of it is left.
mxArray* new_host_matrix(std::size_t rows, std::size_t cols, mxComplexity c) noexcept {
    std::size_t bytes = 0;
    const std::size_t parts = c == mxCOMPLEX ? 2 : 1;
    if (!checked_mul(rows, cols, bytes) || !checked_mul(bytes, parts * sizeof(double), bytes))
        return nullptr;
    if (!machine_can_give(bytes)) return nullptr;
    try {
        return mxCreateDoubleMatrix(static_cast<mwSize>(rows), static_cast<mwSize>(cols), c);
    } catch (...) {
        return nullptr;
    }
}

}  // namespace

bool field_bytes(std::size_t N, std::size_t& bytes) {
    return checked_mul(N, N + 1, bytes) && checked_mul(bytes, 2 * sizeof(double), bytes);
}

Message check_field_type(const mxArray* a, Message msg) {
    // A real double array is accepted too: Octave stores a complex value whose imaginary
    // parts are all zero as a real array, so a field that never left the real axis arrives
    // without them.
    return check_full_double(a, msg);
}

Message check_field_shape(const mxArray* a, Field& f, Message msg) {
    if (Message m = check_field_type(a, msg)) return m;
    if (!is_matrix(a)) return msg;
    const int M = dim32(mxGetM(a));
    const int C = dim32(mxGetN(a));
    // The block needs N >= 5; an N beyond 46340 makes N*N + 2 overflow 32 bits.
    if (M < 5 || M > 46340) return msg;
    if (mxGetM(a) != static_cast<std::size_t>(M) || mxGetN(a) != static_cast<std::size_t>(C))
        return msg;
    const long long n = M;
    const long long elements = n * static_cast<long long>(C);
    if (n * n + 2 >= elements) return msg;  // the stored N lies outside the array
    const double* re = mxGetPr(a);
    if (re == nullptr) return msg;
    const int Nf = truncate_int(re[n * n + 2]);
    if (M != Nf || C != Nf + 1) return msg;

    f.N = Nf;
    f.re = re;
    f.im = mxIsComplex(a) ? mxGetPi(a) : nullptr;
    const std::size_t b = f.samples();
    f.size = re[b];
    f.lambda = re[b + 1];
    f.curvature = re[b + 3];
    f.fft_state = re[b + 4];
    return nullptr;
}

Params carried_params(const Field& in) {
    Params p;
    p.size = in.size;
    p.lambda = in.lambda;
    p.curvature = in.curvature;
    p.fft_state = truncate_double(in.fft_state);
    return p;
}

Message create_field(mxArray*& slot, int N, FieldOut& out) {
    if (N < 5) return kNoMemoryMsg;
    const std::size_t n = static_cast<std::size_t>(N);
    mxArray* a = new_host_matrix(n, n + 1, mxCOMPLEX);
    if (a == nullptr) return kNoMemoryMsg;
    slot = a;
    out.N = N;
    out.re = mxGetPr(a);
    out.im = mxGetPi(a);
    return nullptr;
}

void write_params(const FieldOut& out, const Params& p) {
    const std::size_t b = static_cast<std::size_t>(out.N) * out.N;
    out.re[b] = p.size;
    out.re[b + 1] = p.lambda;
    out.re[b + 2] = static_cast<double>(out.N);
    out.re[b + 3] = p.curvature;
    out.re[b + 4] = p.fft_state;
}

Message create_real(mxArray*& slot, int rows, int cols, double*& data) {
    if (rows < 0 || cols < 0) return kNoMemoryMsg;
    mxArray* a =
        new_host_matrix(static_cast<std::size_t>(rows), static_cast<std::size_t>(cols), mxREAL);
    if (a == nullptr) return kNoMemoryMsg;
    slot = a;
    data = mxGetPr(a);
    return nullptr;
}

}  // namespace rv
