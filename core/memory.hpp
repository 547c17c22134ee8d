// The allocation layer: every work buffer and every host array a command creates passes here.
// Sizes are checked for overflow, requests larger than the machine can still give are refused
// before anything is touched, and tests can make any allocation fail.
#pragma once

#include <cstddef>
#include <memory>

namespace rv {

// ---- sizes -------------------------------------------------------------------------------------
// a * b without overflow; false when the product does not fit.
bool checked_mul(std::size_t a, std::size_t b, std::size_t& out);

// ---- the gate ----------------------------------------------------------------------------------
// Requests above this size are compared with the memory the machine can still give. Linux
// overcommits: a request it cannot back succeeds, and the out-of-memory killer ends the whole host
// process once the pages are touched. Below it the comparison would cost more than it saves.
inline constexpr std::size_t kLargeRequestBytes = std::size_t{1} << 30;

// False for a large request beyond what the machine can give; every work buffer and every host
// array asks before it is allocated.
bool machine_can_give(std::size_t bytes);

// MemAvailable plus SwapFree, in bytes, from the text of /proc/meminfo; false when the text does
// not give MemAvailable.
bool parse_meminfo(const char* text, std::size_t& bytes);
// What the machine can still give, in bytes, as the kernel reports it now; false where that is
// unknown (no /proc/meminfo), and then no request is refused for it.
bool machine_memory_available(std::size_t& bytes);

// ---- work memory -------------------------------------------------------------------------------
// Zeroed work memory of count elements of `elem` bytes; null on overflow or when no memory can
// be had. Every work allocation of every command goes through here (or work_realloc).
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

// ---- for tests ---------------------------------------------------------------------------------
// Allocation-failure injection: the k-th work allocation from now on fails (k = 1 the next
// one); k = 0 switches it off. Counted across work_calloc and work_realloc. (Host arrays fail
// by the test host's own switch.)
void fail_allocation_at(long k);
long allocations_made();
// Makes every work allocation above `bytes` fail; 0 removes the limit (for bounded fuzzing).
void set_work_limit(std::size_t bytes);
// Replaces the kernel's figure: requests above `threshold` bytes are compared with `available`
// instead of the large-request size and /proc/meminfo. use_machine_memory() restores both.
void simulate_machine_memory(std::size_t threshold, std::size_t available);
void use_machine_memory();

}  // namespace rv
