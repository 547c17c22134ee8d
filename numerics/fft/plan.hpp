// The plan of one dimension: its factor sequence and the tables its passes read (rotation
// factors, odd-prime cosines, chirp-z data, permutation tables). It is built on the calling
// thread before the passes start and only read while they run, by any number of threads.
#pragma once

#include <cstddef>

#include "numerics/fft/kernels.hpp"

namespace rv {
namespace fft {

constexpr int kMaxFactors = 11;
// Room for any factor sequence of an int length (the count check comes after factoring).
constexpr int kFactorRoom = 64;

// Writes the factor sequence of n into f (kFactorRoom entries): square factors, the square-free
// factors (or one leftover 2, 3 or 4), the square factors reversed. Returns the count; nsquare
// receives the number of square factors.
int factorize(int n, int f[], int& nsquare);

// One dimension of the array, as the passes see it.
struct Dim {
    int n;               // length
    std::ptrdiff_t inc;  // distance of consecutive elements of this dimension (stride included)
    std::size_t lanes;   // number of earlier-dimension elements (inc / s)
    std::ptrdiff_t s;    // element stride
    std::size_t outer;   // number of later-dimension combinations
};

// Lanes of a chirp-z convolution taken together: the scratch of one worker holds kChirpLanes
// sequences of the power-of-two length side by side.
constexpr std::size_t kChirpLanes = 8;
// Passes of a power-of-two convolution length up to 2^32 (radix 4, one radix 2 first when the
// exponent is odd).
constexpr int kMaxChirpPasses = 17;

// The chirp-z transform of one prime p: the p-point DFT as a cyclic convolution of length lb
// (a power of two, at least 2p - 1), carried out with radix-4 (and one radix-2) passes forward
// and their inverses backward, so that neither needs a permutation.
template <class T>
struct Chirp {
    int p = 0;
    int lb = 0;
    const T* cr = nullptr;  // c_k = exp(sigma pi i k^2 / p), k = 0 .. p-1
    const T* ci = nullptr;
    const T* br = nullptr;  // forward passes of the conjugate chirp (digit-reversed), over lb
    const T* bi = nullptr;
    const T* wr = nullptr;  // rotation factors of the length-lb passes, forward sign
    const T* wi = nullptr;
    const T* vi = nullptr;  // wi negated: those of the inverse passes
    int nf = 0;
    int f[kMaxChirpPasses] = {};
    std::size_t off[kMaxChirpPasses] = {};  // entry of pass i in the rotation tables
};

// Values of T that the tables of one chirp take, and the lb it uses.
std::size_t chirp_length(int p);
std::size_t chirp_storage(int p);

// Fills the tables of the chirp for p in `store` (chirp_storage(p) values). Calls sine and
// cosine p times and runs one forward transform of length lb.
template <class T>
void build_chirp(Chirp<T>& c, int p, int sigma, T* store);

// Per-worker scratch: kChirpLanes sequences of lb values for the chirp-z passes; and for the
// gathered lanes of a strided dimension (see transform_block) `gather` lanes of the transform
// side by side in gr/gi (gather * n values each) and the natural-order sources of its n
// elements in src. gather == 0: the strided dimension is transformed in place.
template <class T>
struct Scratch {
    T* re = nullptr;
    T* im = nullptr;
    T* gr = nullptr;
    T* gi = nullptr;
    int* src = nullptr;
    std::size_t gather = 0;
};

// One butterfly pass: radix p applied to sub-transforms of length K.
template <class T>
struct Pass {
    int p;
    std::size_t K;
    const T* wr;  // w^(r m) at (r-1)*(K/p) + m; null for the last pass (all factors 1)
    const T* wi;
    int sigma;
    const OddTable<T>* odd;  // p > 5 up to kMaxDirectPrime
    const Chirp<T>* chirp;   // larger primes
    double scale;            // last pass of radix 2 to 5: multiply the outputs by it (0: no)
};

template <class T>
struct Plan {
    int n = 0, nf = 0, nsquare = 0, sigma = 1;
    int f[kFactorRoom] = {};
    Pass<T> pass[kMaxFactors] = {};
    bool has_chirp = false;
    OddTable<T> odd[kMaxFactors] = {};  // one per distinct direct odd prime
    Chirp<T> chirps[kMaxFactors] = {};  // one per distinct chirp-z prime
    std::size_t S = 1, Q = 1;           // square-factor product, square-free product
    const int* rev = nullptr;           // square-factor reversal, S entries
    const int* cycles = nullptr;        // square-free permutation, Q - 1 entries; null: none
    double scale_after = 0;             // normalisation after the permutation (0: none)
};

// The normalisation by `scale` (0: none) goes into the last pass where its kernel can take it,
// else after the permutation.
template <class T>
void set_scale(Plan<T>& plan, double scale) {
    if (plan.nf > 0 && plan.pass[plan.nf - 1].p <= 5)
        plan.pass[plan.nf - 1].scale = scale;
    else
        plan.scale_after = scale;
}

// The rotation factors w^(r m) of a pass of radix p at length K, w = exp(sigma 2 pi i / K), by
// the recurrence: entry (r-1)*(K/p) + m.
template <class T>
void rotation_table(T* wr, T* wi, int K, int p, int sigma);

// Values each table buffer needs for the plan of a factor sequence, beside the int entries of
// the permutation tables; false when a buffer of `capacity` entries cannot hold them.
struct PlanNeeds {
    std::size_t rotation = 0;     // values of the rotation table
    std::size_t odd = 0;          // values of the odd-prime tables
    std::size_t perm = 0;         // int entries of the permutation tables
    std::size_t chirp = 0;        // values of all chirp tables
    std::size_t chirp_lanes = 0;  // values of one worker's chirp scratch (each of re, im)
};
PlanNeeds plan_needs(int n, const int f[], int nf, int nsquare);

// Where the plan's tables go: rotation table in wr/wi, odd-prime tables in oc/os, permutation
// tables in perm, chirp tables in chirp; each large enough for plan_needs.
template <class T>
struct PlanStore {
    T* wr;
    T* wi;
    T* oc;
    T* os;
    int* perm;
    T* chirp;
};

template <class T>
void build_plan(Plan<T>& plan, int n, const int f[], int nf, int nsquare, int sigma,
                const PlanStore<T>& store);

}  // namespace fft
}  // namespace rv
