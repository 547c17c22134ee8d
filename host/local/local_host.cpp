// The local host: array library, print capture and the error call as a C++ exception.
#include "host/local/local_host.hpp"

#include <atomic>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <type_traits>

#include "host/mex/dispatch.hpp"

namespace {

std::string printed;  // mexPrintf output since the current call began
long live = 0;
bool interleaved_mode = false;  // complex arrays made from now on keep their parts interleaved
std::size_t array_limit = 0;    // largest element count mxCreateDoubleMatrix gives; 0: no limit
long array_fail_at = 0;         // countdown to the mxCreateDoubleMatrix that fails; 0: off
long arrays_requested_count = 0;
rv::host::ArrayFailure array_failure = rv::host::ArrayFailure::kRaise;

// Atomic: a kernel may poll from the threads it splits its work over.
std::atomic<long> interrupt_at{0};  // countdown to the poll from which it is pending; 0: none
std::atomic<bool> interrupt_raised{false};
std::atomic<long> polls{0};

// What the interrupted call hands back to the host, caught by call().
struct Interrupt {};

std::size_t elem_size(mxClassID c) {
    switch (c) {
        case mxDOUBLE_CLASS:
        case mxINT64_CLASS:
        case mxUINT64_CLASS:
            return 8;
        case mxSINGLE_CLASS:
        case mxINT32_CLASS:
        case mxUINT32_CLASS:
            return 4;
        case mxINT16_CLASS:
        case mxUINT16_CLASS:
        case mxCHAR_CLASS:
            return 2;
        case mxCELL_CLASS:
        case mxSTRUCT_CLASS:
        case mxFUNCTION_CLASS:
        case mxOBJECT_CLASS:
        case mxUNKNOWN_CLASS:
            return 0;  // nothing a command could read as numbers
        default:
            return 1;
    }
}

bool numeric_class(mxClassID c) { return c >= mxDOUBLE_CLASS && c <= mxUINT64_CLASS; }

// A value mxGetScalar can give: numbers, characters and logicals.
bool scalar_class(mxClassID c) {
    return numeric_class(c) || c == mxCHAR_CLASS || c == mxLOGICAL_CLASS;
}

mxArray* new_array(mxClassID cls, std::size_t m, std::size_t n, std::size_t stored, bool complex) {
    auto* a = new mxArray_tag;
    a->cls = cls;
    a->m = m;
    a->n = n;
    a->dims = {m, n};
    a->complex = complex;
    a->interleaved = complex && interleaved_mode;
    a->re.assign(stored * elem_size(cls) * (a->interleaved ? 2 : 1), 0);
    if (complex && !a->interleaved) a->im.assign(stored * elem_size(cls), 0);
    ++live;
    return a;
}

double element_as_double(const mxArray* a, const std::vector<unsigned char>& data, std::size_t k) {
    const unsigned char* p = data.data() + k * elem_size(a->cls);
    switch (a->cls) {
        case mxDOUBLE_CLASS: {
            double v;
            std::memcpy(&v, p, 8);
            return v;
        }
        case mxINT32_CLASS: {
            std::int32_t v;
            std::memcpy(&v, p, 4);
            return v;
        }
        case mxSINGLE_CLASS: {
            float v;
            std::memcpy(&v, p, 4);
            return v;
        }
        case mxUINT8_CLASS:
        case mxLOGICAL_CLASS:
            return *p;
        case mxCHAR_CLASS: {
            std::uint16_t v;
            std::memcpy(&v, p, 2);
            return v;
        }
        default:
            return *p;
    }
}

}  // namespace

