// Work memory: checked sizes, the gate, and a failure switch for tests.
#include "numerics/work_memory.hpp"

#include <cstring>

#if defined(__linux__)
#include <stdlib.h>
#include <sys/mman.h>
#endif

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

WorkPtr<double> work_doubles_mapped(std::size_t count) {
    constexpr std::size_t kHuge = std::size_t{2} << 20;
    std::size_t bytes = 0;
    if (!checked_mul(count, sizeof(double), bytes)) return WorkPtr<double>();
#if defined(__linux__)
    if (bytes >= kHuge && bytes <= SIZE_MAX - kHuge) {
        if (injected_failure(bytes) || gate_refuses(bytes)) return WorkPtr<double>();
        const std::size_t whole = (bytes + kHuge - 1) / kHuge * kHuge;
        void* p = nullptr;
        if (posix_memalign(&p, kHuge, whole) != 0) return WorkPtr<double>();
        madvise(p, whole, MADV_HUGEPAGE);  // advice only: without it the pages are small
        std::memset(p, 0, bytes);
        return WorkPtr<double>(static_cast<double*>(p));
    }
#endif
    WorkPtr<double> w = work_doubles(count);
    touch_zeroed(w.get(), count);
    return w;
}

void touch_zeroed(double* p, std::size_t count) {
    constexpr std::size_t kPageValues = 4096 / sizeof(double);
    if (p == nullptr) return;
    volatile double* v = p;  // the stores are the point: kept though they change nothing
    for (std::size_t k = 0; k < count; k += kPageValues) v[k] = 0.0;
    if (count > 0) v[count - 1] = 0.0;
}

void fail_allocation_at(long k) { fail_at = k < 0 ? 0 : k; }

long allocations_made() { return made; }

void set_work_limit(std::size_t bytes) { limit = bytes; }

}  // namespace rv
