// libFuzzer harness: calls any of the 42 commands through the local host with an argument list
// decoded from the fuzzer's bytes. Built with AddressSanitizer and UndefinedBehaviorSanitizer;
// a crash, an out-of-bounds access, a leak or a broken host contract is a finding.
//
// Input layout (every byte optional; missing bytes read as 0):
//   [command] [nlhs] [nrhs] then per input: [kind] [kind-specific bytes ...]
//   then the host's conditions for the call: [conditions] [k ...] (see Conditions)
//
// Bounds per call: grids up to 24 x 24, host arrays up to 2^16 elements, work memory up to
// 64 MB, and the scalars a command reads as counts or orders clamped to +-64 (see kCaps), so
// every call ends within milliseconds and the fuzzer explores instead of allocating.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "tests/support/command_table.hpp"

namespace {

using rv::host::ArrayPtr;

constexpr int kMaxGrid = 24;
constexpr std::size_t kMaxArray = 1u << 16;
constexpr std::size_t kMaxWorkBytes = 64u << 20;
constexpr double kMaxCount = 64;

// Scalars that a command reads as a count, an order or a grid dimension: clamped so a call stays
// cheap. Argument positions are 0-based.
struct Cap {
    const char* command;
    int arg;
};
constexpr Cap kCaps[] = {
    {"RVBegin", 2},        {"RVForward", 2},      {"RVInterpol", 1},
    {"RVSteps", 1},        {"RVZernike", 0},      {"RVZernike", 1},
    {"RVGaussHermite", 0}, {"RVGaussHermite", 1}, {"RVFocalPlane", 2},
};

class Reader {
  public:
    Reader(const std::uint8_t* d, std::size_t n) : d_(d), n_(n) {}
    std::uint8_t byte() { return pos_ < n_ ? d_[pos_++] : 0; }
    double raw_double() {
        std::uint64_t bits = 0;
        for (int k = 0; k < 8; ++k) bits = (bits << 8) | byte();
        double v;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }
    // A value worth trying: special values, physical magnitudes, or raw bits.
    double value() {
        static const double table[] = {0.0,
                                       -0.0,
                                       1.0,
                                       -1.0,
                                       0.5,
                                       2.0,
                                       3.0,
                                       -2.5,
                                       8.0,
                                       16.0,
                                       1e-3,
                                       4e-3,
                                       633e-9,
                                       1e-6,
                                       0.1,
                                       1.5,
                                       6.283185308,
                                       std::numeric_limits<double>::quiet_NaN(),
                                       std::numeric_limits<double>::infinity(),
                                       -std::numeric_limits<double>::infinity(),
                                       std::numeric_limits<double>::max(),
                                       -std::numeric_limits<double>::max(),
                                       std::numeric_limits<double>::min(),
                                       std::numeric_limits<double>::denorm_min(),
                                       1e300,
                                       -1e300,
                                       1e-300,
                                       2147483647.0,
                                       -2147483648.0,
                                       4294967296.0,
                                       9.5,
                                       7.0};
        constexpr unsigned n = sizeof(table) / sizeof(table[0]);
        const std::uint8_t b = byte();
        if (b < 3 * n) return table[b % n];
        if (b < 250) return (static_cast<int>(b) - 160) * 0.37;
        return raw_double();
    }
    bool empty() const { return pos_ >= n_; }