// ---- the MEX C API ---------------------------------------------------------------------------
extern "C" {

int mxIsNumeric(const mxArray* a) { return numeric_class(a->cls); }
int mxIsComplex(const mxArray* a) { return a->complex; }
int mxIsSparse(const mxArray* a) { return a->sparse; }
int mxIsDouble(const mxArray* a) { return a->cls == mxDOUBLE_CLASS; }
int mxIsChar(const mxArray* a) { return a->cls == mxCHAR_CLASS; }
int mxIsLogical(const mxArray* a) { return a->cls == mxLOGICAL_CLASS; }
mxClassID mxGetClassID(const mxArray* a) { return a->cls; }
size_t mxGetM(const mxArray* a) { return a->m; }
size_t mxGetN(const mxArray* a) { return a->n; }
mwSize mxGetNumberOfDimensions(const mxArray* a) { return a->dims.size(); }
const mwSize* mxGetDimensions(const mxArray* a) { return a->dims.data(); }
size_t mxGetNumberOfElements(const mxArray* a) { return a->m * a->n; }

// As in the real hosts, the data pointer is returned whatever the class: a command that reads
// an int32 array as doubles reads past its data, which the sanitizers report.
double* mxGetPr(const mxArray* a) {
    return a->re.empty() ? nullptr
                         : reinterpret_cast<double*>(const_cast<unsigned char*>(a->re.data()));
}
double* mxGetPi(const mxArray* a) {
    if (a->interleaved) throw rv::host::HostError("mxGetPi: the array is interleaved");
    return (!a->complex || a->im.empty())
               ? nullptr
               : reinterpret_cast<double*>(const_cast<unsigned char*>(a->im.data()));
}

// As Octave's: an empty array, a cell, a struct or a function handle has no scalar value, and
// the host raises its own error; a sparse array gives its first stored value (0 with none).
double mxGetScalar(const mxArray* a) {
    if (mxGetNumberOfElements(a) == 0 || !scalar_class(a->cls))
        throw rv::host::HostError("invalid conversion to a real scalar");
    if (a->re.empty()) return 0.0;
    return element_as_double(a, a->re, 0);
}

mxArray* mxCreateDoubleMatrix(mwSize m, mwSize n, mxComplexity c) {
    ++arrays_requested_count;
    std::size_t count = 0;
    if (!rv::checked_mul(m, n, count)) return nullptr;
    if (array_limit != 0 && count > array_limit) return nullptr;  // as a host out of memory
    if (array_fail_at != 0 && --array_fail_at == 0) {
        if (array_failure == rv::host::ArrayFailure::kRaise)
            throw rv::host::HostError("out of memory or dimension too large");
        return nullptr;
    }
    return new_array(mxDOUBLE_CLASS, m, n, count, c == mxCOMPLEX);
}

void mxDestroyArray(mxArray* a) {
    if (a == nullptr) return;
    --live;
    delete a;
}

void* mxCalloc(size_t n, size_t size) { return rv::work_calloc(n, size); }
void mxFree(void* p) { rv::work_free(p); }

int mexPrintf(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    va_list copy;
    va_copy(copy, ap);
    const int len = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    if (len > 0) {
        std::string buf(static_cast<std::size_t>(len) + 1, '\0');
        std::vsnprintf(buf.data(), buf.size(), fmt, ap);
        buf.resize(static_cast<std::size_t>(len));
        printed += buf;
    }
    va_end(ap);
    return len;
}

void mexErrMsgTxt(const char* msg) { throw rv::host::MexError(msg); }

}  // extern "C"

// ---- the host's interrupt --------------------------------------------------------------------
namespace rv::host {

bool host_interrupt_pending() {
    ++polls;
    long k = interrupt_at.load();
    while (k != 0 && !interrupt_at.compare_exchange_weak(k, k - 1)) {
    }
    if (k == 1) interrupt_raised = true;
    return interrupt_raised;
}

void hand_back_interrupt() {
    if (!interrupt_raised) return;
    interrupt_raised = false;  // the host has acted on it
    throw Interrupt{};
}

namespace {
// Kernels called directly by tests, outside call(), see the same hook.
[[maybe_unused]] const bool hook_installed = (set_interrupt_check(&host_interrupt_pending), true);
}  // namespace

}  // namespace rv::host

