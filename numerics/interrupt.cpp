/*
 * Holds the process-wide interrupt check, null until installed, and replaces it atomically.
 */
#include "numerics/interrupt.hpp"

namespace rv {

namespace detail {
std::atomic<InterruptCheck> interrupt_check{nullptr};
}

void set_interrupt_check(InterruptCheck check) {
    detail::interrupt_check.store(check, std::memory_order_relaxed);
}

}  // namespace rv
