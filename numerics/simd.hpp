// Building a hot loop for AVX2 as well as for the plain x86-64 baseline, with the choice made at
// load time by the processor that runs it.
//
// The plug-ins are built once and run on whatever machine loads them, so they cannot be compiled
// for AVX2 outright; the baseline (SSE2) vectorises at half the width. A function marked
// RV_CLONES is compiled twice, plain and for AVX2, and the dynamic loader binds the one the
// processor supports (GCC function multiversioning, resolved through an indirect function). It
// belongs on the outermost function of a kernel, the one that holds its loops: helpers it calls
// are built into each clone only when they are inlined, so they are marked RV_INLINE.
//
// The AVX2 target brings no fused multiply-add, so neither clone contracts a multiply and an add
// into one rounding: both give the same bits, and results do not depend on the processor.
//
// Elsewhere (other compilers, other processors, and systems without indirect functions such as
// Windows and macOS, where MATLAB's mex builds the plug-ins) both macros fall back to plain
// functions: one build for the compiler's target, with the same results.
#pragma once

#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && defined(__linux__)
#define RV_CLONES __attribute__((target_clones("avx2", "default")))
#define RV_INLINE inline __attribute__((always_inline))
#else
#define RV_CLONES
#define RV_INLINE inline
#endif
