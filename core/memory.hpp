// Work memory for commands and kernels: checked sizes and a failure switch for tests.
#pragma once

#include <cstddef>
#include <memory>

namespace rv {

// ---- work memory -----------------------------------------------------------------------------
// a * b without overflow; false when the product does not fit.
bool checked_mul(std::size_t a, std::size_t b, std::size_t& out);

// Zeroed work memory of count elements of `elem` bytes; null on overflow or when no memory can
// be had. Every work allocation of every command goes through here (or work_realloc), so that
// tests can make the k-th one fail.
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

// Allocation-failure injection for tests: the k-th work allocation from now on fails
// (k = 1 the next one); k = 0 switches it off. Counted across work_calloc and work_realloc.
void fail_allocation_at(long k);
long allocations_made();
// Makes every work allocation above `bytes` fail; 0 removes the limit (for bounded fuzzing).
void set_work_limit(std::size_t bytes);

}  // namespace rv
