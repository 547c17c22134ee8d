// Peak extra memory of RVForvard: the rise of the process's peak resident set during one call,
// less the output field, in units of one N x N array of doubles; and that of fftn itself (its
// work buffers, chirp-z tables and per-thread scratch) on one and on eight threads. Each case
// runs in a fresh child process so that earlier peaks do not hide it.
//   bench_forvard_memory
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "commands/commands.hpp"
#include "host/local/local_host.hpp"
#include "numerics/fft.hpp"
#include "numerics/parallel.hpp"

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

// Runs in the child: one fftn on an N x N grid whose arrays are in place (and touched) before.
void measure_fftn(int N, int threads) {
    rv::set_thread_count(threads);
    const std::size_t NN = static_cast<std::size_t>(N) * N;
    rv::WorkPair w = rv::work_pair(NN);
    for (std::size_t k = 0; k < NN; ++k) {
        w.re[k] = std::cos(0.001 * k);
        w.im[k] = std::sin(0.002 * k);
    }
    const int dims[2] = {N, N};
    const long before = peak_kib();
    const int r = rv::fftn(2, dims, w.re, w.im, 1, N);
    const long after = peak_kib();
    const double array_kib = NN * sizeof(double) / 1024.0;
    std::printf("%6d %8d %14.2f %16.3f %s\n", N, threads, (after - before) / 1024.0,
                (after - before) / array_kib, r == 0 ? "" : "failed");
}

template <class F>
void in_child(F f) {
    const pid_t pid = fork();
    if (pid == 0) {
        f();
        std::fflush(stdout);
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
}

}  // namespace

int main() {
    std::printf("\nPeak extra memory of RVForvard (beside its input and output field)\n");
    std::printf("%6s %14s %14s %16s\n", "N", "peak rise MiB", "extra MiB", "N x N arrays");
    std::fflush(stdout);
    for (int N : {512, 1024, 2048}) in_child([N] { measure(N); });
    std::printf("\nPeak extra memory of fftn itself on N x N (beside its two arrays)\n");
    std::printf("%6s %8s %14s %16s\n", "N", "threads", "peak rise MiB", "N x N arrays");
    std::fflush(stdout);
    for (int N : {1024, 2048, 4096, 1021, 2049})
        for (int threads : {1, 8}) in_child([N, threads] { measure_fftn(N, threads); });
    return 0;
}
