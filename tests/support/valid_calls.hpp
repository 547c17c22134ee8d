// Every command of the toolbox with one well-formed call of it, for robustness tests that go
// over all commands (allocation-failure injection, fuzzing seeds).
#pragma once

#include <vector>

#include "commands/commands.hpp"
#include "host/local/local_host.hpp"

namespace rv::testing {

struct ValidCall {
    int nlhs = 1;
    std::vector<host::ArrayPtr> args;
    std::vector<const mxArray*> inputs() const {
        std::vector<const mxArray*> v;
        for (const auto& a : args) v.push_back(a.get());
        return v;
    }
};

struct CommandEntry {
    const char* name;
    CommandFn fn;
    // A call that succeeds, on a grid of N samples (N even, at least 8).
    ValidCall (*make)(int N);
};

// All 42 commands, in a fixed order.
const std::vector<CommandEntry>& all_commands();

}  // namespace rv::testing
