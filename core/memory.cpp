// The machine's memory as the allocation layer sees it, and its simulation for tests.
#include "core/memory.hpp"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace rv {

namespace {

bool simulated = false;
std::size_t simulated_threshold = 0;
std::size_t simulated_available = 0;

// The value of the line "<key> <number> kB" in bytes; false when the text has no such line.
bool meminfo_value(const char* text, const char* key, std::size_t& bytes) {
    const std::size_t key_len = std::strlen(key);
    for (const char* line = text; line != nullptr && *line != '\0';) {
        if (std::strncmp(line, key, key_len) == 0) {
            char* end = nullptr;
            const unsigned long long kb = std::strtoull(line + key_len, &end, 10);
            if (end == line + key_len) return false;
            if (!checked_mul(static_cast<std::size_t>(kb), 1024, bytes))
                bytes = std::numeric_limits<std::size_t>::max();
            return true;
        }
        line = std::strchr(line, '\n');
        if (line != nullptr) ++line;
    }
    return false;
}

// Work buffers ask the machine the same question as host arrays. The gate is installed when the
// toolbox is loaded (this file is linked into every plug-in, whose host arrays pass it too), so
// it is in place before the first command runs, whichever host runs it.
[[maybe_unused]] const bool gate_installed = (set_memory_gate(&machine_can_give), true);

}  // namespace

bool machine_can_give(std::size_t bytes) {
    const std::size_t threshold = simulated ? simulated_threshold : kLargeRequestBytes;
    if (bytes <= threshold) return true;
    std::size_t available = 0;
    if (simulated) {
        available = simulated_available;
    } else if (!machine_memory_available(available)) {
        return true;
    }
    return bytes <= available;
}

bool parse_meminfo(const char* text, std::size_t& bytes) {
    std::size_t available = 0, swap = 0;
    if (!meminfo_value(text, "MemAvailable:", available)) return false;
    if (!meminfo_value(text, "SwapFree:", swap)) swap = 0;
    bytes = available > std::numeric_limits<std::size_t>::max() - swap
                ? std::numeric_limits<std::size_t>::max()
                : available + swap;
    return true;
}

bool machine_memory_available(std::size_t& bytes) {
    std::FILE* f = std::fopen("/proc/meminfo", "r");
    if (f == nullptr) return false;
    // The two lines sit near the top of a text of about 1.5 kB.
    char text[8192];
    const std::size_t n = std::fread(text, 1, sizeof text - 1, f);
    std::fclose(f);
    text[n] = '\0';
    return parse_meminfo(text, bytes);
}

void simulate_machine_memory(std::size_t threshold, std::size_t available) {
    simulated = true;
    simulated_threshold = threshold;
    simulated_available = available;
}

void use_machine_memory() { simulated = false; }

}  // namespace rv
