/* The subset of the MEX C API that Rayvault commands use, implemented by host/local so that the
   commands build and run without MATLAB or Octave. Separate complex storage, as in MATLAB's
   classic API. */
#ifndef RAYVAULT_LOCAL_MEX_H
#define RAYVAULT_LOCAL_MEX_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef size_t mwSize;
typedef size_t mwIndex;

typedef enum { mxREAL = 0, mxCOMPLEX = 1 } mxComplexity;

typedef enum {
    mxUNKNOWN_CLASS = 0,
    mxCELL_CLASS,
    mxSTRUCT_CLASS,
    mxLOGICAL_CLASS,
    mxCHAR_CLASS,
    mxVOID_CLASS,
    mxDOUBLE_CLASS,
    mxSINGLE_CLASS,
    mxINT8_CLASS,
    mxUINT8_CLASS,
    mxINT16_CLASS,
    mxUINT16_CLASS,
    mxINT32_CLASS,
    mxUINT32_CLASS,
    mxINT64_CLASS,
    mxUINT64_CLASS,
    mxFUNCTION_CLASS,
    mxOBJECT_CLASS
} mxClassID;

typedef struct mxArray_tag mxArray;

int mxIsNumeric(const mxArray* a);
int mxIsComplex(const mxArray* a);
int mxIsSparse(const mxArray* a);
int mxIsDouble(const mxArray* a);
int mxIsChar(const mxArray* a);
int mxIsLogical(const mxArray* a);
mxClassID mxGetClassID(const mxArray* a);
size_t mxGetM(const mxArray* a);
size_t mxGetN(const mxArray* a);
mwSize mxGetNumberOfDimensions(const mxArray* a);
const mwSize* mxGetDimensions(const mxArray* a);
size_t mxGetNumberOfElements(const mxArray* a);
double* mxGetPr(const mxArray* a);
double* mxGetPi(const mxArray* a);
double mxGetScalar(const mxArray* a);
mxArray* mxCreateDoubleMatrix(mwSize m, mwSize n, mxComplexity c);
void mxDestroyArray(mxArray* a);
void* mxCalloc(size_t n, size_t size);
void mxFree(void* p);

int mexPrintf(const char* fmt, ...);
void mexErrMsgTxt(const char* msg);

#ifdef __cplusplus
}
#endif

/* Warnings with an identifier (host/local records them; see local_host.hpp). */
#ifdef __cplusplus
extern "C" {
#endif
void mexWarnMsgIdAndTxt(const char* id, const char* fmt, ...);
#ifdef __cplusplus
}
#endif

#endif
