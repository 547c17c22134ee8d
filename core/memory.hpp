// The machine's side of the allocation layer: every work buffer and every host array a command
// creates passes the same gate. Requests larger than the machine can still give are refused
// before anything is touched; the command then ends with kNoMemoryMsg. The allocation itself,
// checked sizes and the failure switch of the tests are work memory (numerics/work_memory.hpp).
#pragma once

#include <cstddef>

#include "numerics/work_memory.hpp"

namespace rv {

// Requests above this size are compared with the memory the machine can still give. Linux
// overcommits: a request it cannot back succeeds, and the out-of-memory killer ends the whole host
// process once the pages are touched. Below it the comparison would cost more than it saves.
inline constexpr std::size_t kLargeRequestBytes = std::size_t{1} << 30;

// False for a large request beyond what the machine can give. Every host array asks before it is
// created, and this is the gate of work memory from the moment the toolbox is loaded.
bool machine_can_give(std::size_t bytes);

// MemAvailable plus SwapFree, in bytes, from the text of /proc/meminfo; false when the text does
// not give MemAvailable.
bool parse_meminfo(const char* text, std::size_t& bytes);
// What the machine can still give, in bytes, as the kernel reports it now; false where that is
// unknown (no /proc/meminfo), and then no request is refused for it.
bool machine_memory_available(std::size_t& bytes);

// ---- for tests ---------------------------------------------------------------------------------
// Replaces the kernel's figure: requests above `threshold` bytes are compared with `available`
// instead of the large-request size and /proc/meminfo. use_machine_memory() restores both.
void simulate_machine_memory(std::size_t threshold, std::size_t available);
void use_machine_memory();

}  // namespace rv
