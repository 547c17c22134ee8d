// The interrupt hook and how the entry hands an interrupt back to the host.
#include <gtest/gtest.h>

#include "host/local/local_host.hpp"
#include "host/mex/dispatch.hpp"

namespace rv {
namespace {

using host::call;

constexpr int kChunks = 10;

// A long command in miniature: its output, then ten chunks of work with a poll before each.
Message Chunked(int, mxArray* plhs[], int, const mxArray*[]) {
    FieldOut out;
    if (Message m = create_field(plhs[0], 8, out)) return m;
    WorkPtr<double> work = work_doubles(64);
    if (!work) return kNoMemoryMsg;
    for (int c = 0; c < kChunks; ++c) {
        if (interrupted()) return kInterrupted;
        work[c] = c;
    }
    return nullptr;
}

// Says it was interrupted although the host never said so.
Message ClaimsInterrupt(int, mxArray*[], int, const mxArray*[]) { return kInterrupted; }

// Finishes without ever asking.
Message NeverPolls(int, mxArray* plhs[], int, const mxArray*[]) {
    FieldOut out;
    return create_field(plhs[0], 8, out);
}

struct InterruptOff {
    ~InterruptOff() { host::interrupt_at_poll(0); }
};

TEST(Interrupt, NoHookMeansNeverInterrupted) {
    InterruptOff off;
    host::interrupt_at_poll(1);
    set_interrupt_check(nullptr);
    EXPECT_FALSE(interrupted());
    set_interrupt_check(&host::host_interrupt_pending);
    EXPECT_TRUE(interrupted());
}

TEST(Interrupt, TheCommandStopsAtThePollAndTheHostGetsItsInterruptBack) {
    InterruptOff off;
    for (long k = 1; k <= kChunks; ++k) {
        const long live = host::live_arrays();
        const long polls = host::interrupt_polls();
        host::interrupt_at_poll(k);
        auto r = call(Chunked, 1, {});
        EXPECT_TRUE(r.interrupted) << k;
        EXPECT_FALSE(r.raised) << k;  // the host's interrupt, not an error
        EXPECT_EQ(r.error, "");
        EXPECT_EQ(r[0], nullptr);
        EXPECT_EQ(host::live_arrays(), live);
        EXPECT_EQ(host::interrupt_polls() - polls, k);  // no poll after the one that saw it
        // The host has acted on it: the next call runs to its end.
        auto next = call(Chunked, 1, {});
        EXPECT_FALSE(next.interrupted || next.raised) << k;
        EXPECT_NE(next[0], nullptr);
    }
}

TEST(Interrupt, AnInterruptNoPollSawStaysWithTheHost) {
    InterruptOff off;
    host::interrupt_at_poll(1);
    auto r = call(NeverPolls, 1, {});
    EXPECT_FALSE(r.interrupted || r.raised);
    EXPECT_NE(r[0], nullptr);
    EXPECT_TRUE(interrupted());  // still pending for the host to act on
}

// A numerics routine that reports every failure alike, as fftn does with -1.
bool kernel_stops_at_first_poll() { return !interrupted() && false; }

Message FailingKernel(int, mxArray*[], int, const mxArray*[]) {
    if (!kernel_stops_at_first_poll()) return interrupted_or(kNoMemoryMsg);
    return nullptr;
}

TEST(Interrupt, AFailedKernelIsTheInterruptOnlyWhileOneIsPending) {
    InterruptOff off;
    EXPECT_EQ(call(FailingKernel, 1, {}).error, kNoMemoryMsg);
    host::interrupt_at_poll(1);
    auto r = call(FailingKernel, 1, {});
    EXPECT_TRUE(r.interrupted);
    EXPECT_EQ(r.error, "");
}

// A numerics loop's outcome as a kernel reports it: nothing when done, the interrupt when its
// stop check ended it, the kernel's own failure otherwise; the hook is not asked.
TEST(Interrupt, ALoopsOutcomeBecomesTheKernelsMessage) {
    InterruptOff off;
    host::interrupt_at_poll(1);
    const long polls = host::interrupt_polls();
    EXPECT_EQ(outcome_message(Outcome::done, kNoMemoryMsg), nullptr);
    EXPECT_EQ(outcome_message(Outcome::stopped, kNoMemoryMsg), kInterrupted);
    EXPECT_EQ(outcome_message(Outcome::failed, kNoMemoryMsg), kNoMemoryMsg);
    EXPECT_EQ(host::interrupt_polls(), polls);
}

TEST(Interrupt, WithoutAnInterruptToHandBackTheCommandEndsWithItsMessage) {
    InterruptOff off;
    auto r = call(ClaimsInterrupt, 1, {});
    EXPECT_FALSE(r.interrupted);
    EXPECT_EQ(r.error, kInterrupted);
    EXPECT_EQ(std::string(kInterrupted), "Interrupted.");
}

}  // namespace
}  // namespace rv