  private:
    const std::uint8_t* d_;
    std::size_t n_;
    std::size_t pos_ = 0;
};

int grid_size(Reader& r) {
    static const int sizes[] = {8, 16, 10, 5, 6, 7, 9, 12, 4, 1, 2, 0, 24, 3, 11, 14};
    return sizes[r.byte() % 16];
}

// Sample values: one repeated value, a value pattern, or a mix.
std::vector<double> values(Reader& r, std::size_t count) {
    std::vector<double> v(count);
    const std::uint8_t mode = r.byte() % 4;
    const double a = r.value(), b = r.value();
    for (std::size_t k = 0; k < count; ++k) {
        switch (mode) {
            case 0:
                v[k] = a;
                break;
            case 1:
                v[k] = (k % 3 == 0) ? a : b;
                break;
            case 2:
                v[k] = a * std::cos(0.37 * static_cast<double>(k)) + b;
                break;
            default:
                v[k] = (k % 7 == 3) ? b : a * static_cast<double>(k % 5);
                break;
        }
    }
    return v;
}

// A field, well formed or with a corrupted parameter block.
ArrayPtr field(Reader& r, bool real) {
    const int N = grid_size(r);
    rv::host::FieldSpec spec{N, 4e-3, 1e-6, 0, 0};
    const std::uint8_t corrupt = r.byte();
    if (corrupt & 1) spec.size = r.value();
    if (corrupt & 2) spec.lambda = r.value();
    if (corrupt & 4) spec.curvature = r.value();
    if (corrupt & 8) spec.fft_state = r.value();
    const std::size_t NN = static_cast<std::size_t>(N) * N;
    if (N < 3) {  // too small to hold a block: a plain array of that shape
        return real ? rv::host::real_matrix(N, N + 1) : rv::host::complex_matrix(N, N + 1);
    }
    auto re = values(r, NN);
    ArrayPtr a =
        real ? rv::host::make_real_field(spec, re) : rv::host::make_field(spec, re, values(r, NN));
    if (corrupt & 16) mxGetPr(a.get())[NN + 2] = r.value();  // the stored N itself
    return a;
}

ArrayPtr matrix(Reader& r, std::uint8_t kind) {
    std::size_t m = r.byte() % (kMaxGrid + 2), n = r.byte() % (kMaxGrid + 2);
    switch (kind) {
        case 3:
            return rv::host::real_matrix(m, n, values(r, m * n));
        case 4:
            return rv::host::complex_matrix(m, n, values(r, m * n), values(r, m * n));
        case 5:
            return rv::host::int32_matrix(m, n, values(r, m * n));
        case 6:
            return rv::host::uint8_matrix(m, n, values(r, m * n));
        case 7: {
            const std::size_t nz = r.byte() % 5;
            return rv::host::sparse_matrix(m, n, values(r, nz), r.byte() & 1);
        }
        case 8:
            return rv::host::char_array(std::string(m % 6, 'a'));
        case 9:
            return rv::host::real_matrix(0, n % 3);
        case 10: {  // an N x N profile or index array, real or complex
            const int N = grid_size(r);
            const std::size_t NN = static_cast<std::size_t>(N) * N;
            if (r.byte() & 1) return rv::host::complex_matrix(N, N, values(r, NN), values(r, NN));
            return rv::host::real_matrix(N, N, values(r, NN));
        }
        default: {  // a column vector, real or complex (layer indices and thicknesses)
            m %= 8;
            if (r.byte() & 1) return rv::host::complex_matrix(m, 1, values(r, m), values(r, m));
            return rv::host::real_matrix(m, 1, values(r, m));
        }
    }
}

// Arrays with no number a command could read: cells, structs, function handles, objects, and
// logical or single arrays (numbers of the wrong class), small or empty.
ArrayPtr no_value(Reader& r) {
    static const mxClassID classes[] = {mxCELL_CLASS,   mxSTRUCT_CLASS,  mxFUNCTION_CLASS,
                                        mxOBJECT_CLASS, mxLOGICAL_CLASS, mxSINGLE_CLASS};
    const mxClassID cls = classes[r.byte() % 6];
    const std::size_t m = r.byte() % 3, n = r.byte() % 3;
    return rv::host::class_array(cls, m, n, values(r, m * n));
}

ArrayPtr argument(Reader& r, int depth = 0);

// Any other argument with its columns split into more dimensions, m x a x (n / a): the hosts
// count its columns as n, so it has the row and column counts of the array it came from.
ArrayPtr nd(Reader& r, int depth) {
    const std::uint8_t split = r.byte();
    ArrayPtr a = argument(r, depth + 1);
    const std::size_t m = mxGetM(a.get()), n = mxGetN(a.get());
    std::size_t d = 1;
    for (std::size_t c = 2 + split % 4; c < n; ++c)
        if (n % c == 0) {
            d = c;
            break;
        }
    return rv::host::reshaped(a.get(), {m, d, n / d});
}

ArrayPtr argument(Reader& r, int depth) {
    const std::uint8_t kind = r.byte() % 14;
    switch (kind) {
        case 0:
            return rv::host::scalar(r.value());
        case 1:
            return field(r, false);
        case 2:
            return field(r, true);
        case 3:
            return rv::host::complex_matrix(1, 1, {r.value()}, {r.value()});
        case 12:
            return depth == 0 ? nd(r, depth) : field(r, false);
        case 13:
            return no_value(r);
        default:
            return matrix(r, kind);
    }
}

// How the host behaves during the call, from the bits of one byte:
//   bits 0-1  host array k fails inside mxCreateDoubleMatrix: 1 raised, 2 returned null
//   bits 2-3  the machine's memory as the allocation layer sees it: 1 nothing left, 2 and 3
//             little left above a lowered threshold (the check on a small scale)
//   bit 4     a user's interrupt from poll k on
// each with its own k byte (1 .. 4 for arrays, 1 .. 8 for polls) in that order.
struct Conditions {
    bool array_failure = false;
    bool interrupt = false;

