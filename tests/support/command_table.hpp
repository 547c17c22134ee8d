// Every command of the toolbox, one row each: what its frame checks (argument counts and their
// messages, the real scalars and the fields it reads, in the order it checks them) and one
// well-formed call of it. The frame tests of every test folder, the tests over all commands
// (allocation failures, interrupts, argument kinds) and the fuzzer's seeds are driven by it.
// Plain data with no test framework, so that the fuzzer links it too.
#pragma once

#include <string>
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

// An argument the frame checks, and the message a wrong one gets.
struct CheckedArg {
    int pos;
    const char* msg;
    bool complex_ok = false;  // a scalar that may be complex (a substrate index)
};

struct CommandSpec {
    const char* name;
    CommandFn fn;
    int outputs;             // the number of outputs it takes
    const char* input_msg;   // wrong number of inputs
    const char* output_msg;  // wrong number of outputs
    // The scalar arguments, in the order they are checked; every one is checked before the type
    // of any field is looked at.
    std::vector<CheckedArg> scalars;
    // The field arguments, in the order they are checked; every field's type before any field's
    // shape.
    std::vector<CheckedArg> fields;
    // A call that succeeds, on a grid of N samples (N even, at least 8).
    ValidCall (*make)(int N);
};

// All 42 commands, in a fixed order.
const std::vector<CommandSpec>& all_commands();

// The row of one command; aborts the test program for a name not in the table.
const CommandSpec& command(const std::string& name);

}  // namespace rv::testing
