// Every work allocation of every command, made to fail in turn: the command ends with its
// message, returns nothing, leaks nothing (LeakSanitizer in the sanitized build), and the next
// call succeeds.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "numerics/fft.hpp"
#include "tests/support/valid_calls.hpp"

namespace rv {
namespace {

// The FFT engine reports its own failure; the commands around it report the transform.
const std::set<std::string> kMemoryMessages = {"Not enough memory.", "FFT failed."};

class AllocationFailure : public ::testing::TestWithParam<std::size_t> {};

TEST_P(AllocationFailure, EveryAllocationFailsCleanly) {
    const auto& entry = rv::testing::all_commands()[GetParam()];
    constexpr int N = 16;
    const rv::testing::ValidCall c = entry.make(N);
    const auto inputs = c.inputs();

    auto first = host::call(entry.fn, c.nlhs, inputs);
    ASSERT_FALSE(first.raised) << entry.name << ": " << first.error;

    int injected = 0;
    for (long k = 1; k < 1000; ++k) {
        fft_free();  // the engine's cached buffers are allocated afresh by the next transform
        const long live = host::live_arrays();
        fail_allocation_at(k);
        auto r = host::call(entry.fn, c.nlhs, inputs);
        fail_allocation_at(0);
        if (!r.raised) break;  // the call took fewer than k allocations
        ++injected;
        EXPECT_TRUE(kMemoryMessages.count(r.error)) << entry.name << " k=" << k << ": " << r.error;
        for (const auto& out : r.out) EXPECT_EQ(out, nullptr) << entry.name;
        r.out.clear();
        EXPECT_EQ(host::live_arrays(), live) << entry.name << " k=" << k;
        auto again = host::call(entry.fn, c.nlhs, inputs);
        EXPECT_FALSE(again.raised) << entry.name << " after k=" << k << ": " << again.error;
    }
    RecordProperty("injected", injected);
}

// Every host array of every command, failing in turn inside the host's own array call, as the
// host reports it: by returning no array, or by raising its own error there (Octave does).
TEST_P(AllocationFailure, EveryHostArrayFailsCleanly) {
    const auto& entry = rv::testing::all_commands()[GetParam()];
    const rv::testing::ValidCall c = entry.make(16);
    const auto inputs = c.inputs();
    int injected = 0;
    for (auto how : {host::ArrayFailure::kRaise, host::ArrayFailure::kNull}) {
        for (long k = 1; k < 10; ++k) {
            const long live = host::live_arrays();
            host::fail_array_at(k, how);
            auto r = host::call(entry.fn, c.nlhs, inputs);
            host::fail_array_at(0);
            if (!r.raised) break;  // the call creates fewer than k arrays
            ++injected;
            EXPECT_EQ(r.error, kNoMemoryMsg) << entry.name << " k=" << k;
            for (const auto& out : r.out) EXPECT_EQ(out, nullptr) << entry.name;
            r.out.clear();
            EXPECT_EQ(host::live_arrays(), live) << entry.name << " k=" << k;
            auto again = host::call(entry.fn, c.nlhs, inputs);
            EXPECT_FALSE(again.raised) << entry.name << " after k=" << k << ": " << again.error;
        }
    }
    // Every command creates its output (RVNormal two), whichever way the host fails.
    EXPECT_GE(injected, 2) << entry.name;
    RecordProperty("injected", injected);
}

// A machine with nothing left to give refuses every request above the (lowered) threshold before
// the host is asked for anything.
TEST_P(AllocationFailure, MachineWithoutMemoryIsNeverAskedForAnArray) {
    const auto& entry = rv::testing::all_commands()[GetParam()];
    const rv::testing::ValidCall c = entry.make(16);
    const auto inputs = c.inputs();
    fft_free();
    const long live = host::live_arrays();
    const long requested = host::arrays_requested();
    simulate_machine_memory(0, 0);
    auto r = host::call(entry.fn, c.nlhs, inputs);
    use_machine_memory();
    EXPECT_EQ(r.error, kNoMemoryMsg) << entry.name;
    EXPECT_EQ(host::arrays_requested(), requested) << entry.name;
    EXPECT_EQ(host::live_arrays(), live) << entry.name;
    EXPECT_FALSE(host::call(entry.fn, c.nlhs, inputs).raised) << entry.name;
}

INSTANTIATE_TEST_SUITE_P(AllCommands, AllocationFailure,
                         ::testing::Range<std::size_t>(0, rv::testing::all_commands().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& info) {
                             return std::string(rv::testing::all_commands()[info.param].name);
                         });

TEST(AllocationFailure, TableCoversEveryCommandOnce) {
    std::set<std::string> names;
    for (const auto& e : rv::testing::all_commands()) names.insert(e.name);
    EXPECT_EQ(names.size(), rv::testing::all_commands().size());
    EXPECT_EQ(names.size(), 42u);
}

}  // namespace
}  // namespace rv
