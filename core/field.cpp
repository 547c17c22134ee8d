// The field record: the two-step field check, output creation and the parameter block.
#include <climits>

#include "rayvault.hpp"

#if MX_HAS_INTERLEAVED_COMPLEX
#error \
    "Build without -R2018a: each plug-in chooses its complex storage itself (RV_ANY_FIELD_LAYOUT)"
#endif

namespace rv {

namespace {

// Host dimensions as the commands see them: truncated to 32-bit ints.
int dim32(std::size_t d) { return static_cast<int>(static_cast<std::uint32_t>(d)); }

// ---- the classic separate storage ----
DoubleData separate_data(const mxArray* a) {
    DoubleData d;
    d.re = mxGetPr(a);
    d.im = mxIsComplex(a) ? mxGetPi(a) : nullptr;
    return d;
}
mxArray* separate_complex(std::size_t rows, std::size_t cols) {
    return mxCreateDoubleMatrix(static_cast<mwSize>(rows), static_cast<mwSize>(cols), mxCOMPLEX);
}
mxArray* separate_real(std::size_t rows, std::size_t cols) {
    return mxCreateDoubleMatrix(static_cast<mwSize>(rows), static_cast<mwSize>(cols), mxREAL);
}
double* separate_pr(mxArray* a) { return mxGetPr(a); }
double* separate_pi(mxArray* a) { return mxGetPi(a); }

constexpr ArrayStorage kSeparate{separate_data, separate_complex, nullptr, separate_real,
                                 separate_pr,   separate_pi,      1};

const ArrayStorage* installed = nullptr;

// Whether the values of `bytes` bytes may be asked of the host at all.
bool host_may_give(std::size_t rows, std::size_t cols, std::size_t parts, std::size_t& bytes) {
    return checked_mul(rows, cols, bytes) && checked_mul(bytes, parts * sizeof(double), bytes) &&
           machine_can_give(bytes);
}

// A host may report that it cannot make an array by returning none or by raising an error of
// its own inside the call (Octave does when its allocation fails); either way nothing of it is
// left.
template <class Make>
mxArray* guarded(Make make) noexcept {
    try {
        return make();
    } catch (...) {
        return nullptr;
    }
}

// A zero-filled double host array after the memory check; null when it cannot be had.
mxArray* new_host_matrix(std::size_t rows, std::size_t cols, mxComplexity c) noexcept {
    std::size_t bytes = 0;
    if (!host_may_give(rows, cols, c == mxCOMPLEX ? 2 : 1, bytes)) return nullptr;
    const ArrayStorage& s = host::storage();
    return guarded(
        [&] { return c == mxCOMPLEX ? s.new_complex(rows, cols) : s.new_real(rows, cols); });
}

void fill_out(mxArray* a, int N, FieldOut& out) {
    const ArrayStorage& s = host::storage();
    out.N = N;
    out.re = s.real_data(a);
    out.im = s.imag_data(a);
    out.step = s.step;
}

}  // namespace

namespace host {
const ArrayStorage& storage() { return installed ? *installed : kSeparate; }
void use_storage(const ArrayStorage* s) { installed = s; }
const ArrayStorage& separate_storage() { return kSeparate; }
}  // namespace host

bool field_bytes(std::size_t N, std::size_t& bytes) {
    return checked_mul(N, N + 1, bytes) && checked_mul(bytes, 2 * sizeof(double), bytes);
}

Message check_field_type(const mxArray* a, Message msg) {
    // A real double array is accepted too: Octave stores a complex value whose imaginary
    // parts are all zero as a real array, so a field that never left the real axis arrives
    // without them.
    return check_full_double(a, msg);
}

DoubleData read_doubles(const mxArray* a) { return host::storage().data(a); }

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
    const DoubleData d = read_doubles(a);
    if (d.re == nullptr) return msg;
    const std::ptrdiff_t step = d.step;
    const int Nf = truncate_int(d.re[(n * n + 2) * step]);
    if (M != Nf || C != Nf + 1) return msg;

    f.N = Nf;
    f.re = d.re;
    f.im = d.im;
    f.step = step;
    f.array = a;
    const std::size_t b = f.samples();
    f.size = f.real(b);
    f.lambda = f.real(b + 1);
    f.curvature = f.real(b + 3);
    f.fft_state = f.real(b + 4);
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
    fill_out(a, N, out);
    return nullptr;
}

Message create_field(mxArray*& slot, const Field& like, FieldOut& out) {
    const ArrayStorage& s = host::storage();
    const std::size_t n = static_cast<std::size_t>(like.N);
    std::size_t bytes = 0;
    if (like.N < 5 || s.complex_like == nullptr || like.array == nullptr ||
        !host_may_give(n, n + 1, 2, bytes))
        return create_field(slot, like.N, out);
    mxArray* a = guarded([&] { return s.complex_like(like.array); });
    if (a == nullptr) return create_field(slot, like.N, out);
    slot = a;
    fill_out(a, like.N, out);
    // The last column: the block and what follows it, as a zero-filled array has them.
    for (std::size_t k = n * n; k < n * (n + 1); ++k) out.set(k, 0.0, 0.0);
    return nullptr;
}

void write_params(const FieldOut& out, const Params& p) {
    const std::size_t b = static_cast<std::size_t>(out.N) * out.N;
    out.real(b) = p.size;
    out.real(b + 1) = p.lambda;
    out.real(b + 2) = static_cast<double>(out.N);
    out.real(b + 3) = p.curvature;
    out.real(b + 4) = p.fft_state;
}

Message create_real(mxArray*& slot, int rows, int cols, double*& data) {
    if (rows < 0 || cols < 0) return kNoMemoryMsg;
    mxArray* a =
        new_host_matrix(static_cast<std::size_t>(rows), static_cast<std::size_t>(cols), mxREAL);
    if (a == nullptr) return kNoMemoryMsg;
    slot = a;
    data = host::storage().real_data(a);
    return nullptr;
}

}  // namespace rv
