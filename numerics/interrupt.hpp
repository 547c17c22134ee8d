// The one interrupt hook of the toolbox. A long kernel asks interrupted() between chunks of its
// work (a line sweep, a block of rows, the gap between two transforms), never inside an inner
// loop, and on a yes unwinds like any failure: work memory released, no result. The host layer
// installs the check that reads the host's own pending-interrupt state; with none installed the
// answer is always no.
#pragma once

#include <atomic>

namespace rv {

// Reads the host's pending interrupt without acting on it; must be cheap and must not throw.
using InterruptCheck = bool (*)();

namespace detail {
extern std::atomic<InterruptCheck> interrupt_check;
}

// Installs the host's check (null: never interrupted).
void set_interrupt_check(InterruptCheck check);

// True when the user has asked the host to stop the running command.
inline bool interrupted() {
    const InterruptCheck check = detail::interrupt_check.load(std::memory_order_relaxed);
    return check != nullptr && check();
}

}  // namespace rv