    explicit Conditions(Reader& r) {
        const std::uint8_t bits = r.byte();
        if (bits & 3) {
            array_failure = true;
            rv::host::fail_array_at(1 + r.byte() % 4, (bits & 3) == 1
                                                          ? rv::host::ArrayFailure::kRaise
                                                          : rv::host::ArrayFailure::kNull);
        }
        switch ((bits >> 2) & 3) {
            case 1:
                rv::simulate_machine_memory(0, 0);
                break;
            case 2:
                rv::simulate_machine_memory(4u << 10, 64u << 10);
                break;
            case 3:
                rv::simulate_machine_memory(64u << 10, 1u << 20);
                break;
            default:
                break;
        }
        if (bits & 16) {
            interrupt = true;
            rv::host::interrupt_at_poll(1 + r.byte() % 8);
        }
    }
    ~Conditions() {
        rv::host::fail_array_at(0);
        rv::use_machine_memory();
        rv::host::interrupt_at_poll(0);
    }
};

void clamp_counts(const char* name, std::vector<ArrayPtr>& args) {
    for (const Cap& c : kCaps) {
        if (std::strcmp(c.command, name) != 0 || c.arg >= static_cast<int>(args.size())) continue;
        mxArray* a = args[c.arg].get();
        if (!mxIsDouble(a) || mxIsSparse(a) || mxGetNumberOfElements(a) == 0) continue;
        double& v = mxGetPr(a)[0];
        if (std::isnan(v)) continue;
        if (v > kMaxCount) v = kMaxCount;
        if (v < -kMaxCount) v = -kMaxCount;
    }
}

[[noreturn]] void contract_broken(const char* what, const char* name) {
    std::fprintf(stderr, "host contract broken by %s: %s\n", name, what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    rv::host::set_array_limit(kMaxArray);
    rv::set_work_limit(kMaxWorkBytes);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto& commands = rv::testing::all_commands();
    Reader r(data, size);
    const auto& entry = commands[r.byte() % commands.size()];
    const int nlhs = r.byte() % 4;
    const int nrhs = r.byte() % 10;
    std::vector<ArrayPtr> args;
    for (int k = 0; k < nrhs; ++k) args.push_back(argument(r));
    clamp_counts(entry.name, args);
    const Conditions conditions(r);

    // The inputs must come back unchanged.
    std::vector<std::vector<double>> before;
    for (const auto& a : args) before.push_back(rv::host::real_part(a.get()));

    std::vector<const mxArray*> inputs;
    for (const auto& a : args) inputs.push_back(a.get());
    const long live = rv::host::live_arrays();
    {
        auto res = rv::host::call(entry.fn, nlhs, inputs);
        if (res.raised || res.interrupted) {
            if (res.raised && res.error.empty()) contract_broken("empty error message", entry.name);
            for (const auto& o : res.out)
                if (o) contract_broken("output left after an error", entry.name);
        } else if (nrhs != 0 && nlhs >= 1 && res[0] == nullptr) {
            contract_broken("success without a result", entry.name);
        }
        if (res.interrupted && !conditions.interrupt)
            contract_broken("an interrupt nobody raised", entry.name);
        if (res.error == rv::kInterrupted)
            contract_broken("interrupted without a pending interrupt", entry.name);
        if (conditions.array_failure && !rv::host::array_failure_armed() &&
            res.error == rv::kInternalErrorMsg)
            contract_broken("a host array failure taken for an internal error", entry.name);
    }
    if (rv::host::live_arrays() != live) contract_broken("host arrays leaked", entry.name);
    for (std::size_t k = 0; k < args.size(); ++k) {
        const auto after = rv::host::real_part(args[k].get());
        if (after.size() != before[k].size() ||
            (!after.empty() &&
             std::memcmp(after.data(), before[k].data(), after.size() * sizeof(double)) != 0))
            contract_broken("an input was changed", entry.name);
    }
    return 0;
}
