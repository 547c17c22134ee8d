// Mixed-radix FFT after Singleton: each dimension length is factored into radices, the data
// go through one decimation-in-frequency pass per factor, and a two-stage permutation restores
// natural order (a pair exchange for the square factors, cycles for the square-free rest).
// Prime factors above kMaxDirectPrime take the chirp-z route.
//
// This file holds the entry points, the work buffers and the split of each dimension into
// independent pieces (ranges of rows, blocks of columns) for the thread pool, and decides which
// go through a worker's own cache-sized copy (long rows, columns on several threads); numerics/fft/
// holds the plan, the kernels, the pass drivers and the permutations. A piece's arithmetic does
// not depend on how the dimension was split or on which thread runs it, so every thread count
// gives the same bits.
#include "numerics/fft.hpp"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "numerics/fft/passes.hpp"
#include "numerics/fft/plan.hpp"
#include "numerics/interrupt.hpp"
#include "numerics/parallel.hpp"
#include "numerics/work_memory.hpp"

namespace rv {

namespace {

using fft::kMaxFactors;

// ---- engine statics --------------------------------------------------------------------------
// Tmp0/Tmp1: the rotation table of the dimension being transformed; Tmp2/Tmp3: its odd-prime
// cosine and sine tables; Perm: its permutation tables. All five hold the largest dimension.
void* Tmp0 = nullptr;
void* Tmp1 = nullptr;
void* Tmp2 = nullptr;
void* Tmp3 = nullptr;
std::uint64_t SpaceAlloced = 0;
int* Perm = nullptr;
std::uint64_t MaxPermAlloced = 0;
int factor[kMaxFactors];

// Only lengths with a prime factor above kMaxDirectPrime need the chirp tables and each worker's
// chirp scratch (re, im); long rows and gathered columns need each worker's gather pair. They grow
// on demand like the others and go with them.
void* ChirpStore = nullptr;
std::size_t ChirpBytes = 0;
// Half a page and one cache line: how far past a page multiple the imaginary part of a pair
// starts.
constexpr std::size_t kPairShift = 2048 + 64;
struct WorkerScratch {
    void* re = nullptr;
    void* im = nullptr;
    std::size_t re_bytes = 0, im_bytes = 0;
    void* pair = nullptr;       // the gather pair: real part, then the imaginary part
    std::size_t pair_part = 0;  // bytes of each part (whole pages)
};
WorkerScratch Workers[kMaxThreads];
// The natural-order sources of the dimension being gathered, and room to work them out.
void* GatherSrc = nullptr;
std::size_t GatherSrcBytes = 0;

// Values in one piece of work handed to a thread: enough to outweigh handing it over.
constexpr std::size_t kPieceValues = std::size_t{1} << 13;
// Arrays of fewer values stay on the calling thread: below about 512 x 512 the time to wake
// helpers and to move the data between the cores' caches exceeded what they saved.
constexpr std::size_t kParallelValues = std::size_t{1} << 18;

struct Names {
    const char* dim_error;
    const char* factor_error;
    const char* memory_error;
};
constexpr Names kDoubleNames{"Error: fftn() - dimension error\n",
                             "Error: fftradix() - exceeded number of factors\n",
                             "Error: fftradix() - insufficient memory.\n"};
constexpr Names kFloatNames{"Error: fftnf() - dimension error\n",
                            "Error: fftradixf() - exceeded number of factors\n",
                            "Error: fftradixf() - insufficient memory.\n"};

void say(const char* msg) { std::fwrite(msg, 1, std::strlen(msg), stderr); }

// Grows one buffer; on failure the old block is released and the pointer becomes null.
void grow(void*& p, std::size_t count, std::size_t elem) {
    void* q = work_realloc(p, count, elem);
    if (q == nullptr) work_free(p);
    p = q;
}

bool grow_buffers(std::size_t M, std::size_t elem) {
    std::size_t bytes = 0;
    if (!checked_mul(M, elem, bytes)) return false;
    if (SpaceAlloced < bytes) {
        SpaceAlloced = bytes;
        grow(Tmp0, M, elem);
        grow(Tmp1, M, elem);
        grow(Tmp2, M, elem);
        grow(Tmp3, M, elem);
    }
    if (MaxPermAlloced < M) {
        void* p = Perm;
        grow(p, M, sizeof(int));
        Perm = static_cast<int*>(p);
        MaxPermAlloced = M;
    }
    return Tmp0 && Tmp1 && Tmp2 && Tmp3 && Perm;
}

// Grows a buffer to at least count elements; false (and the buffer released) on failure.
bool grow_to(void*& p, std::size_t& bytes, std::size_t count, std::size_t elem) {
    std::size_t want = 0;
    if (!checked_mul(count, elem, want)) return false;
    if (bytes >= want && p != nullptr) return true;
    grow(p, count, elem);
    bytes = p != nullptr ? want : 0;
    return p != nullptr;
}

// Lanes of a strided dimension taken together. Rows of 512 doubles (a page) stream from
// memory almost as fast as whole rows; narrower blocks touch a new page every few values. With
// several workers the blocks narrow (to multiples of 16 lanes) until each worker has two.
// A column's arithmetic does not depend on the block it is taken in, so neither do the results.
std::size_t lane_block(std::size_t lanes, int workers) {
    constexpr std::size_t kWidest = 512;
    const std::size_t parts = workers > 1 ? 2 * static_cast<std::size_t>(workers) : 1;
    std::size_t b = (lanes + parts - 1) / parts;
    b = (b + 15) / 16 * 16;
    return b > kWidest ? kWidest : b;
}

// A worker's gather pair grown to `count` values of T in each part; null when no memory. Each
// part takes whole pages, and the imaginary part starts half a page and one cache line past the
// end of the real one, so that the same element of both never falls into the same cache set
// (as in work_pair).
template <class T>
T* grow_pair(WorkerScratch& ws, std::size_t count) {
    constexpr std::size_t kPage = 4096;
    std::size_t bytes = 0;
    if (!checked_mul(count, sizeof(T), bytes) || bytes > (SIZE_MAX - kPairShift) / 2 - kPage)
        return nullptr;
    if (ws.pair == nullptr || ws.pair_part < bytes) {
        const std::size_t part = (bytes + kPage - 1) / kPage * kPage;
        work_free(ws.pair);
        ws.pair = work_calloc(2 * part + kPairShift, 1);
        ws.pair_part = ws.pair != nullptr ? part : 0;
    }
    return static_cast<T*>(ws.pair);
}

// Where the imaginary part of a worker's pair starts, in values of T past the real part.
template <class T>
std::size_t pair_offset(const WorkerScratch& ws) {
    return (ws.pair_part + kPairShift) / sizeof(T);
}

// Rows longer than a batch and up to this length are copied into the worker's pair, transformed
// there and copied back in natural order: the real and imaginary arrays of a power-of-two grid lie
// a multiple of the page size apart, and two rows of 4096 values meet in the same cache sets.
constexpr std::size_t kMaxCopiedRow = std::size_t{1} << 16;

// Lanes of a strided dimension of length n that go through a worker's gather block together
// (0: the dimension is transformed in place, block lanes at a time). In place, each sweep of
// passes streams a block of `block` lanes through the shared cache, and with several workers
// their blocks contend for it; gathered, each value is read and written once and all passes run
// in the worker's own cache. On one thread a block that fits the shared cache goes faster in
// place (1024 and 2048 points). The gather takes 16 lanes (two cache lines of doubles per
// element) where 16 rows fit kGatherBytes, else 8; columns longer than kMaxGathered stay in
// place. Either way every lane gets the same arithmetic.
std::size_t gather_lanes(std::size_t n, std::size_t block, std::size_t elem, int workers) {
    constexpr std::size_t kGatherBytes = std::size_t{1} << 20;
    constexpr std::size_t kSharedCacheBytes = std::size_t{16} << 20;
    constexpr std::size_t kMaxGathered = std::size_t{1} << 14;
    if (n > kMaxGathered) return 0;
    const std::size_t row = 2 * elem * n;
    if (workers == 1 && block * row <= kSharedCacheBytes) return 0;
    return 16 * row <= kGatherBytes ? 16 : 8;
}

// One dimension: plan, pieces, threads.
template <class T>
int transform_dimension(const Names& names, const fft::Dim& d, T Re[], T Im[], int sigma,
                        double scale, int threads) {
    int f[fft::kFactorRoom];
    int nsquare = 0;
    const int nf = fft::factorize(d.n, f, nsquare);
    if (nf > kMaxFactors) {
        say(names.factor_error);
        say(names.memory_error);
        return -1;
    }
    for (int k = 0; k < nf; ++k) factor[k] = f[k];
    const std::size_t capacity = SpaceAlloced / sizeof(T);
    const fft::PlanNeeds need = fft::plan_needs(d.n, factor, nf, nsquare);
    bool fits = need.rotation <= capacity && need.odd <= capacity && need.perm <= MaxPermAlloced;
    for (int k = 0; k < nf; ++k)
        if (static_cast<std::size_t>(factor[k]) > capacity) fits = false;
    if (fits && need.chirp > 0) fits = grow_to(ChirpStore, ChirpBytes, need.chirp, sizeof(T));
    if (!fits) {
        say(names.memory_error);
        return -1;
    }

    // The pieces: ranges of rows along a contiguous dimension, blocks of lanes along a strided
    // one, several blocks to a piece when the transforms are short.
    const std::size_t n = static_cast<std::size_t>(d.n);
    std::size_t block = 0, blocks = 0, items = 0, grain = 0;
    if (d.lanes == 1) {
        items = d.outer;
        grain = kPieceValues / n > 0 ? kPieceValues / n : 1;
        if (need.chirp_lanes > 0)
            grain = (grain + fft::kChirpLanes - 1) / fft::kChirpLanes * fft::kChirpLanes;
    } else {
        block = lane_block(d.lanes, threads);
        blocks = (d.lanes + block - 1) / block;
        items = d.outer * blocks;
        grain = kPieceValues / (block * n) > 0 ? kPieceValues / (block * n) : 1;
    }
    const std::size_t pieces = chunk_count(items, grain);
    const int workers = static_cast<std::size_t>(threads) < pieces
                            ? threads
                            : static_cast<int>(pieces > 0 ? pieces : 1);
    fft::Scratch<T> scratch[kMaxThreads];
    std::size_t gather = 0;
    if (need.chirp == 0) {
        if (d.lanes > 1)
            gather = gather_lanes(n, block, sizeof(T), workers);
        else if (n > fft::kMaxBatchLength && n <= kMaxCopiedRow && d.s == 1)
            gather = 1;
    }
    if (gather > 0) {
        for (int w = 0; w < workers; ++w) {
            WorkerScratch& ws = Workers[w];
            T* re = grow_pair<T>(ws, gather * n);
            if (re == nullptr) {
                say(names.memory_error);
                return -1;
            }
            scratch[w].gr = re;
            scratch[w].gi = re + pair_offset<T>(ws);
            scratch[w].gather = gather;
        }
        if (!grow_to(GatherSrc, GatherSrcBytes, 2 * n, sizeof(int))) {
            say(names.memory_error);
            return -1;
        }
    }
    if (need.chirp_lanes > 0) {
        for (int w = 0; w < workers; ++w) {
            WorkerScratch& ws = Workers[w];
            if (!grow_to(ws.re, ws.re_bytes, need.chirp_lanes, sizeof(T)) ||
                !grow_to(ws.im, ws.im_bytes, need.chirp_lanes, sizeof(T))) {
                say(names.memory_error);
                return -1;
            }
            scratch[w].re = static_cast<T*>(ws.re);
            scratch[w].im = static_cast<T*>(ws.im);
        }
    }

    fft::Plan<T> plan;
    fft::build_plan(
        plan, d.n, factor, nf, nsquare, sigma,
        fft::PlanStore<T>{static_cast<T*>(Tmp0), static_cast<T*>(Tmp1), static_cast<T*>(Tmp2),
                          static_cast<T*>(Tmp3), Perm, static_cast<T*>(ChirpStore)});
    fft::set_scale(plan, scale);
    if (gather > 0) {
        int* src = static_cast<int*>(GatherSrc);
        fft::natural_order(plan, src, src + n);
        for (int w = 0; w < workers; ++w) scratch[w].src = src;
    }
    // The pieces run on the pool. A stop check given to parallel_for (the host's interrupt) is
    // asked between pieces; a loop that did not get done unwinds like any failure below.
    Outcome r;
    if (d.lanes == 1) {
        r = parallel_for(
            items, grain, workers,
            [&](std::size_t b, std::size_t e, int w) {
                fft::transform_rows(plan, d, Re, Im, b, e - b, scratch[w]);
                return true;
            },
            interrupted);
    } else {
        r = parallel_for(
            items, grain, workers,
            [&](std::size_t b, std::size_t e, int w) {
                for (std::size_t item = b; item < e; ++item) {
                    const std::size_t o = item / blocks, first = (item % blocks) * block;
                    const std::size_t count = d.lanes - first < block ? d.lanes - first : block;
                    fft::transform_block(plan, d, Re, Im, o, first, count, scratch[w]);
                }
                return true;
            },
            interrupted);
    }
    // A pending interrupt stops the transform between blocks; the caller tells it from a failure
    // by asking the hook again, and the buffers stay as they are for the next call.
    if (r == Outcome::stopped) return -1;
    if (r != Outcome::done) {
        say(names.memory_error);
        return -1;
    }
    return 0;
}

template <class T>
int fftn_impl(const Names& names, int ndim, const int dims[], T Re[], T Im[], int sign,
              double scaling) {
    // 1. the dimension list
    int nd = 0;
    const int kMaxDims = 1 << 20;
    if (dims == nullptr || (ndim < 0 && dims[0] != 0)) {
        say(names.dim_error);
        fft_free();
        return -1;
    }
    if (ndim > 0 && dims[0] != 0) {
        nd = ndim;
    } else {
        while (nd < kMaxDims && dims[nd] != 0) ++nd;
    }
    const std::size_t s = static_cast<std::size_t>(sign < 0 ? -static_cast<long long>(sign)
                                                            : static_cast<long long>(sign));
    std::size_t total = 1, span = s == 0 ? 1 : s, M = 1;
    int last = -1;  // the last dimension that is transformed: it also normalises
    for (int i = 0; i < nd; ++i) {
        if (dims[i] < 1 || !checked_mul(total, static_cast<std::size_t>(dims[i]), total) ||
            !checked_mul(span, static_cast<std::size_t>(dims[i]), span)) {
            say(names.dim_error);
            fft_free();
            return -1;
        }
        if (static_cast<std::size_t>(dims[i]) > M) M = static_cast<std::size_t>(dims[i]);
        if (dims[i] > 1) last = i;
    }
    const int sigma = sign > 0 ? 1 : -1;

    // the normalisation factor
    double c = 0;
    if (scaling == 0.0 || scaling == 1.0)
        c = 0;
    else if (scaling > 0)
        c = scaling;
    else if (scaling >= -1.0)
        c = static_cast<double>(total);
    // Not a bare else: a NaN scaling fails every comparison and is left unscaled, as 0 is.
    else if (scaling < -1.0)
        c = std::sqrt(static_cast<double>(total));
    const double inv = c != 0 ? 1.0 / c : 0.0;

    // 2. each dimension in list order
    const int threads = (last >= 0 && total >= kParallelValues) ? thread_count() : 1;
    std::size_t before = 1;
    for (int i = 0; i < nd; ++i) {
        const int n = dims[i];
        fft::Dim d;
        d.n = n;
        d.s = static_cast<std::ptrdiff_t>(s);
        d.lanes = before;
        d.inc = static_cast<std::ptrdiff_t>(before * s);
        d.outer = total / (before * static_cast<std::size_t>(n));
        before *= static_cast<std::size_t>(n);
        if (n == 1) continue;
        if (!grow_buffers(M, sizeof(T))) {
            say(names.memory_error);
            fft_free();
            return -1;
        }
        if (transform_dimension(names, d, Re, Im, sigma, i == last ? inv : 0.0, threads) != 0) {
            fft_free();
            return -1;
        }
    }

    // 3. normalisation, when no dimension was there to carry it
    if (last < 0 && c != 0) {
        for (std::size_t k = 0; k < total; ++k) {
            Re[k * s] = static_cast<T>(Re[k * s] * inv);
            Im[k * s] = static_cast<T>(Im[k * s] * inv);
        }
    }
    return 0;
}

}  // namespace

int fftn(int ndim, const int dims[], double Re[], double Im[], int sign, double scaling) {
    return fftn_impl<double>(kDoubleNames, ndim, dims, Re, Im, sign, scaling);
}

int fftnf(int ndim, const int dims[], float Re[], float Im[], int sign, double scaling) {
    return fftn_impl<float>(kFloatNames, ndim, dims, Re, Im, sign, scaling);
}

void fft_free() {
    work_free(Tmp0);
    work_free(Tmp1);
    work_free(Tmp2);
    work_free(Tmp3);
    work_free(Perm);
    Tmp0 = Tmp1 = Tmp2 = Tmp3 = nullptr;
    Perm = nullptr;
    SpaceAlloced = 0;
    MaxPermAlloced = 0;
    work_free(ChirpStore);
    ChirpStore = nullptr;
    ChirpBytes = 0;
    for (WorkerScratch& w : Workers) {
        work_free(w.re);
        work_free(w.im);
        work_free(w.pair);
        w = WorkerScratch{};
    }
    work_free(GatherSrc);
    GatherSrc = nullptr;
    GatherSrcBytes = 0;
}

FftBuffers fft_buffers() {
    std::uint64_t extra = ChirpBytes;
    for (const WorkerScratch& w : Workers)
        extra += w.re_bytes + w.im_bytes + (w.pair != nullptr ? 2 * w.pair_part + kPairShift : 0);
    extra += GatherSrcBytes;
    return FftBuffers{SpaceAlloced, MaxPermAlloced, extra};
}

WorkPair work_pair(std::size_t count) {
    // im - re: count rounded up to whole pages, then half a page and one cache line more
    constexpr std::size_t kPage = 4096 / sizeof(double), kShift = kPairShift / sizeof(double);
    WorkPair w;
    std::size_t gap = 0, total = 0;
    if (count > SIZE_MAX - kPage - kShift) return w;
    gap = (count + kPage - 1) / kPage * kPage + kShift;
    if (gap > SIZE_MAX - count) return w;
    total = gap + count;
    w.block = WorkPtr<double>(static_cast<double*>(work_calloc(total, sizeof(double))));
    if (!w.block) return w;
    w.re = w.block.get();
    w.im = w.re + gap;
    return w;
}

int fft_factors(int n, int out[], int cap) {
    if (n < 1) return 0;
    int f[fft::kFactorRoom];
    int nsquare = 0;
    const int nf = fft::factorize(n, f, nsquare);
    for (int k = 0; k < nf && k < cap; ++k) out[k] = f[k];
    return nf;
}

}  // namespace rv
