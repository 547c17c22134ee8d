// Work memory: every work buffer of every kernel is allocated here. Sizes are checked for
// overflow, a gate installed by the layer above may refuse a request before anything is touched,
// and tests can make any allocation fail.
#pragma once

#include <cstddef>
#include <memory>

namespace rv {

// ---- sizes -------------------------------------------------------------------------------------
// a * b without overflow; false when the product does not fit.
bool checked_mul(std::size_t a, std::size_t b, std::size_t& out);

// ---- the gate ----------------------------------------------------------------------------------
// Asked with the size in bytes of every request before it is allocated; false refuses it. Must be
// cheap for small requests, must not throw, and may be called from any thread.
using MemoryGate = bool (*)(std::size_t bytes);
// Installs the gate (null: every request whose size fits is tried).
void set_memory_gate(MemoryGate gate);

// ---- work memory -------------------------------------------------------------------------------
// Zeroed work memory of count elements of `elem` bytes; null on overflow, when the gate refuses
// the request or when no memory can be had. Every work allocation of every command goes through
// here (or work_realloc).
void* work_calloc(std::size_t count, std::size_t elem);
void* work_realloc(void* p, std::size_t count, std::size_t elem);
void work_free(void* p);

struct WorkFree {
    void operator()(void* p) const { work_free(p); }
};
template <class T>
using WorkPtr = std::unique_ptr<T[], WorkFree>;

// A zeroed array of count doubles; empty pointer when no memory.
inline WorkPtr<double> work_doubles(std::size_t count) {
    return WorkPtr<double>(static_cast<double*>(work_calloc(count, sizeof(double))));
}

// A zeroed array of count doubles for work arrays that many threads fill at once: from 2 MiB
// up it starts on a 2 MiB boundary and the system is asked to map it in pages of that size,
// and it is zeroed here, on the calling thread, so that the threads later find every page
// mapped (see touch_zeroed). Freed like the others; empty pointer when no memory.
WorkPtr<double> work_doubles_mapped(std::size_t count);

// Writes +0.0 into one value of every page of an array of count doubles that holds +0.0
// throughout (a fresh zeroed allocation, a zero-filled host array), changing no value. A fresh
// array's pages are mapped on first touch; when many threads touch the pages of one region at
// once, the system serialises them on a lock of its page tables, and a page first read and then
// written is mapped twice. Touching them here, from the calling thread, first costs one mapping
// per page and no waiting.
void touch_zeroed(double* p, std::size_t count);

// ---- for tests ---------------------------------------------------------------------------------
// Allocation-failure injection: the k-th work allocation from now on fails (k = 1 the next
// one); k = 0 switches it off. Counted across work_calloc and work_realloc. (Host arrays fail
// by the test host's own switch.)
void fail_allocation_at(long k);
long allocations_made();
// Makes every work allocation above `bytes` fail; 0 removes the limit (for bounded fuzzing).
void set_work_limit(std::size_t bytes);

}  // namespace rv
