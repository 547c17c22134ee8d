// The thread pool: chunking, worker indexes, failures, stops, nesting, the thread count.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "numerics/parallel.hpp"

#if defined(__linux__)
#include <sched.h>
#endif

namespace rv {
namespace {

// Drives parallel_for through its public calls and checks what comes back as an Outcome. A test
// typically sets a thread count, asks parallel_workers how many workers the loop needs, and passes
// that number to parallel_for with a body that receives a half-open item range and a worker index
// and returns false to fail. The count has to be set before parallel_workers is called, because
// the answer depends on it. The thread count and RAYVAULT_THREADS are shared by the whole process,
// so guard objects put them back at scope end. Bodies may run on several threads at once and so
// record results in atomics, under a mutex or in slots of their own.
constexpr int kThreadCounts[] = {1, 2, 3, 8};

// Restores the default thread count when a test ends, however it ends.
struct ThreadCount {
    explicit ThreadCount(int n) { set_thread_count(n); }
    ~ThreadCount() { set_thread_count(0); }
};

// Sets or clears RAYVAULT_THREADS for the lifetime of the object.
struct Environment {
    explicit Environment(const char* value) {
        if (const char* old = std::getenv("RAYVAULT_THREADS")) {
            // Copied before the variable changes, because setenv and unsetenv may invalidate the
            // pointer that getenv returned.
            saved = old;
            had = true;
        }
        if (value)
            setenv("RAYVAULT_THREADS", value, 1);
        else
            unsetenv("RAYVAULT_THREADS");
    }
    ~Environment() {
        if (had)
            setenv("RAYVAULT_THREADS", saved.c_str(), 1);
        else
            unsetenv("RAYVAULT_THREADS");
    }
    std::string saved;
    // Tells a variable that was unset from one set to an empty string, so that the destructor
    // restores the right state.
    bool had = false;
};

struct Shape {
    std::size_t count, grain;
};
// Edge shapes: no items, one item, a short last chunk (1000 by 64 ends with 960 to 1000, 40
// items), a grain equal to or above the count, a last chunk of a single item (4097 by 16), and a
// grain of zero.
constexpr Shape kShapes[] = {{0, 1},       {1, 1},       {7, 1},     {7, 3}, {1000, 64},
                             {1000, 1000}, {1000, 2000}, {4097, 16}, {10, 0}};

TEST(Parallel, EveryItemOnceInChunksThatIgnoreTheThreadCount) {
    for (int threads : kThreadCounts) {
        ThreadCount tc(threads);
        for (const Shape& sh : kShapes) {
            // A grain of 0 is expected to give the same chunks as a grain of 1.
            const std::size_t grain = sh.grain == 0 ? 1 : sh.grain;
            std::vector<std::atomic<int>> seen(sh.count);
            std::mutex m;
            std::set<std::pair<std::size_t, std::size_t>> chunks;
            const int workers = parallel_workers(sh.count, sh.grain);
            const Outcome r =
                parallel_for(sh.count, sh.grain, workers, [&](std::size_t b, std::size_t e, int w) {
                    for (std::size_t i = b; i < e; ++i) ++seen[i];
                    std::lock_guard<std::mutex> lk(m);
                    // A set would hide a chunk that ran twice; the per-item counters in seen catch
                    // that case.
                    chunks.insert({b, e});
                    // An index outside the range makes the body return false, so it surfaces below
                    // as an outcome other than done.
                    return w >= 0 && w < workers;
                });
            EXPECT_EQ(r, Outcome::done) << threads << " threads, count " << sh.count;
            for (std::size_t i = 0; i < sh.count; ++i) EXPECT_EQ(seen[i].load(), 1) << i;
            // The expected chunks come from count and grain alone: 7 items by 3 give 0-3, 3-6 and
            // 6-7, whatever the thread count.
            std::set<std::pair<std::size_t, std::size_t>> want;
            for (std::size_t b = 0; b < sh.count; b += grain)
                want.insert({b, b + grain < sh.count ? b + grain : sh.count});
            EXPECT_EQ(chunks, want) << threads << " threads, count " << sh.count;
            EXPECT_EQ(chunk_count(sh.count, sh.grain), want.size());
        }
    }
}

TEST(Parallel, WorkerCountIsTheSmallerOfThreadsAndChunks) {
    struct Case {
        int threads;
        std::size_t count, grain;
        int workers;
    };
    // With 3 threads, 10 items by 5 make 2 chunks, so 2 workers. An empty loop still reports 1
    // worker, never 0.
    const Case cases[] = {{1, 100, 1, 1}, {8, 100, 1, 8}, {8, 3, 1, 3},
                          {8, 0, 1, 1},   {3, 10, 5, 2},  {2, 1000, 10, 2}};
    for (const Case& c : cases) {
        ThreadCount tc(c.threads);
        EXPECT_EQ(parallel_workers(c.count, c.grain), c.workers)
            << c.threads << " " << c.count << " " << c.grain;
    }
}

// A sum over chunks, each chunk's partial sum kept by its index and added in chunk order: the
// same bits for every thread count.
TEST(Parallel, ChunkedReductionGivesTheSameBitsForEveryThreadCount) {
    // The count is no multiple of the grain: 101 chunks, the last holding 3 items.
    const std::size_t count = 100003, grain = 1000;
    std::vector<double> x(count);
    for (std::size_t i = 0; i < count; ++i) x[i] = 1.0 / (1.0 + static_cast<double>(i % 977));
    std::vector<double> sums;
    for (int threads : kThreadCounts) {
        ThreadCount tc(threads);
        std::vector<double> part(chunk_count(count, grain), 0.0);
        const Outcome r = parallel_for(count, grain, parallel_workers(count, grain),
                                       [&](std::size_t b, std::size_t e, int) {
                                           double s = 0;
                                           for (std::size_t i = b; i < e; ++i) s += x[i];
                                           // Chunks begin at multiples of the grain, so b = 3000
                                           // writes slot 3. No two chunks share a slot, and no
                                           // lock is needed.
                                           part[b / grain] = s;
                                           return true;
                                       });
        ASSERT_EQ(r, Outcome::done);
        double total = 0;
        for (double p : part) total += p;
        sums.push_back(total);
    }
    // Compares bytes, since == would accept 0.0 for -0.0. The reference sums[0] is the
    // single-thread run, the first entry of kThreadCounts.
    for (double s : sums) EXPECT_EQ(std::memcmp(&s, &sums[0], sizeof s), 0);
}

TEST(Parallel, AWorkerIndexServesOneChunkAtATime) {
    for (int threads : kThreadCounts) {
        ThreadCount tc(threads);
        const std::size_t count = 2000;
        const int workers = parallel_workers(count, 1);
        std::vector<std::atomic<int>> busy(static_cast<std::size_t>(workers));
        std::atomic<int> clashes{0};
        std::vector<double> out(count);
        const Outcome r = parallel_for(count, 1, workers, [&](std::size_t b, std::size_t, int w) {
            // fetch_add returns the value before the addition, so anything but 0 means another
            // chunk holding the same index is still running.
            if (busy[static_cast<std::size_t>(w)].fetch_add(1) != 0) ++clashes;
            double s = 0;
            // Gives each chunk some work between the two counter updates, so that overlapping use
            // of an index has time to show.
            for (int k = 0; k < 2000; ++k) s += 1.0 / (k + static_cast<double>(b) + 1);
            out[b] = s;
            busy[static_cast<std::size_t>(w)].fetch_sub(1);
            return true;
        });
        EXPECT_EQ(r, Outcome::done);
        EXPECT_EQ(clashes.load(), 0) << threads << " threads";
    }
}

// Two chunks that each wait for the other to have started can only finish on two threads.
TEST(Parallel, ChunksRunOnSeveralThreadsAtOnce) {
    ThreadCount tc(2);
    std::mutex m;
    std::condition_variable cv;
    int started = 0;
    bool met = true;
    const Outcome r = parallel_for(2, 1, 2, [&](std::size_t, std::size_t, int) {
        std::unique_lock<std::mutex> lk(m);
        ++started;
        cv.notify_all();
        // a generous safeguard, not a timing check: without a second thread this never ends
        if (!cv.wait_for(lk, std::chrono::seconds(60), [&] { return started == 2; })) met = false;
        return true;
    });
    EXPECT_EQ(r, Outcome::done);
    EXPECT_TRUE(met);
}

TEST(Parallel, FailuresAndExceptionsComeBackByValue) {
    struct Case {
        const char* what;
        int failing_chunk;
        bool throws;
    };
    const Case cases[] = {{"false", 5, false}, {"runtime_error", 17, true}, {"first", 0, true}};
    for (int threads : kThreadCounts) {
        ThreadCount tc(threads);
        for (const Case& c : cases) {
            std::atomic<int> ran{0};
            const Outcome r = parallel_for(64, 1, parallel_workers(64, 1),
                                           [&](std::size_t b, std::size_t, int) -> bool {
                                               ++ran;
                                               // The grain is 1, so the start of the range is also
                                               // the chunk number.
                                               if (static_cast<int>(b) != c.failing_chunk)
                                                   return true;
                                               if (c.throws) throw std::runtime_error("chunk");
                                               return false;
                                           });
            EXPECT_EQ(r, Outcome::failed) << c.what << ", " << threads << " threads";
            // Only the failing chunk is certain to have run; how many others ran beside it depends
            // on scheduling.
            EXPECT_GE(ran.load(), 1);
            // the pool carries on afterwards
            std::atomic<int> again{0};
            EXPECT_EQ(parallel_for(64, 1, parallel_workers(64, 1),
                                   [&](std::size_t, std::size_t, int) {
                                       ++again;
                                       return true;
                                   }),
                      Outcome::done);
            // All 64 chunks must run, which shows that the failure before left nothing behind that
            // cuts a later loop short.
            EXPECT_EQ(again.load(), 64);
        }
    }
    // bad_alloc is an exception like any other
    const Outcome r = parallel_for(
        4, 1, 4, [](std::size_t, std::size_t, int) -> bool { throw std::bad_alloc(); });
    // The ThreadCount guards above are gone by now, so this loop runs at the default count. Each
    // chunk that runs throws, yet the caller gets a single failed outcome.
    EXPECT_EQ(r, Outcome::failed);
}

std::atomic<int> stop_calls{0};
std::atomic<int> stop_after{0};
// Not atomic: the test writes it before starting a loop, and it is only read while loops run.
std::thread::id stop_thread;
std::atomic<bool> stop_elsewhere{false};
bool stop_check() {
    if (std::this_thread::get_id() != stop_thread) stop_elsewhere = true;
    // Counts the call first: with stop_after at 3, three calls return false and the fourth asks
    // for the stop.
    return ++stop_calls > stop_after;
}

TEST(Parallel, TheStopCheckRunsOnTheCallingThreadAndStopsTheLoop) {
    stop_thread = std::this_thread::get_id();
    for (int threads : kThreadCounts) {
        ThreadCount tc(threads);
        // Stop before the first chunk, stop partway, and a limit that 200 chunks are not expected
        // to reach.
        for (int after : {0, 3, 1000}) {
            stop_calls = 0;
            stop_after = after;
            stop_elsewhere = false;
            std::atomic<int> ran{0};
            const std::size_t count = 200;
            const Outcome r = parallel_for(
                count, 1, parallel_workers(count, 1),
                [&](std::size_t, std::size_t, int) {
                    ++ran;
                    return true;
                },
                stop_check);
            EXPECT_FALSE(stop_elsewhere.load());
            if (after >= 1000) {
                EXPECT_EQ(r, Outcome::done);
                EXPECT_EQ(ran.load(), 200);
            } else if (after == 0 || threads == 1) {
                // (with helpers running, a later stop may come when they have taken every chunk)
                EXPECT_EQ(r, Outcome::stopped) << threads << " threads, after " << after;
                // On one thread the check comes before each chunk, so three refusals let exactly
                // three chunks run. With after at 0 no chunk may run on any thread, so the first
                // check has to precede the helpers' work.
                EXPECT_EQ(ran.load(), after);
            }
        }
    }
}

TEST(Parallel, LoopsInsideChunksAndFromOtherThreadsRunInline) {
    for (int threads : kThreadCounts) {
        ThreadCount tc(threads);
        std::vector<std::atomic<int>> hits(64 * 64);
        const Outcome r =
            parallel_for(64, 1, parallel_workers(64, 1), [&](std::size_t b, std::size_t, int) {
                // Asks for 8 workers although it already runs inside a chunk; the body accepts
                // only index 0, so handing work to other workers would fail the loop.
                const Outcome inner =
                    parallel_for(64, 4, 8, [&](std::size_t c, std::size_t e, int w) {
                        // Outer chunk b owns slots b * 64 to b * 64 + 63, for example 133 for b =
                        // 2 and k = 5, so each of the 4096 slots must end at 1.
                        for (std::size_t k = c; k < e; ++k) ++hits[b * 64 + k];
                        return w == 0;  // inline: the caller's own index
                    });
                return inner == Outcome::done;
            });
        EXPECT_EQ(r, Outcome::done);
        for (auto& h : hits) EXPECT_EQ(h.load(), 1);

        // two threads start loops at once: both complete
        std::vector<std::atomic<int>> a(5000), b(5000);
        auto run = [](std::vector<std::atomic<int>>& v) {
            return parallel_for(v.size(), 10, parallel_workers(v.size(), 10),
                                [&](std::size_t c, std::size_t e, int) {
                                    for (std::size_t k = c; k < e; ++k) ++v[k];
                                    return true;
                                });
        };
        // Starts as failed, so the check below passes only if the other thread really stored a
        // result.
        Outcome ra = Outcome::failed;
        std::thread other([&] { ra = run(a); });
        const Outcome rb = run(b);
        // The join must come before ra and the counters of a are read, since the other thread
        // writes them.
        other.join();
        EXPECT_EQ(ra, Outcome::done);
        EXPECT_EQ(rb, Outcome::done);
        for (std::size_t k = 0; k < a.size(); ++k) {
            EXPECT_EQ(a[k].load(), 1);
            EXPECT_EQ(b[k].load(), 1);
        }
    }
}

int cores_of_this_process() {
#if defined(__linux__)
    // The affinity mask can hold fewer CPUs than the machine has, for example under taskset.
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) return CPU_COUNT(&set);
#endif
    return static_cast<int>(std::thread::hardware_concurrency());
}

TEST(ThreadCount, EnvironmentVariableOverridesTheCoresAvailable) {
    // hardware_concurrency may return 0 when the number is unknown, hence the lower bound of 1.
    const int cores = std::max(1, std::min(cores_of_this_process(), kMaxThreads));
    struct Case {
        const char* value;  // null: unset
        int threads;        // 0: the cores available
    };
    // Spaces around a number are accepted. Zero, negative, fractional, empty and non-numeric
    // values fall back to the cores available, and a number that is too large is cut to
    // kMaxThreads.
    const Case cases[] = {{nullptr, 0},
                          {"4", 4},
                          {" 3 ", 3},
                          {"1", 1},
                          {"0", 0},
                          {"-2", 0},
                          {"abc", 0},
                          {"2x", 0},
                          {"", 0},
                          {"3.5", 0},
                          {"100000", kMaxThreads}};
    for (const Case& c : cases) {
        // Nothing is reset between cases, so the expectations hold only if thread_count follows
        // the variable as it changes.
        Environment env(c.value);
        EXPECT_EQ(thread_count(), c.threads == 0 ? cores : c.threads)
            << (c.value ? c.value : "(unset)");
    }
    // set_thread_count wins over the environment until it is reset with 0
    Environment env("5");
    set_thread_count(2);
    EXPECT_EQ(thread_count(), 2);
    // Also clears the setting for the tests that run later, as no ThreadCount guard does so here.
    set_thread_count(0);
    EXPECT_EQ(thread_count(), 5);
}

}  // namespace
}  // namespace rv
