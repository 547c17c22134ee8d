// The one place where a command's message becomes the host's error call.
#pragma once

#include "core/rayvault.hpp"

namespace rv::host {

// Runs the command inside the guarded call; only after it has returned, and with no C++ object
// of the command alive, does a failure reach mexErrMsgTxt (which does not return).
inline void dispatch(CommandFn fn, int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    const Message msg = run_command(fn, nlhs, plhs, nrhs, prhs);
    if (msg != nullptr && msg != kNoResult) mexErrMsgTxt(msg);
}

}  // namespace rv::host
