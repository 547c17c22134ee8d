// Tables of the two permutation stages.
#include "numerics/fft/permute.hpp"

#include "numerics/fft/plan.hpp"

namespace rv {
namespace fft {

std::size_t square_reversal(const int* f, int nsquare, int* rev) {
    std::size_t wrev[kMaxFactors], S = 1;
    for (int i = nsquare - 1; i >= 0; --i) {
        wrev[i] = S;
        S *= static_cast<std::size_t>(f[i]);
    }
    int digit[kMaxFactors] = {0};
    std::size_t r = 0;
    for (std::size_t v = 0; v < S; ++v) {
        rev[v] = static_cast<int>(r);
        for (int i = 0; i < nsquare; ++i) {
            if (++digit[i] < f[i]) {
                r += wrev[i];
                break;
            }
            digit[i] = 0;
            r -= wrev[i] * static_cast<std::size_t>(f[i] - 1);
        }
    }
    return S;
}

void squarefree_cycles(const int* mid, int b, int* cycles) {
    std::size_t Q = 1;
    for (int i = 0; i < b; ++i) Q *= static_cast<std::size_t>(mid[i]);
    // source of natural index B: its digits (least significant first in B) read most
    // significant first
    for (std::size_t B = 1; B < Q; ++B) {
        std::size_t rest = B, src = 0;
        for (int i = 0; i < b; ++i) {
            const std::size_t r = static_cast<std::size_t>(mid[i]);
            src = src * r + rest % r;
            rest /= r;
        }
        cycles[B - 1] = static_cast<int>(src);
    }
    // In increasing order, the first position met of each cycle is its smallest: the others
    // are marked as they are walked.
    for (std::size_t B = 1; B < Q; ++B) {
        const int e = cycles[B - 1];
        if (e < 0 || static_cast<std::size_t>(e) == B) continue;
        std::size_t cur = static_cast<std::size_t>(e);
        while (cur != B) {
            const int next = cycles[cur - 1];
            cycles[cur - 1] = -next - 1;
            cur = static_cast<std::size_t>(next);
        }
    }
}

}  // namespace fft
}  // namespace rv
