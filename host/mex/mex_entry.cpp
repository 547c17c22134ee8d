// The MEX entry point of every plug-in. The build defines RV_COMMAND as the name of the command
// this plug-in carries (for example -DRV_COMMAND=RVBegin).
#include "host/mex/dispatch.hpp"

#if defined(HAVE_OCTAVE)  // set by Octave's mex.h
#include "quit.h"
#elif defined(MATLAB_MEX_FILE)
// MATLAB's own pending-interrupt test, exported by its libut (the plug-in links -lut).
extern "C" bool utIsInterruptPending(void);
#endif

#ifndef RV_COMMAND
#error "RV_COMMAND must name the command of this plug-in"
#endif

namespace rv {
Message RV_COMMAND(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]);
}

namespace rv::host {

#if defined(HAVE_OCTAVE)

// Octave's signal thread counts a Ctrl-C in octave_interrupt_state (above 0: pending) and leaves
// acting on it to the interpreter's next check, so reading it changes nothing.
bool host_interrupt_pending() {
    return *static_cast<volatile sig_atomic_t*>(&octave_interrupt_state) > 0;
}

// The interpreter's own check: with an interrupt pending it throws Octave's interrupt
// exception, which unwinds through this entry to the prompt exactly as a Ctrl-C in Octave's own
// code does.
void hand_back_interrupt() { octave_handle_signal(); }

#elif defined(MATLAB_MEX_FILE)

bool host_interrupt_pending() { return utIsInterruptPending(); }

// MATLAB keeps the interrupt pending and acts on it as soon as the plug-in has returned; the
// error ends the command without a result meanwhile.
void hand_back_interrupt() {}

#else

bool host_interrupt_pending() { return false; }
void hand_back_interrupt() {}

#endif

}  // namespace rv::host

#if defined(__GNUC__)
#define RV_EXPORT __attribute__((visibility("default")))
#else
#define RV_EXPORT
#endif

extern "C" RV_EXPORT void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    rv::host::dispatch(rv::RV_COMMAND, nlhs, plhs, nrhs, prhs);
}
