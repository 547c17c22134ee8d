// Factoring, and the tables of a dimension's plan.
#include "numerics/fft/plan.hpp"

#include <cmath>

#include "numerics/fft/permute.hpp"

namespace rv {
namespace fft {

// Splits n so that every square divisor shows up as a factor on both sides of a square-free
// middle, giving a palindromic outer part. For 720 the loops pull out 4 (from 16) and 3 (from 9),
// leave 5 in the middle and mirror the rest: 4, 3, 5, 3, 4, with nsquare 2. n = 1 yields no
// factors.
int factorize(int n, int f[], int& nsquare) {
    int cnt = 0;
    while (n % 16 == 0) {
        f[cnt++] = 4;
        n /= 16;
    }
    // Testing j against n / j keeps j * j from overflowing. A composite j never divides here,
    // since the squares of its primes are already gone.
    for (int j = 3; j <= n / j; j += 2) {
        while (n % (j * j) == 0) {
            f[cnt++] = j;
            n /= j * j;
        }
    }
    // A leftover 4 stays one radix-4 middle factor instead of a mirrored pair of 2s.
    if (n <= 4) {
        nsquare = cnt;
        if (n != 1) f[cnt++] = n;
    } else {
        if (n % 4 == 0) {
            f[cnt++] = 2;
            n /= 4;
        }
        nsquare = cnt;
        for (int j = 2; j <= n; j = (j == 2) ? 3 : j + 2) {
            if (n % j == 0) {
                f[cnt++] = j;
                n /= j;
            }
        }
    }
    for (int k = nsquare - 1; k >= 0; --k) f[cnt++] = f[k];
    return cnt;
}

// Fills (p - 1) * (K / p) entries with two sine calls, stepping m by a rotation through theta. For
// K = 12, p = 3 each row has 4 entries, and w^(2 * 3) lands at index 7.
template <class T>
void rotation_table(T* wr, T* wi, int K, int p, int sigma) {
    const std::size_t L = static_cast<std::size_t>(K / p);
    const T theta = static_cast<T>(sigma) * static_cast<T>(kTwoPi) / static_cast<T>(K);
    const T sh = std::sin(theta / 2);
    // alpha equals 1 - cos(theta); the half-angle form avoids the cancellation of that subtraction
    // when theta is small.
    const T alpha = 2 * sh * sh;
    const T beta = std::sin(theta);
    T c = 1, s = 0;
    for (std::size_t m = 0; m < L; ++m) {
        wr[m] = c;
        wi[m] = s;
        T pr = c, pi = s;
        for (int r = 2; r < p; ++r) {
            cmul(pr, pi, c, s);
            wr[(r - 1) * L + m] = pr;
            wi[(r - 1) * L + m] = pi;
        }
        const T c1 = c - (alpha * c + beta * s);
        const T s1 = (beta * c - alpha * s) + s;
        // A point that has drifted outside the unit circle gets a factor below 1, one inside a
        // factor above 1.
        const T fix = 2 - (c1 * c1 + s1 * s1);
        c = c1 * fix;
        s = s1 * fix;
    }
}

namespace {

// cos and sin of t 2 pi / p by rotation from one call of each, mirrored for the upper half.
template <class T>
void odd_table(T* ctab, T* stab, int p, int sigma) {
    const T c1 = std::cos(static_cast<T>(kTwoPi) / static_cast<T>(p));
    const T s1 = static_cast<T>(sigma) * std::sin(static_cast<T>(kTwoPi) / static_cast<T>(p));
    T c = c1, sn = s1;
    for (int t = 1; t <= (p - 1) / 2; ++t) {
        ctab[t - 1] = c;
        stab[t - 1] = sn;
        // Angle p - t has the same cosine and the opposite sine. With p = 7, t = 2 fills entries 1
        // and 4.
        ctab[p - t - 1] = c;
        stab[p - t - 1] = -sn;
        const T cn = c * c1 - sn * s1;
        sn = c * s1 + sn * c1;
        c = cn;
    }
    ctab[p - 1] = 1;
    stab[p - 1] = 0;
}

bool direct_odd(int p) { return p > 5 && p <= kMaxDirectPrime; }
bool chirped(int p) { return p > kMaxDirectPrime; }

// True when f[i] is the first occurrence of its value in the sequence.
bool first_of_its_kind(const int f[], int i) {
    for (int k = 0; k < i; ++k)
        if (f[k] == f[i]) return false;
    return true;
}

}  // namespace

PlanNeeds plan_needs(int n, const int f[], int nf, int nsquare) {
    PlanNeeds need;
    if (nf == 0) return need;
    // Each pass but the last takes K - K/p values, and the sum telescopes: 2, 3, 2 for n = 12
    // needs 6 + 4 = 12 - 2.
    need.rotation = static_cast<std::size_t>(n - f[nf - 1]);
    for (int i = 0; i < nf; ++i) {
        if (!first_of_its_kind(f, i)) continue;
        if (direct_odd(f[i])) need.odd += static_cast<std::size_t>(f[i]);
        if (chirped(f[i])) {
            need.chirp += chirp_storage(f[i]);
            const std::size_t lanes = chirp_length(f[i]) * kChirpLanes;
            // Tables of different primes add up, but the scratch need only fit the longest
            // convolution.
            if (lanes > need.chirp_lanes) need.chirp_lanes = lanes;
        }
    }
    std::size_t S = 1, Q = 1;
    for (int i = 0; i < nsquare; ++i) S *= static_cast<std::size_t>(f[i]);
    for (int i = nsquare; i < nf - nsquare; ++i) Q *= static_cast<std::size_t>(f[i]);
    // These two conditions must match those in build_plan. For 60 = 2, 3, 5, 2 they give 2 + 14
    // entries.
    if (nsquare > 0) need.perm += S;
    if (nf - 2 * nsquare > 1) need.perm += Q - 1;
    return need;
}

// Needs nf within kMaxFactors and a freshly constructed plan, since has_chirp, rev and cycles are
// set only when used. Passes point into both the store and the plan's own arrays, so the store
// must outlive the plan, and a copied plan would still refer to the original's tables.
template <class T>
void build_plan(Plan<T>& plan, int n, const int f[], int nf, int nsquare, int sigma,
                const PlanStore<T>& store) {
    plan.n = n;
    plan.nf = nf;
    plan.nsquare = nsquare;
    plan.sigma = sigma;
    for (int i = 0; i < nf; ++i) plan.f[i] = f[i];
    std::size_t rot = 0, odd = 0, chirp = 0;
    int nodd = 0, nchirp = 0;
    std::size_t K = static_cast<std::size_t>(n);
    for (int i = 0; i < nf; ++i) {
        const int p = f[i];
        Pass<T>& ps = plan.pass[i];
        ps = Pass<T>{p, K, nullptr, nullptr, sigma, nullptr, nullptr, 0.0};
        // In the last pass K equals p, so its factors are all 1 and the pointers stay null.
        if (i + 1 < nf) {
            rotation_table(store.wr + rot, store.wi + rot, static_cast<int>(K), p, sigma);
            ps.wr = store.wr + rot;
            ps.wi = store.wi + rot;
            rot += K - K / static_cast<std::size_t>(p);
        }
        // the tables of a prime serve every pass of that prime
        for (int k = 0; k < i; ++k)
            if (f[k] == p) {
                ps.odd = plan.pass[k].odd;
                ps.chirp = plan.pass[k].chirp;
            }
        if (first_of_its_kind(f, i) && direct_odd(p)) {
            odd_table(store.oc + odd, store.os + odd, p, sigma);
            plan.odd[nodd] = OddTable<T>{p, store.oc + odd, store.os + odd};
            ps.odd = &plan.odd[nodd++];
            odd += static_cast<std::size_t>(p);
        }
        if (first_of_its_kind(f, i) && chirped(p)) {
            build_chirp(plan.chirps[nchirp], p, sigma, store.chirp + chirp);
            ps.chirp = &plan.chirps[nchirp++];
            chirp += chirp_storage(p);
            plan.has_chirp = true;
        }
        // The next pass works on the shorter sub-transforms: 60, 30, 10, 2 for the factors 2, 3,
        // 5, 2.
        K /= static_cast<std::size_t>(p);
    }
    plan.S = 1;
    plan.Q = 1;
    for (int i = nsquare; i < nf - nsquare; ++i) plan.Q *= static_cast<std::size_t>(f[i]);
    std::size_t used = 0;
    if (nsquare > 0) {
        plan.S = square_reversal(f, nsquare, store.perm);
        plan.rev = store.perm;
        used = plan.S;
    }
    // The cycles follow the reversal's S entries in the same buffer; a single middle factor needs
    // no reordering.
    if (nf - 2 * nsquare > 1) {
        squarefree_cycles(f + nsquare, nf - 2 * nsquare, store.perm + used);
        plan.cycles = store.perm + used;
    }
}

// The template bodies are defined here, so other source files can link only against these two
// types.
template void rotation_table<double>(double*, double*, int, int, int);
template void rotation_table<float>(float*, float*, int, int, int);
template void build_plan<double>(Plan<double>&, int, const int[], int, int, int,
                                 const PlanStore<double>&);
template void build_plan<float>(Plan<float>&, int, const int[], int, int, int,
                                const PlanStore<float>&);

}  // namespace fft
}  // namespace rv
