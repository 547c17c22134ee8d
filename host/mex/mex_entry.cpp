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

// ---- interleaved storage in Octave
// --------------------------------------------------------------- A plug-in that exports Octave's
// marker symbol (RV_ANY_FIELD_LAYOUT) gets its inputs in Octave's own interleaved storage, with no
// conversion into separate arrays. What Octave 7 gives and does there, as tried on it:
//  - mxGetComplexDoubles on a complex input and mxGetPr on a real one return Octave's own data;
//    mxGetPi is not available (it stops Octave), nor is mxGetComplexDoubles on a real array;
//  - every array a plug-in makes with mxCreate* is copied into a new Octave value on return, and
//    mxCreateDoubleMatrix and mxCreateUninitNumericMatrix give a complex array only half the
//    memory it needs; an empty complex array whose data is replaced by mxSetComplexDoubles works;
//  - an Octave value made by an Octave function through mexCallMATLAB is handed back as it is.
// So an output field is made by Octave as a complex copy of the input field (one pass, like the
// zero fill it replaces), or else as an empty complex array given zeroed memory; real outputs are
// made by Octave's zeros.
#if defined(HAVE_OCTAVE) && defined(OCTAVE_MAJOR_VERSION) && OCTAVE_MAJOR_VERSION >= 7 && \
    !defined(RV_SEPARATE_STORAGE)
#define RV_OCTAVE_INTERLEAVED 1

namespace rv::host {
// True in the plug-ins that declare RV_ANY_FIELD_LAYOUT (their definition wins over this one).
__attribute__((weak, visibility("hidden"))) bool plugin_takes_interleaved() { return false; }
}  // namespace rv::host

// Octave's interleaved entry points; its header declares them only to a build that is
// interleaved as a whole.
extern "C" {
mxComplexDouble* mxGetComplexDoubles(const mxArray* p);
int mxSetComplexDoubles(mxArray* p, mxComplexDouble* d);
mxArray* mxCreateDoubleMatrix_interleaved(mwSize m, mwSize n, mxComplexity flag);
}

