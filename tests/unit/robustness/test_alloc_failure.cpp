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

INSTANTIATE_TEST_SUITE_P(AllCommands, AllocationFailure,
                         ::testing::Range<std::size_t>(0, rv::testing::all_commands().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& info) {
                             return std::string(rv::testing::all_commands()[info.param].name);
                         });

TEST(AllocationFailure, TableCoversEveryCommandOnce) {
    std::set<std::string> names;
    for (const auto& e : rv::testing::all_commands()) names.insert(e.name);
    EXPECT_EQ(names.size(), rv::testing::all_commands().size());
    EXPECT_EQ(names.size(), 40u);
}

}  // namespace
}  // namespace rv
