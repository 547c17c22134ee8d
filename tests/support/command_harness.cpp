/*
 * Checks that commands called through the local host keep one shared contract, with the expected
 * messages and argument positions taken from a CommandSpec. Banner texts are read once from a file
 * and compared with what the host captured. The check functions start from a valid call, spoil one
 * part of it and compare the error text, the printed text, the outputs and the count of live host
 * arrays. Parameterised tests at namespace scope run the frame and block checks by command name.
 * The last function repeats a call with a later allocation failing each round until the call gets
 * through.
 */
#include "tests/support/command_harness.hpp"

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

#include "numerics/fft.hpp"

namespace rv::testing {

// ---- banners
// -------------------------------------------------------------------------------------
namespace {

// `names` keeps the order of the file, which the map loses by sorting. When `problem` is set, both
// hold just the entries read before the bad line.
struct GoldenFile {
    std::vector<std::string> names;
    std::map<std::string, std::string> banners;
    std::string problem;  // why the file could not be read; empty when it was
};

// The file writes backslash, newline and tab as \\, \n and \t; nothing else is escaped.
bool unescape(const std::string& in, std::string& out) {
    // A refused input leaves `out` with the part decoded so far, so callers must look at the
    // result first.
    out.clear();
    for (std::size_t k = 0; k < in.size(); ++k) {
        if (in[k] != '\\') {
            out += in[k];
            continue;
        }
        // Steps onto the character after the backslash, so the pair is consumed together; a
        // backslash that ends the line has nothing to escape and is refused.
        if (++k == in.size()) return false;
        switch (in[k]) {
            case 'n':
                out += '\n';
                break;
            case 't':
                out += '\t';
                break;
            case '\\':
                out += '\\';
                break;
            default:
                return false;
        }
    }
    return true;
}

// Reports trouble through `problem` instead of failing a test itself, because the result is cached
// and each later user has to see the same reason.
GoldenFile read_golden() {
    GoldenFile g;
    const std::string path = std::string(RV_SOURCE_DIR) + "/tests/support/banners.txt";
    std::ifstream in(path);
    if (!in) {
        g.problem = "cannot open tests/support/banners.txt";
        return g;
    }
    std::string line;
    // Counts skipped blank and comment lines too, so the number in a message matches the line in
    // the file.
    for (int no = 1; std::getline(in, line); ++no) {
        if (line.empty() || line[0] == '#') continue;
        const auto tab = line.find('\t');
        std::string banner;
        // The npos test must come first: npos + 1 wraps to 0, and the whole line would be decoded
        // as a banner. A tab at position 0 means an empty name. A line that ends at its tab is
        // accepted and gives an empty banner.
        if (tab == std::string::npos || tab == 0 || !unescape(line.substr(tab + 1), banner)) {
            g.problem = "banners.txt line " + std::to_string(no) + " is malformed";
            return g;
        }
        const std::string name = line.substr(0, tab);
        // emplace leaves an existing entry alone and reports false, so a repeated name is caught
        // instead of replacing the first banner.
        if (!g.banners.emplace(name, banner).second) {
            g.problem = "banners.txt holds " + name + " twice";
            return g;
        }
        g.names.push_back(name);
    }
    return g;
}

// The static is filled on the first call and lives until the program ends, which lets
// golden_banner hand out references into it.
const GoldenFile& golden() {
    static const GoldenFile g = read_golden();
    return g;
}

}  // namespace

// Failures here are recorded without stopping the test: the caller goes on with the placeholder
// text. Both possible results are references to static storage, so they stay valid.
const std::string& golden_banner(const std::string& name) {
    static const std::string none = "(no golden banner)";
    const GoldenFile& g = golden();
    if (!g.problem.empty()) {
        ADD_FAILURE() << g.problem;
        return none;
    }
    const auto it = g.banners.find(name);
    if (it == g.banners.end()) {
        ADD_FAILURE() << "no banner for " << name << " in tests/support/banners.txt";
        return none;
    }
    return it->second;
}

std::vector<std::string> golden_banner_names() {
    EXPECT_EQ(golden().problem, "");
    return golden().names;
}

// ---- the frame ----------------------------------------------------------------------------------
namespace {

using host::ArrayPtr;

// Every kind of argument that is no real scalar.
std::vector<ArrayPtr> non_scalars(bool complex_ok) {
    // The position in this list is the "kind" number in failure messages. It shifts with
    // `complex_ok`: the 1 x 2 matrix is kind 2 when the complex entries are present and kind 0
    // when they are left out.
    std::vector<ArrayPtr> v;
    if (!complex_ok) {
        v.push_back(host::complex_matrix(1, 1, {1}, {1}));
        v.push_back(host::complex_matrix(1, 1, {1}, {0}));  // complex even with a zero part
    }
    v.push_back(host::real_matrix(1, 2, {1, 1}));
    v.push_back(host::real_matrix(0, 0));
    v.push_back(host::sparse_matrix(1, 1, {1}));
    v.push_back(host::int32_matrix(1, 1, {1}));
    v.push_back(host::uint8_matrix(1, 1, {1}));
    v.push_back(host::char_array("1"));
    return v;
}

// Every kind of argument that is no field of the 8 x 8 grid of the valid call.
std::vector<ArrayPtr> non_fields() {
    std::vector<ArrayPtr> v;
    v.push_back(host::char_array("not a field"));
    // Has the 8 x 9 shape of a valid field and an 8 at element 66, where N is stored, so the class
    // alone is wrong.
    v.push_back(host::int32_matrix(8, 9, std::vector<double>(72, 8.0)));
    v.push_back(host::sparse_matrix(8, 9, {1, 1, 8}, true));
    // 8 x 8 has no element 66 to hold N: the check must not look there.
    v.push_back(host::complex_matrix(8, 8, std::vector<double>(64, 8.0)));
    {
        auto a = host::complex_matrix(10, 11);  // rows differ from the stored N
        // Element 102 is 10 * 10 + 2, the place of N for a ten-row field; it says 8 while the
        // array has 10 rows.
        mxGetPr(a.get())[102] = 8;
        v.push_back(std::move(a));
    }
    // After 4 * 4 = 16 samples a last column of 4 elements remains, one short of the five values
    // the block stores.
    v.push_back(host::complex_matrix(4, 5));  // too small for the block
    v.push_back(host::complex_matrix(1, 1, {8}, {0}));
    v.push_back(host::real_matrix(8, 8, std::vector<double>(64, 8.0)));
    v.push_back(host::real_matrix(3, 3));
    return v;
}

// Has to stay 8: the arrays built by non_fields and the 8 x 9 and 8 x 8 arrays in the checks below
// are written out for that grid.
constexpr int kFrameN = 8;

}  // namespace

bool no_outputs(const host::CallResult& r) {
    for (const auto& o : r.out)
        if (o) return false;
    return true;
}

// Goes through the call with no inputs, wrong input counts, wrong output counts and finally the
// valid call, which must print nothing.
void expect_counts_and_banner(const CommandSpec& c) {
    SCOPED_TRACE(c.name);
    const std::string& banner = golden_banner(c.name);
    // Taken before any array is made here. The inner block below ends the life of the arguments
    // and results, so the count at the end must be back at this value.
    const long live = host::live_arrays();
    for (int nlhs : {c.outputs, 0}) {
        auto r = host::call(c.fn, nlhs, {});
        EXPECT_FALSE(r.raised) << r.error;
        EXPECT_EQ(r.printed, banner) << "nlhs " << nlhs;
        EXPECT_TRUE(no_outputs(r));
    }
    {
        const ValidCall v = c.make(kFrameN);
        const auto args = v.inputs();
        const std::size_t n = args.size();
        const auto extra = host::scalar(1);
        const auto text = host::char_array("F");
        // One to n - 1 inputs (none is the banner-only call), and one or two too many; the
        // valid arguments first, then the same counts of arguments that are all wrong: the count
        // is the first thing looked at.
        for (std::size_t count = 1; count <= n + 2; ++count) {
            // With n = 3 the loop tries 1, 2, 4 and 5 inputs.
            if (count == n) continue;
            // std::min keeps the copy inside `args` when count exceeds n; the loop below then pads
            // with the extra scalar.
            std::vector<const mxArray*> valid(args.begin(), args.begin() + std::min(count, n));
            while (valid.size() < count) valid.push_back(extra.get());
            const std::vector<const mxArray*> wrong(count, text.get());
            for (const auto& in : {valid, wrong}) {
                for (int nlhs : {c.outputs, 0}) {  // the input count comes first
                    auto r = host::call(c.fn, nlhs, in);
                    EXPECT_EQ(r.error, c.input_msg) << count << " inputs, nlhs " << nlhs;
                    EXPECT_EQ(r.printed, banner);
                    EXPECT_TRUE(no_outputs(r));
                }
            }
        }
        // For two outputs this tries 0, 1 and 3. The inputs are valid here, so the output count is
        // what must be refused.
        for (int nlhs : {0, c.outputs - 1, c.outputs + 1}) {
            if (nlhs == c.outputs) continue;
            auto r = host::call(c.fn, nlhs, args);
            EXPECT_EQ(r.error, c.output_msg) << "nlhs " << nlhs;
            EXPECT_EQ(r.printed, banner);
            EXPECT_TRUE(no_outputs(r));
        }
        auto ok = host::call(c.fn, c.outputs, args);
        EXPECT_FALSE(ok.raised) << ok.error;
        EXPECT_EQ(ok.printed, "");
        for (int k = 0; k < c.outputs; ++k) EXPECT_NE(ok[k], nullptr) << "output " << k;
    }
    EXPECT_EQ(host::live_arrays(), live);
}

// Relies on `c.scalars` being listed in the order the command checks them, since the pairwise part
// expects the earlier entry's message.
void expect_scalar_checks(const CommandSpec& c) {
    SCOPED_TRACE(c.name);
    const auto text = host::char_array("F");
    const auto ints = host::int32_matrix(8, 9, std::vector<double>(72, 8.0));
    const auto pair = host::real_matrix(1, 2, {1, 1});  // no scalar anywhere
    const ValidCall v = c.make(kFrameN);
    for (std::size_t s = 0; s < c.scalars.size(); ++s) {
        const CheckedArg& arg = c.scalars[s];
        const auto bad = non_scalars(arg.complex_ok);
        // Counted after `bad` exists, because those arrays are still alive when the count is
        // compared.
        const long live = host::live_arrays();
        for (std::size_t b = 0; b < bad.size(); ++b) {
            // A fresh argument list per kind, so the fields replaced further down do not carry
            // over into the next round.
            auto args = v.inputs();
            args[arg.pos] = bad[b].get();
            auto r = host::call(c.fn, c.outputs, args);
            EXPECT_EQ(r.error, arg.msg) << "argument " << arg.pos << ", kind " << b;
            EXPECT_EQ(r.printed, "");
            EXPECT_TRUE(no_outputs(r));
            // ... before any field is looked at
            for (const mxArray* no_field : {text.get(), ints.get()}) {
                // Spoils every field at once, first with text and then with integers of a field's
                // shape; the scalar's message must still win.
                for (const auto& f : c.fields) args[f.pos] = no_field;
                EXPECT_EQ(host::call(c.fn, c.outputs, args).error, arg.msg)
                    << "argument " << arg.pos << ", kind " << b << ", no field";
            }
            // ... and after the scalars in front of it
            for (std::size_t t = 0; t < s; ++t) {
                auto both = v.inputs();
                // The 1 x 2 matrix is no scalar even where complex values are accepted, so it
                // suits whichever earlier position t names.
                both[c.scalars[t].pos] = pair.get();
                both[arg.pos] = bad[b].get();
                EXPECT_EQ(host::call(c.fn, c.outputs, both).error, c.scalars[t].msg)
                    << "arguments " << c.scalars[t].pos << " and " << arg.pos << ", kind " << b;
            }
        }
        EXPECT_EQ(host::live_arrays(), live);
    }
}

// Relies on `c.fields` being in checking order, as the scalar check does for its list. Each bad
// array replaces one field while the other arguments stay valid.
void expect_field_checks(const CommandSpec& c) {
    SCOPED_TRACE(c.name);
    const ValidCall v = c.make(kFrameN);
    const auto bad = non_fields();
    const auto text = host::char_array("F");
    const auto square = host::complex_matrix(8, 8, std::vector<double>(64, 8.0));
    const long live = host::live_arrays();
    for (std::size_t f = 0; f < c.fields.size(); ++f) {
        const CheckedArg& arg = c.fields[f];
        for (std::size_t b = 0; b < bad.size(); ++b) {
            auto args = v.inputs();
            args[arg.pos] = bad[b].get();
            auto r = host::call(c.fn, c.outputs, args);
            EXPECT_EQ(r.error, arg.msg) << "argument " << arg.pos << ", kind " << b;
            EXPECT_EQ(r.printed, "");
            EXPECT_TRUE(no_outputs(r));
        }
        // Every field's type is looked at before any field's shape.
        for (std::size_t g = 0; g < f; ++g) {
            auto args = v.inputs();
            // With g = 0 and f = 1, field 0 has a usable class but a wrong shape and field 1 is
            // text: field 1's message shows that its class was checked before field 0's shape.
            // With both square, the message of field 0 must come, so shapes are checked in list
            // order.
            args[c.fields[g].pos] = square.get();
            args[arg.pos] = text.get();
            EXPECT_EQ(host::call(c.fn, c.outputs, args).error, arg.msg) << "field " << f;
            args[arg.pos] = square.get();
            EXPECT_EQ(host::call(c.fn, c.outputs, args).error, c.fields[g].msg) << "field " << g;
        }
    }
    EXPECT_EQ(host::live_arrays(), live);
}

// GoogleTest builds the test name from this, so the names must be unique and hold only letters,
// digits and underscores.
std::string command_name(const ::testing::TestParamInfo<const char*>& info) { return info.param; }

TEST_P(CommandFrame, CountsAndBanner) { expect_counts_and_banner(command(GetParam())); }
TEST_P(CommandFrame, ScalarsBeforeFields) { expect_scalar_checks(command(GetParam())); }
TEST_P(CommandFrame, FieldChecks) { expect_field_checks(command(GetParam())); }

// Not every test binary that links the harness has commands of its own.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(CommandFrame);

// ---- the carried parameter block ----------------------------------------------------------------
std::vector<double> test_re(int N) {
    // Multiples of 1/8 from 0.25 to 1.0, exact in binary. The period of 7 here and of 11 in
    // test_im repeat together after 77 samples, so no (re, im) pair occurs twice on an 8 x 8 grid.
    std::vector<double> v(static_cast<std::size_t>(N) * N);
    for (std::size_t k = 0; k < v.size(); ++k) v[k] = 0.25 + 0.125 * static_cast<double>(k % 7);
    return v;
}

std::vector<double> test_im(int N) {
    std::vector<double> v(static_cast<std::size_t>(N) * N);
    for (std::size_t k = 0; k < v.size(); ++k) v[k] = -0.5 + 0.0625 * static_cast<double>(k % 11);
    return v;
}

namespace {

// The valid call of a one-field command with its field replaced.
host::CallResult call_on(const CommandSpec& c, const mxArray* field) {
    // `v` stays in scope until the call returns, as the argument list holds plain pointers.
    const ValidCall v = c.make(kFrameN);
    auto args = v.inputs();
    args[c.fields.front().pos] = field;
    return host::call(c.fn, c.outputs, args);
}

}  // namespace

// Covers an even and an odd grid. The output must be complex, N x (N + 1), with the block in its
// last column, and the input must be unchanged afterwards.
void expect_block_and_inputs(const CommandSpec& c, bool keeps_curvature) {
    SCOPED_TRACE(c.name);
    // call_on replaces the first field, so a command with several would be tested on one of them
    // alone.
    ASSERT_EQ(c.fields.size(), 1u);
    for (int N : {8, 9}) {
        for (double fft_state : {-1.5, 2.6, 0.0}) {
            // A command that does not keep the curvature is given 0, so the same expected value
            // serves both sorts.
            const double curvature = keeps_curvature ? 0.25 : 0.0;
            auto F =
                host::make_field({N, 2e-3, 633e-9, curvature, fft_state}, test_re(N), test_im(N));
            const auto re0 = host::real_part(F.get()), im0 = host::imag_part(F.get());
            auto r = call_on(c, F.get());
            ASSERT_FALSE(r.raised) << r.error;
            EXPECT_EQ(r.printed, "");
            const mxArray* out = r[0];
            ASSERT_NE(out, nullptr);
            EXPECT_TRUE(mxIsComplex(out));
            EXPECT_EQ(mxGetM(out), static_cast<std::size_t>(N));
            EXPECT_EQ(mxGetN(out), static_cast<std::size_t>(N) + 1);
            const auto re = host::real_part(out), im = host::imag_part(out);
            // Storage runs down the columns, so N * N is the first element of the last column: for
            // N = 8 the block fills 64 to 68 and 69 to 71 must be zero.
            const std::size_t b = static_cast<std::size_t>(N) * N;
            EXPECT_EQ(re[b], 2e-3);
            EXPECT_EQ(re[b + 1], 633e-9);
            EXPECT_EQ(re[b + 2], N);
            EXPECT_EQ(re[b + 3], curvature);
            // Truncation goes towards zero: -1.5 comes back as -1, where rounding down would give
            // -2, and 2.6 comes back as 2.
            EXPECT_EQ(re[b + 4], std::trunc(fft_state));
            for (std::size_t k = b + 5; k < re.size(); ++k) EXPECT_EQ(re[k], 0.0) << k;
            for (std::size_t k = b; k < im.size(); ++k) EXPECT_EQ(im[k], 0.0) << k;
            EXPECT_EQ(host::real_part(F.get()), re0);
            EXPECT_EQ(host::imag_part(F.get()), im0);
        }
    }
    // A stored 8.9 reads as N = 8 and comes back as 8.
    {
        auto F = host::make_field({8, 1e-3, 1e-6, 0, 0});
        // 66 is 8 * 8 + 2, the place of N.
        mxGetPr(F.get())[66] = 8.9;
        auto r = call_on(c, F.get());
        ASSERT_FALSE(r.raised) << r.error;
        EXPECT_EQ(host::real_part(r[0])[66], 8.0);
    }
    // A real input gives the same samples as the complex one with zero imaginary parts.
    auto real_in = host::make_real_field({8, 2e-3, 633e-9, 0, 0}, test_re(8));
    auto cplx_in = host::make_field({8, 2e-3, 633e-9, 0, 0}, test_re(8), {});
    auto a = call_on(c, real_in.get()), b = call_on(c, cplx_in.get());
    ASSERT_FALSE(a.raised) << a.error;
    ASSERT_FALSE(b.raised) << b.error;
    EXPECT_EQ(host::real_part(a[0]), host::real_part(b[0]));
    EXPECT_EQ(host::imag_part(a[0]), host::imag_part(b[0]));
}

std::string block_name(const ::testing::TestParamInfo<BlockCase>& info) { return info.param.name; }

TEST_P(CarriedBlock, BlockAndInputs) {
    expect_block_and_inputs(command(GetParam().name), GetParam().keeps_curvature);
}

GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(CarriedBlock);

host::ArrayPtr odd_block_field(double curvature, const std::vector<double>& re,
                               const std::vector<double>& im) {
    host::FieldSpec s;
    s.N = 8;
    s.size = 0.7;
    s.lambda = 633e-9;
    s.curvature = curvature;
    s.fft_state = -1.5;
    host::ArrayPtr F = host::make_field(s, re, im);
    // Written after make_field, so the array is laid out for N = 8 and just the stored number is
    // fractional.
    mxGetPr(F.get())[66] = 8.9;
    return F;
}

// The counterpart of odd_block_field: the stored 8.9 must come back as 8 and the state -1.5 as -1,
// with size and wavelength unchanged to the last bit.
void expect_carried_block(const mxArray* out, double curvature) {
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(mxGetM(out), 8u);
    ASSERT_EQ(mxGetN(out), 9u);
    ASSERT_TRUE(mxIsComplex(out));
    const auto re = host::real_part(out), im = host::imag_part(out);
    EXPECT_EQ(re[64], 0.7);
    EXPECT_EQ(re[65], 633e-9);
    EXPECT_EQ(re[66], 8.0);
    // NaN compares unequal to itself, so EXPECT_EQ would fail even when it was carried over
    // properly.
    if (std::isnan(curvature))
        EXPECT_TRUE(std::isnan(re[67]));
    else
        EXPECT_EQ(re[67], curvature);
    EXPECT_EQ(re[68], -1.0);
    for (int k = 69; k < 72; ++k) EXPECT_EQ(re[k], 0.0) << k;
    for (int k = 64; k < 72; ++k) EXPECT_EQ(im[k], 0.0) << k;
}

// ---- the allocation-failure loop ----------------------------------------------------------------
namespace {

// k counts from 1, the next allocation; k = 0 switches the chosen failure off again.
void arm(Failing what, long k) {
    switch (what) {
        case Failing::kWorkMemory:
            fail_allocation_at(k);
            break;
        case Failing::kHostArrayRaise:
            host::fail_array_at(k, host::ArrayFailure::kRaise);
            break;
        case Failing::kHostArrayNull:
            host::fail_array_at(k, host::ArrayFailure::kNull);
            break;
    }
}

}  // namespace

// Returns how many rounds raised an error. A call with three allocations that needs them all fails
// for k = 1, 2 and 3, succeeds at k = 4 and gives 3.
int expect_allocation_failures(const std::function<host::CallResult()>& call,
                               const FailureLoop& loop) {
    int failed = 0;
    for (long k = 1;; ++k) {
        // The bound is exclusive: with a limit of 5, k runs from 1 to 4. It ends the loop for a
        // call that keeps failing.
        if (k >= loop.limit) {
            ADD_FAILURE() << "the call never got all its memory (" << failed << " failures)";
            return failed;
        }
        // Comes before the live count and the arming, so that neither takes in what it does.
        if (loop.fresh_fft) fft_free();
        const long live = host::live_arrays();
        arm(loop.what, k);
        auto r = call();
        // Disarmed at once: a countdown larger than the number of allocations made would otherwise
        // run on and strike a later one, such as in the repeat below.
        arm(loop.what, 0);
        if (!r.raised) {
            // Success normally means k has passed the last allocation. A command that can do
            // without some memory also succeeds earlier, so `finished` decides from the result
            // whether to go on.
            if (!loop.finished || loop.finished(r)) return failed;
            continue;  // the command did without the memory that failed
        }
        ++failed;
        bool known = false;
        for (const auto& m : loop.messages) known = known || r.error == m;
        EXPECT_TRUE(known) << "k=" << k << ": " << r.error;
        EXPECT_TRUE(no_outputs(r)) << "k=" << k;
        // Drops the result's own handles first, so the count shows just what the failed call left
        // behind.
        r.out.clear();
        EXPECT_EQ(host::live_arrays(), live) << "k=" << k;
        // Repeats the call with nothing armed, to show that the failure left no state that spoils
        // the next call.
        auto again = call();
        EXPECT_FALSE(again.raised) << "after k=" << k << ": " << again.error;
    }
}

}  // namespace rv::testing
