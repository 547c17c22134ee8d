// Samples of repeated timings, and the result lines that scripts/bench.sh gathers into its
// summary table. A line reads
//   RVBENCH <row> <Rayvault min s> <Rayvault median s> <other min s> <other median s>
// and a line of context (thread counts, libraries)
//   RVINFO <key> <text>
#pragma once

#include <algorithm>
#include <cstdio>
#include <vector>

namespace rv::bench {

// The times of one side of a comparison, in seconds, one per repetition.
class Samples {
  public:
    void add(double seconds) { s_.push_back(seconds); }
    bool empty() const { return s_.empty(); }
    double min() const { return s_.empty() ? 0.0 : *std::min_element(s_.begin(), s_.end()); }
    // The middle sample, or the mean of the two middle ones.
    double median() const {
        if (s_.empty()) return 0.0;
        std::vector<double> v = s_;
        std::sort(v.begin(), v.end());
        const std::size_t h = v.size() / 2;
        return v.size() % 2 ? v[h] : 0.5 * (v[h - 1] + v[h]);
    }

  private:
    std::vector<double> s_;
};

inline void report(const char* row, const Samples& rayvault, const Samples& other) {
    if (rayvault.empty() || other.empty()) return;
    std::printf("RVBENCH %s %.6e %.6e %.6e %.6e\n", row, rayvault.min(), rayvault.median(),
                other.min(), other.median());
    std::fflush(stdout);
}

inline void info(const char* key, const char* text) {
    std::printf("RVINFO %s %s\n", key, text);
    std::fflush(stdout);
}

}  // namespace rv::bench
