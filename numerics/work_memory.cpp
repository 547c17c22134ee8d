// Work memory: checked sizes, the gate, and a failure switch for tests.
#include "numerics/work_memory.hpp"

#include <atomic>
#include <cstdlib>
#include <limits>

namespace rv {

namespace {

long fail_at = 0;       // countdown to the allocation that fails; 0: off
long made = 0;          // allocations attempted since the process started
std::size_t limit = 0;  // largest allocation in bytes; 0: no limit

std::atomic<MemoryGate> gate{nullptr};

// True when this work allocation is the one the failure switch or the limit selected.
bool injected_failure(std::size_t bytes) {
    ++made;
    if (limit != 0 && bytes > limit) return true;
    if (fail_at == 0) return false;
    return --fail_at == 0;
}

bool gate_refuses(std::size_t bytes) {
    const MemoryGate g = gate.load(std::memory_order_relaxed);
    return g != nullptr && !g(bytes);
}

}  // namespace

bool checked_mul(std::size_t a, std::size_t b, std::size_t& out) {
    if (a != 0 && b > std::numeric_limits<std::size_t>::max() / a) return false;
    out = a * b;
    return true;
}

void set_memory_gate(MemoryGate g) { gate.store(g, std::memory_order_relaxed); }

void* work_calloc(std::size_t count, std::size_t elem) {
    std::size_t bytes = 0;
    if (!checked_mul(count, elem, bytes)) return nullptr;
    if (injected_failure(bytes) || gate_refuses(bytes)) return nullptr;
    return std::calloc(bytes == 0 ? 1 : count, bytes == 0 ? 1 : elem);
}

void* work_realloc(void* p, std::size_t count, std::size_t elem) {
    std::size_t bytes = 0;
    if (!checked_mul(count, elem, bytes)) return nullptr;
    if (injected_failure(bytes) || gate_refuses(bytes)) return nullptr;
    return std::realloc(p, bytes == 0 ? 1 : bytes);
}

void work_free(void* p) { std::free(p); }

void fail_allocation_at(long k) { fail_at = k < 0 ? 0 : k; }

long allocations_made() { return made; }

void set_work_limit(std::size_t bytes) { limit = bytes; }

}  // namespace rv
