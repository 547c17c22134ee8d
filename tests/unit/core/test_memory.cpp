// The allocation layer: the machine's memory, and host arrays the host cannot create.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "host/local/local_host.hpp"

namespace rv {
namespace {

using host::ArrayFailure;
using host::call;

// Drives the allocation functions against a simulated machine, a substitute gate, injected
// failures and a host told to refuse arrays, then checks both the result and what was left behind.
// Work memory passes a size check and then the gate before it is allocated. Host arrays are made
// through a small command run by the local host, whose counters show whether an array was
// requested or is still live. The gate, the simulated figures and the armed failures outlive a
// single call, so a test that changes them must put them back.
constexpr std::size_t kKiB = 1024;
constexpr std::size_t kGiB = std::size_t{1} << 30;

// Restores the kernel's figure whatever a test does.
struct SimulatedMemory {
    // Both figures are in bytes. A request up to and including the threshold is granted without a
    // look at the available amount; a larger one must fit in it.
    SimulatedMemory(std::size_t threshold, std::size_t available) {
        simulate_machine_memory(threshold, available);
    }
    ~SimulatedMemory() { use_machine_memory(); }
};

// The result is MemAvailable plus SwapFree, in bytes: 17131956 kB + 1048576 kB = 18180532 kB,
// times 1024. A missing SwapFree counts as 0, but without a readable MemAvailable the answer is
// unknown, even when MemFree and SwapFree are there. A sum too large for size_t stays at the
// maximum instead of wrapping round to a small figure.
TEST(Meminfo, AvailableMemoryPlusFreeSwap) {
    struct Case {
        const char* what;
        const char* text;
        bool known;
        std::size_t bytes;
    };
    const Case cases[] = {
        {"with swap",
         "MemTotal:       24680652 kB\nMemFree:        15191368 kB\nMemAvailable:   17131956 kB\n"
         "Buffers:           75628 kB\nSwapTotal:       2097148 kB\nSwapFree:        1048576 kB\n",
         true, (17131956 + 1048576) * kKiB},
        {"no swap line", "MemTotal: 100 kB\nMemAvailable: 40 kB\n", true, 40 * kKiB},
        {"first line", "MemAvailable: 1 kB\nSwapFree: 2 kB", true, 3 * kKiB},
        {"key inside another key", "XMemAvailable: 5 kB\nMemAvailable: 7 kB\n", true, 7 * kKiB},
        {"old kernel without MemAvailable", "MemTotal: 100 kB\nMemFree: 50 kB\nSwapFree: 9 kB\n",
         false, 0},
        {"no number", "MemAvailable: kB\n", false, 0},
        {"empty", "", false, 0},
        {"saturates", "MemAvailable: 18446744073709551615 kB\nSwapFree: 5 kB\n", true,
         std::numeric_limits<std::size_t>::max()},
    };
    for (const Case& c : cases) {
        std::size_t bytes = 0;
        EXPECT_EQ(parse_meminfo(c.text, bytes), c.known) << c.what;
        // The byte count is checked only for text that parses, so these cases promise nothing
        // about its value after a failure.
        if (c.known) {
            EXPECT_EQ(bytes, c.bytes) << c.what;
        }
    }
}

TEST(Meminfo, ThisMachineReportsItsMemory) {
    // The file is opened only to learn whether this system has it; the reading itself is left to
    // machine_memory_available.
    if (std::FILE* f = std::fopen("/proc/meminfo", "r")) {
        std::fclose(f);
    } else {
        GTEST_SKIP() << "no /proc/meminfo";
    }
    std::size_t bytes = 0;
    ASSERT_TRUE(machine_memory_available(bytes));
    EXPECT_GT(bytes, 0u);
}

TEST(MachineMemory, OnlyLargeRequestsAreComparedAndTheyFailBeforeAllocating) {
    EXPECT_TRUE(machine_can_give(kLargeRequestBytes));  // never compared
    {
        SimulatedMemory m(64 * kKiB, 256 * kKiB);
        EXPECT_TRUE(machine_can_give(64 * kKiB));
        EXPECT_TRUE(machine_can_give(256 * kKiB));
        EXPECT_FALSE(machine_can_give(256 * kKiB + 1));
        // 32 Ki doubles of 8 bytes are exactly the 256 KiB available; one double more is 8 bytes
        // too many and must come back empty.
        auto fits = work_doubles(32 * kKiB);
        EXPECT_TRUE(fits);
        auto beyond = work_doubles(32 * kKiB + 1);
        EXPECT_FALSE(beyond);
        // With a null pointer the reallocation acts as a fresh request, so it has to pass the same
        // comparison.
        void* grown = work_realloc(nullptr, 256 * kKiB + 1, 1);
        EXPECT_EQ(grown, nullptr);
    }
    {
        SimulatedMemory m(64 * kKiB, 0);  // nothing to give: small requests still succeed
        // 8 Ki doubles are 64 KiB, exactly the threshold, which still counts as small; one more
        // byte would be compared with the 0 available.
        auto small = work_doubles(8 * kKiB);
        EXPECT_TRUE(small);
    }
}

// Work memory asks whatever gate is installed, with the request's size in bytes, after the size
// check and before anything is allocated.
std::vector<std::size_t> gate_asked;
// Records the size before judging it, so refused requests show up in the list too.
bool refuse_above_100(std::size_t bytes) {
    gate_asked.push_back(bytes);
    return bytes <= 100;
}

// The list of recorded sizes proves the order of the checks: a request missing from it was turned
// away before the gate, or made when no gate was installed.
TEST(WorkMemory, TheInstalledGateSeesTheBytesOfEveryRequest) {
    struct Restore {
        ~Restore() { set_memory_gate(&machine_can_give); }
    } restore;
    gate_asked.clear();
    set_memory_gate(&refuse_above_100);
    WorkPtr<double> fits = work_doubles(12);  // 96 bytes
    EXPECT_TRUE(fits);
    void* grown = work_realloc(nullptr, 13, 8);  // 104 bytes
    EXPECT_EQ(grown, nullptr);
    // Twice the largest size_t has no valid byte count, so the size check ends this request and
    // the gate never records it.
    EXPECT_EQ(work_calloc(std::numeric_limits<std::size_t>::max(), 2), nullptr);  // overflows
    EXPECT_EQ(gate_asked, (std::vector<std::size_t>{96, 104}));
    set_memory_gate(nullptr);  // no gate: every request that fits is tried
    // The same 104 bytes the gate refused above now succeed, and the list stays at two entries.
    WorkPtr<double> ungated = work_doubles(13);
    EXPECT_TRUE(ungated);
    EXPECT_EQ(gate_asked.size(), 2u);
}

// Mapped work arrays: zeroed, aligned to 2 MiB from that size up, refused by the gate and by an
// injected failure like any other; touching a zeroed array changes no value.
TEST(WorkMemory, MappedArraysAreZeroedAlignedAndGated) {
    struct Restore {
        ~Restore() {
            set_memory_gate(&machine_can_give);
            fail_allocation_at(0);
        }
    } restore;
    // The counts cover nothing at all, 8000 bytes, exactly 2 MiB (262144 x 8), and 6 MiB plus 40
    // bytes, which ends partway into a further 2 MiB block. A count of 0 must still give a
    // non-null pointer.
    for (std::size_t count :
         {std::size_t{0}, std::size_t{1000}, std::size_t{262144}, std::size_t{262144 * 3 + 5}}) {
        WorkPtr<double> w = work_doubles_mapped(count);
        ASSERT_TRUE(w) << count;
        for (std::size_t k = 0; k < count; ++k) ASSERT_EQ(w[k], 0.0) << count << " at " << k;
        if (count * sizeof(double) >= (std::size_t{2} << 20)) {
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(w.get()) % (std::uintptr_t{2} << 20), 0u);
        }
        touch_zeroed(w.get(), count);
        for (std::size_t k = 0; k < count; ++k) ASSERT_EQ(w[k], 0.0) << count << " at " << k;
        // Negative zero compares equal to 0.0, so the loop above would miss it; the sign bit of
        // the last element is looked at separately. The condition keeps count - 1 from wrapping
        // when the count is 0.
        EXPECT_FALSE(std::signbit(count > 0 ? w[count - 1] : 0.0));
    }
    gate_asked.clear();
    set_memory_gate(&refuse_above_100);
    EXPECT_FALSE(work_doubles_mapped(262144));  // 2 MiB
    EXPECT_FALSE(work_doubles_mapped(13));
    EXPECT_TRUE(work_doubles_mapped(12));
    // The gate is told the bytes asked for, 13 x 8 = 104, not a size rounded up to whole pages or
    // to 2 MiB.
    EXPECT_EQ(gate_asked, (std::vector<std::size_t>{2097152, 104, 96}));
    // The gate has to go first, or it would refuse these requests itself and the injected failure
    // would prove nothing.
    set_memory_gate(nullptr);
    fail_allocation_at(1);
    EXPECT_FALSE(work_doubles_mapped(262144));
    fail_allocation_at(1);
    EXPECT_FALSE(work_doubles_mapped(10));
    // A quarter of the size_t range times 8 bytes is about twice what size_t can hold, so this is
    // refused by the size check.
    EXPECT_FALSE(work_doubles_mapped(std::numeric_limits<std::size_t>::max() / 4));
}

// A field of the grid dimension given, as RVBegin would make it.
Message MakeField(int, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    FieldOut out;
    // The field comes first, so a failure here returns before the second output is requested.
    if (Message m = create_field(plhs[0], static_cast<int>(mxGetScalar(prhs[0])), out)) return m;
    double* r = nullptr;
    // A second argument, whatever its value, asks for a second output; the caller must then
    // provide room for two.
    if (nrhs > 1) return create_real(plhs[1], 2, 3, r);
    return nullptr;
}

TEST(MachineMemory, AFieldBeyondTheMachineIsNeverAskedOfTheHost) {
    // 46340 x 46341 complex doubles are 34 GB; the machine is said to have 16 GB left.
    SimulatedMemory m(kLargeRequestBytes, 16 * kGiB);
    auto N = host::scalar(46340);
    const long requested = host::arrays_requested();
    const long live = host::live_arrays();
    auto r = call(MakeField, 1, {N.get()});
    EXPECT_EQ(r.error, kNoMemoryMsg);
    EXPECT_EQ(r[0], nullptr);
    // An unchanged request count shows that the refusal came before the host was involved, not
    // from the host failing.
    EXPECT_EQ(host::arrays_requested(), requested);
    EXPECT_EQ(host::live_arrays(), live);
    // 4 GB for a grid of 16384 fits what is left.
    std::size_t bytes = 0;
    // 16384 x 16385 x 16 bytes are 4295229440, over the threshold's comparison and well under 16
    // GiB.
    ASSERT_TRUE(field_bytes(16384, bytes));
    EXPECT_TRUE(machine_can_give(bytes));
}

// The host may raise an error of its own or return null, and both must end in the same message.
// With k = 2 the field already exists when the second array fails, so the empty outputs and the
// unchanged live count show that it was released.
TEST(HostArrays, AHostThatCannotCreateAnArrayEndsTheCommandWithTheMemoryMessage) {
    auto N = host::scalar(8);
    for (ArrayFailure how : {ArrayFailure::kRaise, ArrayFailure::kNull}) {
        for (long k : {1, 2}) {  // the field, then the second output
            const long live = host::live_arrays();
            host::fail_array_at(k, how);
            auto r = call(MakeField, 2, {N.get(), N.get()});
            host::fail_array_at(0);
            EXPECT_EQ(r.error, kNoMemoryMsg) << "k=" << k;
            EXPECT_EQ(r[0], nullptr);
            EXPECT_EQ(r[1], nullptr);
            EXPECT_EQ(host::live_arrays(), live);
        }
    }
    // The same call with no failure armed succeeds, so the refusals above came from the injected
    // failures and left nothing behind.
    auto ok = call(MakeField, 2, {N.get(), N.get()});
    EXPECT_FALSE(ok.raised) << ok.error;
    EXPECT_EQ(mxGetM(ok[0]), 8u);
}

// INT_MAX rows by 2^31 columns of 16 bytes come to about 2^66 bytes, and INT_MAX squared doubles
// to about 2^65, both past a 64-bit size_t. A negative dimension gets the same message, and the
// output slot stays null throughout.
TEST(HostArrays, SizesThatOverflowNeverReachTheHost) {
    const long requested = host::arrays_requested();
    mxArray* slot = nullptr;
    FieldOut out;
    EXPECT_EQ(create_field(slot, std::numeric_limits<int>::max(), out), kNoMemoryMsg);
    double* data = nullptr;
    EXPECT_EQ(
        create_real(slot, std::numeric_limits<int>::max(), std::numeric_limits<int>::max(), data),
        kNoMemoryMsg);
    EXPECT_EQ(create_real(slot, -1, 3, data), kNoMemoryMsg);
    EXPECT_EQ(slot, nullptr);
    if (sizeof(std::size_t) == 8) {
        EXPECT_EQ(host::arrays_requested(), requested);
    }
}

}  // namespace
}  // namespace rv
