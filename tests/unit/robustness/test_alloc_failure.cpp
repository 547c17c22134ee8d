// Every work allocation of every command, made to fail in turn: the command ends with its
// message, returns nothing, leaks nothing (LeakSanitizer in the sanitized build), and the next
// call succeeds.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "numerics/fft.hpp"
#include "tests/support/command_harness.hpp"

namespace rv {
namespace {

// The FFT engine reports its own failure; the commands around it report the transform.
const std::vector<std::string> kMemoryMessages = {"Not enough memory.", "FFT failed."};

class AllocationFailure : public ::testing::TestWithParam<std::size_t> {};

TEST_P(AllocationFailure, EveryAllocationFailsCleanly) {
    const auto& entry = rv::testing::all_commands()[GetParam()];
    SCOPED_TRACE(entry.name);
    constexpr int N = 16;
    const rv::testing::ValidCall c = entry.make(N);
    const auto inputs = c.inputs();

    auto first = host::call(entry.fn, c.nlhs, inputs);
    ASSERT_FALSE(first.raised) << first.error;

    rv::testing::FailureLoop loop;
    loop.messages = kMemoryMessages;
    const int injected = rv::testing::expect_allocation_failures(
        [&] { return host::call(entry.fn, c.nlhs, inputs); }, loop);
    RecordProperty("injected", injected);
}

// Every host array of every command, failing in turn inside the host's own array call, as the
// host reports it: by returning no array, or by raising its own error there (Octave does).
TEST_P(AllocationFailure, EveryHostArrayFailsCleanly) {
    const auto& entry = rv::testing::all_commands()[GetParam()];
    SCOPED_TRACE(entry.name);
    const rv::testing::ValidCall c = entry.make(16);
    const auto inputs = c.inputs();
    int injected = 0;
    for (auto how : {rv::testing::Failing::kHostArrayRaise, rv::testing::Failing::kHostArrayNull}) {
        rv::testing::FailureLoop loop;
        loop.what = how;
        loop.fresh_fft = false;
        injected += rv::testing::expect_allocation_failures(
            [&] { return host::call(entry.fn, c.nlhs, inputs); }, loop);
    }
    // Every command creates its output (RVNormal two), whichever way the host fails.
    EXPECT_GE(injected, 2);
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

// The golden file of banners holds the commands of the table, each banner exactly as the built
// command prints it: a banner changed in a source fails here until the file is regenerated.
TEST(GoldenBanners, EveryCommandPrintsItsBanner) {
    std::set<std::string> names;
    for (const auto& e : rv::testing::all_commands()) names.insert(e.name);
    const auto golden = rv::testing::golden_banner_names();
    EXPECT_EQ(std::set<std::string>(golden.begin(), golden.end()), names);
    EXPECT_EQ(golden.size(), names.size());
    for (const auto& e : rv::testing::all_commands()) {
        auto r = host::call(e.fn, 0, {});
        EXPECT_FALSE(r.raised) << e.name << ": " << r.error;
        EXPECT_EQ(r.printed, rv::testing::golden_banner(e.name)) << e.name;
    }
}

}  // namespace
}  // namespace rv