// ---- the test-facing API ---------------------------------------------------------------------
namespace rv::host {

namespace {

// Conversion as the hosts do it for integer classes: rounded, saturated, NaN to 0.
template <class T>
T convert(double v) {
    if constexpr (std::is_floating_point_v<T>) {
        return static_cast<T>(v);
    } else {
        if (std::isnan(v)) return 0;
        const double r = std::round(v);
        if (r <= static_cast<double>(std::numeric_limits<T>::min()))
            return std::numeric_limits<T>::min();
        if (r >= static_cast<double>(std::numeric_limits<T>::max()))
            return std::numeric_limits<T>::max();
        return static_cast<T>(r);
    }
}

template <class T>
void store(std::vector<unsigned char>& data, const std::vector<double>& values) {
    for (std::size_t k = 0; k < values.size() && (k + 1) * sizeof(T) <= data.size(); ++k) {
        const T v = convert<T>(values[k]);
        std::memcpy(data.data() + k * sizeof(T), &v, sizeof(T));
    }
}

ArrayPtr typed(mxClassID cls, std::size_t m, std::size_t n, const std::vector<double>& values) {
    ArrayPtr a(new_array(cls, m, n, m * n, false));
    if (cls == mxINT32_CLASS) store<std::int32_t>(a->re, values);
    if (cls == mxUINT8_CLASS) store<std::uint8_t>(a->re, values);
    if (cls == mxSINGLE_CLASS) store<float>(a->re, values);
    if (cls == mxLOGICAL_CLASS) {
        std::vector<double> truth(values.size());
        for (std::size_t k = 0; k < values.size(); ++k) truth[k] = values[k] != 0 ? 1 : 0;
        store<std::uint8_t>(a->re, truth);
    }
    return a;
}

}  // namespace

ArrayPtr scalar(double v) { return real_matrix(1, 1, {v}); }

ArrayPtr real_matrix(std::size_t m, std::size_t n, const std::vector<double>& values) {
    ArrayPtr a(new_array(mxDOUBLE_CLASS, m, n, m * n, false));
    store<double>(a->re, values);
    return a;
}

namespace {

// Column-major values into a double array of either storage.
void store_parts(mxArray* a, const std::vector<double>& re, const std::vector<double>& im) {
    if (!a->interleaved) {
        store<double>(a->re, re);
        store<double>(a->im, im);
        return;
    }
    double* p = mxGetPr(a);
    const std::size_t count = a->re.size() / 16;
    for (std::size_t k = 0; k < count; ++k) {
        if (k < re.size()) p[2 * k] = re[k];
        if (k < im.size()) p[2 * k + 1] = im[k];
    }
}

}  // namespace

ArrayPtr complex_matrix(std::size_t m, std::size_t n, const std::vector<double>& re,
                        const std::vector<double>& im) {
    ArrayPtr a(new_array(mxDOUBLE_CLASS, m, n, m * n, true));
    store_parts(a.get(), re, im);
    return a;
}

ArrayPtr int32_matrix(std::size_t m, std::size_t n, const std::vector<double>& values) {
    return typed(mxINT32_CLASS, m, n, values);
}

ArrayPtr uint8_matrix(std::size_t m, std::size_t n, const std::vector<double>& values) {
    return typed(mxUINT8_CLASS, m, n, values);
}

ArrayPtr sparse_matrix(std::size_t m, std::size_t n, const std::vector<double>& nonzeros,
                       bool complex) {
    ArrayPtr a(new_array(mxDOUBLE_CLASS, m, n, nonzeros.size(), complex));
    a->sparse = true;
    store<double>(a->re, nonzeros);
    return a;
}

ArrayPtr char_array(const std::string& text) {
    ArrayPtr a(new_array(mxCHAR_CLASS, 1, text.size(), text.size(), false));
    for (std::size_t k = 0; k < text.size(); ++k) {
        const std::uint16_t c = static_cast<unsigned char>(text[k]);
        std::memcpy(a->re.data() + 2 * k, &c, 2);
    }
    return a;
}

ArrayPtr shape_only(std::size_t m, std::size_t n, std::size_t stored, bool complex) {
    return ArrayPtr(new_array(mxDOUBLE_CLASS, m, n, stored, complex));
}

ArrayPtr class_array(mxClassID cls, std::size_t m, std::size_t n,
                     const std::vector<double>& values) {
    return typed(cls, m, n, values);
}

namespace {

// Dimensions as the hosts keep them: at least two, trailing singletons beyond two dropped; the
// column count is the product of all but the first.
void set_dims(mxArray* a, std::vector<std::size_t> dims) {
    while (dims.size() < 2) dims.push_back(1);
    while (dims.size() > 2 && dims.back() == 1) dims.pop_back();
    a->dims.assign(dims.begin(), dims.end());
    a->m = dims[0];
    a->n = 1;
    for (std::size_t k = 1; k < dims.size(); ++k) a->n *= dims[k];
}

std::size_t product(const std::vector<std::size_t>& dims) {
    std::size_t p = 1;
    for (std::size_t d : dims) p *= d;
    return p;
}

}  // namespace

ArrayPtr nd_array(const std::vector<std::size_t>& dims, const std::vector<double>& re,
                  const std::vector<double>& im, bool complex) {
    const std::size_t count = product(dims);
    ArrayPtr a(new_array(mxDOUBLE_CLASS, count, 1, count, complex || !im.empty()));
    set_dims(a.get(), dims);
    store_parts(a.get(), re, im);
    return a;
}

ArrayPtr reshaped(const mxArray* a, const std::vector<std::size_t>& dims) {
    if (product(dims) != mxGetNumberOfElements(a))
        throw std::invalid_argument("reshaped: the element count must stay the same");
    ArrayPtr b(new mxArray_tag(*a));
    ++live;
    set_dims(b.get(), dims);
    return b;
}

namespace {

void fill_field(mxArray* a, const FieldSpec& s, const std::vector<double>& re,
                const std::vector<double>& im) {
    const std::size_t NN = static_cast<std::size_t>(s.N) * s.N;
    const std::size_t step = a->interleaved ? 2 : 1;
    auto* pr = mxGetPr(a);
    auto* pi = a->interleaved ? pr + 1 : mxGetPi(a);
    for (std::size_t k = 0; k < NN; ++k) {
        pr[k * step] = k < re.size() ? re[k] : 1.0;
        if (pi) pi[k * step] = k < im.size() ? im[k] : 0.0;
    }
    // For N < 5 the block does not fit the last column: only the elements that exist are set.
    const double block[] = {s.size, s.lambda, static_cast<double>(s.N), s.curvature, s.fft_state};
    const std::size_t total = NN + static_cast<std::size_t>(s.N);
    for (std::size_t k = 0; k < 5 && NN + k < total; ++k) pr[(NN + k) * step] = block[k];
}

}  // namespace

ArrayPtr make_field(const FieldSpec& spec, const std::vector<double>& re,
                    const std::vector<double>& im) {
    ArrayPtr a = complex_matrix(spec.N, spec.N + 1);
    fill_field(a.get(), spec, re, im);
    return a;
}

ArrayPtr make_real_field(const FieldSpec& spec, const std::vector<double>& re) {
    ArrayPtr a = real_matrix(spec.N, spec.N + 1);
    fill_field(a.get(), spec, re, {});
    return a;
}

namespace {

// Part `part` (0 real, 1 imaginary) of every element, whatever the storage.
std::vector<double> part(const mxArray* a, int part) {
    if (a == nullptr || a->cls != mxDOUBLE_CLASS) return {};
    const std::size_t step = a->interleaved ? 2 : 1;
    const std::size_t count = a->re.size() / (8 * step);
    const double* p = a->interleaved ? mxGetPr(a) + part : part == 0 ? mxGetPr(a) : mxGetPi(a);
    if (p == nullptr) return part == 0 ? std::vector<double>{} : std::vector<double>(count, 0.0);
    std::vector<double> v(count);
    for (std::size_t k = 0; k < count; ++k) v[k] = p[k * step];
    return v;
}

}  // namespace

std::vector<double> real_part(const mxArray* a) { return part(a, 0); }

std::vector<double> imag_part(const mxArray* a) { return part(a, 1); }

FieldSpec field_params(const mxArray* field) {
    FieldSpec s;
    const std::vector<double> pr = real_part(field);
    const std::size_t N = field->m;
    const std::size_t b = N * N;
    s.size = pr[b];
    s.lambda = pr[b + 1];
    s.N = static_cast<int>(pr[b + 2]);
    s.curvature = pr[b + 3];
    s.fft_state = pr[b + 4];
    return s;
}

namespace {

// ---- the interleaved storage, as an interleaved plug-in sees Octave's ----
DoubleData interleaved_data(const mxArray* a) {
    DoubleData d;
    d.re = mxGetPr(a);
    if (a->interleaved) {
        d.im = d.re ? d.re + 1 : nullptr;
        d.step = 2;
    }
    return d;
}
mxArray* interleaved_complex(std::size_t rows, std::size_t cols) {
    return mxCreateDoubleMatrix(rows, cols, mxCOMPLEX);
}
// The input's values, as a host that makes the output by copying the input gives them.
mxArray* interleaved_like(const mxArray* like) {
    mxArray* a = mxCreateDoubleMatrix(like->m, like->n, mxCOMPLEX);
    if (a == nullptr) return nullptr;
    store_parts(a, real_part(like), imag_part(like));
    return a;
}
mxArray* interleaved_real(std::size_t rows, std::size_t cols) {
    return mxCreateDoubleMatrix(rows, cols, mxREAL);
}
double* interleaved_re(mxArray* a) { return mxGetPr(a); }
double* interleaved_im(mxArray* a) {
    double* p = mxGetPr(a);
    return a->interleaved && p ? p + 1 : nullptr;
}

constexpr ArrayStorage kLocalInterleaved{interleaved_data,
                                         interleaved_complex,
                                         interleaved_like,
                                         interleaved_real,
                                         interleaved_re,
                                         interleaved_im,
                                         2};

}  // namespace

void set_interleaved_storage(bool on) {
    interleaved_mode = on;
    use_storage(on ? &kLocalInterleaved : nullptr);
}

CallResult call(CommandFn fn, int nlhs, const std::vector<const mxArray*>& inputs) {
    CallResult r;
    printed.clear();
    // Hosts always offer at least one output slot, even when no output is requested.
    std::vector<mxArray*> plhs(static_cast<std::size_t>(nlhs < 1 ? 1 : nlhs), nullptr);
    std::vector<const mxArray*> prhs(inputs);
    auto discard = [&plhs] {
        for (mxArray*& a : plhs) {
            mxDestroyArray(a);
            a = nullptr;
        }
    };
    try {
        dispatch(fn, nlhs, plhs.data(), static_cast<int>(prhs.size()), prhs.data());
    } catch (const MexError& e) {
        r.raised = true;
        r.error = e.what();
        discard();
    } catch (const Interrupt&) {
        r.interrupted = true;
        discard();
    }
    for (mxArray* a : plhs) r.out.emplace_back(a);  // slot k stays at index k, empty if unset
    r.printed = printed;
    return r;
}

long live_arrays() { return live; }

void set_array_limit(std::size_t max_elements) { array_limit = max_elements; }

void fail_array_at(long k, ArrayFailure how) {
    array_fail_at = k < 0 ? 0 : k;
    array_failure = how;
}

void interrupt_at_poll(long k) {
    interrupt_at = k < 0 ? 0 : k;
    interrupt_raised = false;
}

long interrupt_polls() { return polls; }

long arrays_requested() { return arrays_requested_count; }

bool array_failure_armed() { return array_fail_at != 0; }

}  // namespace rv::host

// ---- warnings ----------------------------------------------------------------------------------
namespace {

std::vector<rv::host::HostWarning> warnings;
bool warnings_raise = false;

}  // namespace

extern "C" void mexWarnMsgIdAndTxt(const char* id, const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    char buf[1024];
    std::vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    if (warnings_raise) throw rv::host::MexError(buf);
    warnings.push_back({id ? id : "", buf});
}

namespace rv::host {

std::vector<HostWarning> take_warnings() {
    std::vector<HostWarning> out;
    out.swap(warnings);
    return out;
}

void set_warnings_raise(bool raise) { warnings_raise = raise; }

}  // namespace rv::host
