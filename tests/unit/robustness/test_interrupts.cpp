// Interrupts over every command: an interrupt seen at any poll ends the command with the host's
// interrupt, no result, nothing leaked, and the next call runs; the long commands poll between
// chunks of their work, never per sample.
#include <gtest/gtest.h>

#include <string>

#include "commands/direct/direct.hpp"
#include "numerics/fft.hpp"
#include "tests/support/command_table.hpp"

namespace rv {
namespace {

using rv::testing::all_commands;
using rv::testing::command;

constexpr int kN = 16;

struct InterruptOff {
    ~InterruptOff() { host::interrupt_at_poll(0); }
};

class InterruptAtEveryPoll : public ::testing::TestWithParam<std::size_t> {};

TEST_P(InterruptAtEveryPoll, EndsCleanlyAndTheNextCallRuns) {
    const auto& entry = all_commands()[GetParam()];
    const rv::testing::ValidCall c = entry.make(kN);
    const auto inputs = c.inputs();
    InterruptOff off;

    const long before = host::interrupt_polls();
    auto first = host::call(entry.fn, c.nlhs, inputs);
    ASSERT_FALSE(first.raised || first.interrupted) << entry.name << ": " << first.error;
    const long polls = host::interrupt_polls() - before;

    for (long k = 1; k <= polls; ++k) {
        fft_free();
        const long live = host::live_arrays();
        host::interrupt_at_poll(k);
        auto r = host::call(entry.fn, c.nlhs, inputs);
        host::interrupt_at_poll(0);
        EXPECT_TRUE(r.interrupted) << entry.name << " k=" << k << ": " << r.error;
        EXPECT_FALSE(r.raised) << entry.name << " k=" << k;
        for (const auto& out : r.out) EXPECT_EQ(out, nullptr) << entry.name;
        r.out.clear();
        EXPECT_EQ(host::live_arrays(), live) << entry.name << " k=" << k;
        EXPECT_EQ(steps_arrays_held(), 0) << entry.name << " k=" << k;
        auto again = host::call(entry.fn, c.nlhs, inputs);
        EXPECT_FALSE(again.raised || again.interrupted) << entry.name << " after k=" << k;
        EXPECT_EQ(host::real_part(again[0]), host::real_part(first[0])) << entry.name;
    }
    RecordProperty("polls", static_cast<int>(polls));
}

INSTANTIATE_TEST_SUITE_P(AllCommands, InterruptAtEveryPoll,
                         ::testing::Range<std::size_t>(0, all_commands().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& info) {
                             return std::string(all_commands()[info.param].name);
                         });

// Commands whose work can outgrow a tenth of a second on a large grid or a large count.
class LongCommand : public ::testing::TestWithParam<const char*> {};

TEST_P(LongCommand, PollsBetweenChunksOnly) {
    const auto& entry = command(GetParam());
    InterruptOff off;
    for (int N : {kN, 2 * kN}) {
        const rv::testing::ValidCall c = entry.make(N);
        const long before = host::interrupt_polls();
        auto r = host::call(entry.fn, c.nlhs, c.inputs());
        ASSERT_FALSE(r.raised || r.interrupted) << r.error;
        const long polls = host::interrupt_polls() - before;
        EXPECT_GE(polls, 1) << "N=" << N;
        EXPECT_LE(polls, N) << "N=" << N;  // at most once per row, line or transform
        // Raised before the first poll, the interrupt is seen there.
        host::interrupt_at_poll(1);
        auto stopped = host::call(entry.fn, c.nlhs, c.inputs());
        host::interrupt_at_poll(0);
        EXPECT_TRUE(stopped.interrupted) << "N=" << N;
    }
}

INSTANTIATE_TEST_SUITE_P(Polling, LongCommand, ::testing::Values("RVPhaseUnwrap", "RVZernike"),
                         [](const auto& info) { return std::string(info.param); });

// The propagators and solvers poll between transforms, sweeps, panels or rows.
INSTANTIATE_TEST_SUITE_P(PropagatorsAndSolvers, LongCommand,
                         ::testing::Values("RVSteps", "RVForward", "RVForvard", "RVLensForvard",
                                           "RVFresnel", "RVLensFresnel", "RVInterpol"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace rv
