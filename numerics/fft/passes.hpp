// The pass drivers: all passes of a dimension, then both permutation stages, then (on the last
// dimension) the normalisation, for a range of rows of a contiguous dimension or for one block
// of lanes of a strided one. Ranges and blocks share nothing, so they can run on any thread in
// any order; a transform's arithmetic does not depend on the range or block it is taken in.
//
// Loop order. Along the first dimension each transform is processed completely while it sits in
// cache, with the inner loop over the offsets m of a group and the rotation factors read from
// the plan's table; rows up to 512 long are instead copied a few at a time side by side into a
// small block and taken there like the lanes of a strided dimension. Along a strided dimension the
// inner loop runs across the lanes of a block (contiguous in memory, one rotation factor for all of
// them), and as many consecutive passes of radix 2 to 5 as keep their rows in cache run in one
// sweep over the block; or, when the worker's scratch has a gather block, its lanes go 8 or 16 at
// a time through that block, all passes there. Rows longer than a batch go one at a time through
// the same scratch when it has one. (numerics/fft.cpp decides which.) The chirp-z passes take
// their groups kChirpLanes at a time: along the first dimension from as many rows.
#pragma once

#include <cstddef>

#include "numerics/fft/plan.hpp"

namespace rv {
namespace fft {

// Short rows go through in batches of kBatchRows: copied side by side into a block on the stack
// (element k of row t at k * rows + t), transformed there with the column kernels, whose inner
// loops then run across the rows at unit step, and copied back in natural order. Along a single
// row the last passes combine values only a few apart and the permutation moves single values,
// and neither vectorises.
constexpr std::size_t kBatchRows = 8;
// Values of each of the real and imaginary blocks: rows up to 512 long (64 KiB of doubles in all,
// on the stack, well within the second-level cache).
constexpr std::size_t kBatchValues = 4096;
constexpr std::size_t kMaxBatchLength = kBatchValues / kBatchRows;

// Where natural element k of the plan's transform lies after its passes (n entries in src;
// spare is n more entries of room).
template <class T>
void natural_order(const Plan<T>& plan, int* src, int* spare);

// Rows first .. first+count-1 of a dimension with lanes == 1.
template <class T>
void transform_rows(const Plan<T>& plan, const Dim& d, T* R, T* I, std::size_t first,
                    std::size_t count, const Scratch<T>& scratch);

// Lanes first .. first+count-1 of slab `outer` of a strided dimension (lanes > 1); through the
// scratch's gather block when it has one and the plan no chirp-z pass.
template <class T>
void transform_block(const Plan<T>& plan, const Dim& d, T* R, T* I, std::size_t outer,
                     std::size_t first, std::size_t count, const Scratch<T>& scratch);

}  // namespace fft
}  // namespace rv
