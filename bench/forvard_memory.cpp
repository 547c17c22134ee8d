// Peak extra memory of RVForvard: the rise of the process's peak resident set during one call,
// less the output field, in units of one N x N array of doubles. Each size runs in a fresh child
// process so that earlier peaks do not hide it.
//   bench_forvard_memory
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "core/commands.hpp"
#include "host/local/local_host.hpp"

namespace {

long peak_kib() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// Runs in the child: prints one table row.
void measure(int N) {
    rv::host::FieldSpec spec;
    spec.N = N;
    spec.size = 5e-3;
    spec.lambda = 633e-9;
    const std::size_t NN = static_cast<std::size_t>(N) * N;
    std::vector<double> re(NN), im(NN);
    for (std::size_t k = 0; k < NN; ++k) {
        re[k] = std::cos(0.001 * k);
        im[k] = std::sin(0.002 * k);
    }
    auto F = rv::host::make_field(spec, re, im);
    auto z = rv::host::scalar(0.3);
    const long before = peak_kib();
    auto r = rv::host::call(rv::RVForvard, 1, {z.get(), F.get()});
    const long after = peak_kib();
    const double array_kib = NN * sizeof(double) / 1024.0;
    const double output_kib = 2.0 * N * (N + 1) * sizeof(double) / 1024.0;
    const double extra = (after - before) - output_kib;
    std::printf("%6d %14.1f %14.1f %16.2f %s\n", N, (after - before) / 1024.0, extra / 1024.0,
                extra / array_kib, r.raised ? r.error.c_str() : "");
}

}  // namespace

int main() {
    std::printf("\nPeak extra memory of RVForvard (beside its input and output field)\n");
    std::printf("%6s %14s %14s %16s\n", "N", "peak rise MiB", "extra MiB", "N x N arrays");
    std::fflush(stdout);
    for (int N : {512, 1024, 2048}) {
        const pid_t pid = fork();
        if (pid == 0) {
            measure(N);
            std::fflush(stdout);
            _exit(0);
        }
        int status = 0;
        waitpid(pid, &status, 0);
    }
    return 0;
}
