// The toolbox's threads: one small pool of standard-library threads that the kernels share.
//
//   const std::size_t grain = 64;                          // rows per chunk
//   const int workers = parallel_workers(rows, grain);    // scratch slots to prepare
//   const Outcome r = parallel_for(rows, grain, workers,
//       [&](std::size_t begin, std::size_t end, int worker) {
//           for (std::size_t i = begin; i < end; ++i) do_row(i, scratch[worker]);
//           return true;                                  // false: failed, stop
//       },
//       interrupted);                                     // optional stop check
//
// Chunks are [k * grain, min((k + 1) * grain, count)): they depend on count and grain only, never
// on the number of threads, so a kernel whose chunks do not share arithmetic gives the same bits
// for every thread count (a reduction keeps one partial result per chunk, indexed by
// begin / grain, and adds them up in chunk order afterwards). The calling thread takes chunks
// too; a loop of one chunk, a pool of one thread, a loop started from inside a chunk, and a loop
// started while another thread runs one all stay on the calling thread.
//
// Nothing is thrown out of a loop: an exception from a chunk counts as a failure, and a failure
// or a stop only keeps further chunks from starting (chunks already running finish). The worker
// index passed to a chunk lies in [0, workers) and is held by one running chunk at a time, so it
// can select per-worker scratch; which chunk gets which index varies from run to run.
#pragma once

#include <cstddef>
#include <type_traits>
#include <utility>

#include "numerics/interrupt.hpp"

namespace rv {

// Threads the kernels use: RAYVAULT_THREADS when it holds an integer from 1 up, else the CPUs
// this process may run on (its affinity mask). Read afresh on every call, so a change of the
// environment variable takes effect at the next command. At least 1, at most kMaxThreads.
constexpr int kMaxThreads = 256;
int thread_count();

// For tests and benchmarks: n threads from now on, whatever the environment says; 0 goes back
// to the rule above.
void set_thread_count(int n);

// How a parallel loop ended.
enum class Outcome {
    done,     // every chunk ran and returned true
    stopped,  // the stop check asked for it; some chunks may not have run
    failed,   // a chunk returned false or threw; some chunks may not have run
};

// Asked on the calling thread only: once before the loop starts, then between the chunks that
// thread takes (never inside a chunk). true stops the loop; a throw counts as a stop. This is
// the place for the host's interrupt check.
using StopCheck = bool (*)();

// Number of chunks of a loop over count items, grain (at least 1) items each.
inline std::size_t chunk_count(std::size_t count, std::size_t grain) {
    if (grain == 0) grain = 1;
    return count / grain + (count % grain != 0 ? 1 : 0);
}

// Worker indexes a loop over count items may use: min(thread_count(), chunk count), at least 1.
int parallel_workers(std::size_t count, std::size_t grain);

namespace detail {
using ChunkFn = bool (*)(void* body, std::size_t begin, std::size_t end, int worker);
Outcome run_chunks(std::size_t count, std::size_t grain, int workers, ChunkFn fn, void* body,
                   StopCheck stop);

template <class Body>
bool call_chunk(void* body, std::size_t begin, std::size_t end, int worker) noexcept {
    try {
        return static_cast<bool>((*static_cast<Body*>(body))(begin, end, worker));
    } catch (...) {
        return false;
    }
}
}  // namespace detail

// Runs body(begin, end, worker) -> bool over the chunks of [0, count), on at most `workers`
// threads (the calling thread included; fewer when the pool has fewer).
template <class Body>
Outcome parallel_for(std::size_t count, std::size_t grain, int workers, Body&& body,
                     StopCheck stop = nullptr) {
    using B = std::remove_reference_t<Body>;
    return detail::run_chunks(count, grain, workers, &detail::call_chunk<B>,
                              const_cast<void*>(static_cast<const void*>(&body)), stop);
}

// Samples in one chunk of a pass over a grid: a pass that forms a sine, an exponential or a
// transform butterfly per sample costs a few nanoseconds per sample, so a chunk takes long
// enough (tens of microseconds) to outweigh waking a thread for it. Grids of up to 128 x 128
// stay on the calling thread.
inline constexpr std::size_t kRowChunkSamples = std::size_t{1} << 14;

// The same for a pass of a few loads, adds and stores per sample (a mask, a sum of fields,
// |E|^2), which runs at memory speed: four times as many samples, so that grids of up to
// 256 x 256 stay on the calling thread, where a thread's wake-up would cost more than its share.
inline constexpr std::size_t kCopyChunkSamples = std::size_t{1} << 16;

// Runs body(begin, end) over the chunks of [0, rows), each row holding `width` samples, on the
// thread pool: about `chunk_samples` samples per chunk, never less than one row. The chunks
// follow from rows, width and chunk_samples alone, so a body whose rows share no arithmetic gives
// the same bits for every thread count. `stop` is polled before the pass and between its chunks;
// false when it stopped the pass (some rows are then not done). A pass with no stop check always
// ends true.
template <class Body>
bool rows_in_parallel(std::size_t rows, std::size_t width, Body&& body,
                      StopCheck stop = interrupted, std::size_t chunk_samples = kRowChunkSamples) {
    const std::size_t grain = width == 0 || width >= chunk_samples ? 1 : chunk_samples / width;
    return parallel_for(
               rows, grain, parallel_workers(rows, grain),
               [&body](std::size_t begin, std::size_t end, int) {
                   body(begin, end);
                   return true;
               },
               stop) == Outcome::done;
}

}  // namespace rv
