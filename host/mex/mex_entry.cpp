// The MEX entry point of every plug-in. The build defines RV_COMMAND as the name of the command
// this plug-in carries (for example -DRV_COMMAND=RVBegin).
#include "host/mex/dispatch.hpp"

#ifndef RV_COMMAND
#error "RV_COMMAND must name the command of this plug-in"
#endif

namespace rv {
Message RV_COMMAND(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]);
}

#if defined(__GNUC__)
#define RV_EXPORT __attribute__((visibility("default")))
#else
#define RV_EXPORT
#endif

extern "C" RV_EXPORT void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    rv::host::dispatch(rv::RV_COMMAND, nlhs, plhs, nrhs, prhs);
}
