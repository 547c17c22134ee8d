// The one place where a command's message becomes the host's error call, and where an
// interrupted command hands the interrupt back to the host.
#pragma once

#include "core/rayvault.hpp"
#include "core/warnings.hpp"

namespace rv::host {

// Each host layer defines these two (host/mex for the real hosts, host/local for tests).
// Reads whether the user has asked the host to stop, without acting on it and without throwing:
// the check behind rv::interrupted().
bool host_interrupt_pending();
// Makes the host act on the pending interrupt as it does on Ctrl-C (in Octave by raising the
// interpreter's own interrupt, back to the prompt). Returns where the host has nothing to act
// on; the command then ends with the kInterrupted message.
void hand_back_interrupt();

// Runs the command inside the guarded call; only after it has returned, and with no C++ object
// of the command alive, does a failure reach mexErrMsgTxt or the host's interrupt (neither of
// which returns).
// Sampling advice that the command queued reaches the host's warning call only after a success:
// a failed command has no result to advise on.
inline void dispatch(CommandFn fn, int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    set_interrupt_check(&host_interrupt_pending);
    discard_warnings();
    const Message msg = run_command(fn, nlhs, plhs, nrhs, prhs);
    if (msg != nullptr) discard_warnings();
    if (msg == kInterrupted) hand_back_interrupt();
    if (msg != nullptr && msg != kNoResult) mexErrMsgTxt(msg);
    emit_warnings();
}

}  // namespace rv::host