namespace rv::host {
namespace {

// Below this many elements an array is made directly: the call into the interpreter would cost
// more than the copy Octave makes on return.
constexpr std::size_t kDirectElements = std::size_t{1} << 14;

DoubleData interleaved_data(const mxArray* a) {
    DoubleData d;
    if (mxIsComplex(a)) {
        double* p = reinterpret_cast<double*>(mxGetComplexDoubles(a));
        d.re = p;
        d.im = p ? p + 1 : nullptr;
        d.step = 2;
    } else {
        d.re = mxGetPr(a);
    }
    return d;
}

double* interleaved_re(mxArray* a) {
    return mxIsComplex(a) ? reinterpret_cast<double*>(mxGetComplexDoubles(a)) : mxGetPr(a);
}
double* interleaved_im(mxArray* a) {
    double* p = reinterpret_cast<double*>(mxGetComplexDoubles(a));
    return p ? p + 1 : nullptr;
}

// An Octave value made by an Octave built-in function (never a user's function of the same
// name), or null. An interrupt that reaches the call is kept pending for the command's own
// check to find.
mxArray* call_builtin(const char* name, int nargs, mxArray* args[]) {
    mxArray* in[4] = {mxCreateString(name), nullptr, nullptr, nullptr};
    for (int k = 0; k < nargs && k < 3; ++k) in[k + 1] = args[k];
    mxArray* out = nullptr;
    mxArray* error = nullptr;
    try {
        error = mexCallMATLABWithTrap(1, &out, nargs + 1, in, "builtin");
    } catch (const octave::interrupt_exception&) {
        octave_interrupt_state = 1;
        out = nullptr;
    } catch (...) {
        out = nullptr;
    }
    mxDestroyArray(in[0]);
    if (error != nullptr) {
        mxDestroyArray(error);
        if (out != nullptr) mxDestroyArray(out);
        return nullptr;
    }
    return out;
}

// A complex array with zeroed memory of its own.
mxArray* interleaved_complex(std::size_t rows, std::size_t cols) {
    std::size_t count = 0;
    if (!checked_mul(rows, cols, count)) return nullptr;
    mxArray* a = mxCreateDoubleMatrix_interleaved(0, 0, mxCOMPLEX);
    if (a == nullptr) return nullptr;
    mxFree(mxGetComplexDoubles(a));
    auto* data =
        static_cast<mxComplexDouble*>(mxCalloc(count > 0 ? count : 1, sizeof(mxComplexDouble)));
    // Octave's mxSetComplexDoubles returns 0 on success too: the array tells whether it took
    // the data.
    if (data != nullptr) mxSetComplexDoubles(a, data);
    if (data == nullptr || reinterpret_cast<mxComplexDouble*>(mxGetComplexDoubles(a)) != data) {
        mxFree(data);
        mxDestroyArray(a);
        return nullptr;
    }
    mxSetM(a, static_cast<mwSize>(rows));
    mxSetN(a, static_cast<mwSize>(cols));
    return a;
}

// Octave's complex copy of a field: times(F, 1) of a complex F, complex(F) of a real one. Only an
// array that is complex, of the same shape and holding memory of its own is taken.
mxArray* interleaved_like(const mxArray* like) {
    const std::size_t m = mxGetM(like), n = mxGetN(like);
    if (m * n < kDirectElements) return nullptr;
    mxArray* arg[2] = {const_cast<mxArray*>(like), nullptr};
    mxArray* a = nullptr;
    if (mxIsComplex(like)) {
        arg[1] = mxCreateDoubleScalar(1.0);
        a = call_builtin("times", 2, arg);
        mxDestroyArray(arg[1]);
    } else {
        a = call_builtin("complex", 1, arg);
    }
    if (a == nullptr) return nullptr;
    const DoubleData mine = interleaved_data(a);
    const DoubleData theirs = interleaved_data(like);
    if (!mxIsDouble(a) || !mxIsComplex(a) || mxIsSparse(a) || mxGetM(a) != m || mxGetN(a) != n ||
        mine.re == nullptr || mine.re == theirs.re) {
        mxDestroyArray(a);
        return nullptr;
    }
    return a;
}

mxArray* interleaved_real(std::size_t rows, std::size_t cols) {
    if (rows * cols >= kDirectElements) {
        mxArray* dims[2] = {mxCreateDoubleScalar(static_cast<double>(rows)),
                            mxCreateDoubleScalar(static_cast<double>(cols))};
        mxArray* a = call_builtin("zeros", 2, dims);
        mxDestroyArray(dims[0]);
        mxDestroyArray(dims[1]);
        if (a != nullptr && mxIsDouble(a) && !mxIsComplex(a) && !mxIsSparse(a) &&
            mxGetM(a) == rows && mxGetN(a) == cols && mxGetPr(a) != nullptr)
            return a;
        if (a != nullptr) mxDestroyArray(a);
    }
    return mxCreateDoubleMatrix_interleaved(static_cast<mwSize>(rows), static_cast<mwSize>(cols),
                                            mxREAL);
}

constexpr ArrayStorage kInterleaved{interleaved_data,
                                    interleaved_complex,
                                    interleaved_like,
                                    interleaved_real,
                                    interleaved_re,
                                    interleaved_im,
                                    2};

}  // namespace
}  // namespace rv::host
#endif

#if defined(__GNUC__)
#define RV_EXPORT __attribute__((visibility("default")))
#else
#define RV_EXPORT
#endif

extern "C" RV_EXPORT void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
#if defined(RV_OCTAVE_INTERLEAVED)
    if (rv::host::plugin_takes_interleaved()) rv::host::use_storage(&rv::host::kInterleaved);
#endif
    rv::host::dispatch(rv::RV_COMMAND, nlhs, plhs, nrhs, prhs);
}
