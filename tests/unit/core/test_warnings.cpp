// The queue of sampling warnings and the host's warning call of the local host.
#include <gtest/gtest.h>

#include <string>

#include "core/warnings.hpp"
#include "host/local/local_host.hpp"

namespace rv {
namespace {

// Checks the path of a sampling warning: warn_sampling queues a line, emit_warnings hands the
// queue to the local host, and host::take_warnings returns what the host received and empties its
// list. Queue, host list and raise flag outlive a single test, so the fixture resets them before
// and after each one. The last test needs none of that state and checks how host_text shortens a
// line for display.
class Warnings : public ::testing::Test {
  protected:
    void SetUp() override {
        discard_warnings();
        host::take_warnings();
        host::set_warnings_raise(false);
    }
    void TearDown() override { SetUp(); }
};

TEST_F(Warnings, QueuedLinesReachTheHostInOrderUnderOneIdentifier) {
    warn_sampling("RVForvard: first, 12 % of something");
    warn_sampling("RVFresnel: second");
    EXPECT_EQ(pending_warnings(), 2);
    EXPECT_TRUE(host::take_warnings().empty());  // nothing reaches the host before the emit
    emit_warnings();
    EXPECT_EQ(pending_warnings(), 0);
    const auto w = host::take_warnings();
    ASSERT_EQ(w.size(), 2u);
    EXPECT_EQ(w[0].id, "rayvault:sampling");
    EXPECT_EQ(w[0].text, "RVForvard: first, 12 % of something");  // the text is not a format
    EXPECT_EQ(w[1].id, "rayvault:sampling");
    EXPECT_EQ(w[1].text, "RVFresnel: second");
    // The take above emptied the host's list, so a line found after this second emit would have
    // been sent twice.
    emit_warnings();
    EXPECT_TRUE(host::take_warnings().empty());
}

TEST_F(Warnings, QueueIsBoundedAndLinesAreCut) {
    const std::string long_line = "RVForvard: " + std::string(400, 'x');
    // Each line has 11 + 400 = 411 characters, and three more are offered than the queue holds;
    // the surplus leaves the count at the limit.
    for (int k = 0; k < kMaxPendingWarnings + 3; ++k) warn_sampling(long_line.c_str());
    // The cast selects the text overload, since warn_sampling also takes a SamplingReport.
    warn_sampling(static_cast<const char*>(nullptr));
    EXPECT_EQ(pending_warnings(), kMaxPendingWarnings);
    emit_warnings();
    const auto w = host::take_warnings();
    ASSERT_EQ(w.size(), static_cast<std::size_t>(kMaxPendingWarnings));
    for (const auto& h : w) EXPECT_EQ(h.text, long_line.substr(0, kSamplingTextSize - 1));
}

TEST_F(Warnings, DiscardedLinesNeverReachTheHost) {
    warn_sampling("RVForvard: about a result that failed");
    discard_warnings();
    emit_warnings();
    EXPECT_TRUE(host::take_warnings().empty());
}

TEST_F(Warnings, ReportLinesAreQueuedInOrder) {
    SamplingReport r;
    r.count = 2;
    std::snprintf(r.text[0], kSamplingTextSize, "RVLensForvard: one");
    std::snprintf(r.text[1], kSamplingTextSize, "RVLensForvard: two");
    warn_sampling(r);
    emit_warnings();
    const auto w = host::take_warnings();
    ASSERT_EQ(w.size(), 2u);
    EXPECT_EQ(w[0].text, "RVLensForvard: one");
    EXPECT_EQ(w[1].text, "RVLensForvard: two");
}

TEST_F(Warnings, WarningRaisedAsAnErrorLeavesAnEmptyQueue) {
    // A host asked to turn the warning into an error does not return from its warning call.
    warn_sampling("RVForvard: one");
    warn_sampling("RVForvard: two");
    host::set_warnings_raise(true);
    try {
        emit_warnings();
        // FAIL returns from the test at once, skipping the reset of the raise flag below; TearDown
        // still does it.
        FAIL() << "the host's error did not propagate";
    } catch (const host::MexError& e) {
        EXPECT_STREQ(e.what(), "RVForvard: one");
    }
    // The second line never reached the host, yet it is gone too: the error must not leave it for
    // a later command.
    EXPECT_EQ(pending_warnings(), 0);
    // With raising off, a leftover line would be recorded by the host and seen by the take below.
    host::set_warnings_raise(false);
    emit_warnings();
    EXPECT_TRUE(host::take_warnings().empty());
}

TEST(HostText, DropsTheCommandNameOnlyForAHostThatNamesItItself) {
    struct Case {
        const char* line;
        bool host_names;
        const char* shown;
    };
    // The prefix goes only if it starts with RV and has a colon: "RV: x" gives "x", while
    // "Forvard: x" stays whole.
    const Case cases[] = {
        {"RVForvard: transfer function", true, "transfer function"},
        {"RVLensFresnel: new grid", true, "new grid"},
        {"RVForvard: transfer function", false, "RVForvard: transfer function"},
        {"RVForvard transfer function", true, "RVForvard transfer function"},
        {"Forvard: x", true, "Forvard: x"},
        {"RV: x", true, "x"},
        {"", true, ""},
    };
    for (const Case& c : cases) EXPECT_STREQ(host_text(c.line, c.host_names), c.shown) << c.line;
}

}  // namespace
}  // namespace rv
