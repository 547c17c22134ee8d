// The thread pool: helpers started on first need, each waiting on one condition variable for a
// loop to join; the calling thread always takes part, as worker 0.
#include "numerics/parallel.hpp"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#if defined(__linux__)
#include <sched.h>
#endif
#if defined(__unix__) || defined(__APPLE__)
#include <pthread.h>
#include <signal.h>
#define RV_POSIX_SIGNALS 1
#endif

namespace rv {

namespace {

std::atomic<int> forced_threads{0};

// The value of RAYVAULT_THREADS when it is a whole number from 1 up (spaces around it allowed),
// else 0.
int threads_from_environment() {
    const char* e = std::getenv("RAYVAULT_THREADS");
    if (e == nullptr) return 0;
    while (*e == ' ' || *e == '\t') ++e;
    long v = 0;
    bool digits = false;
    for (; *e >= '0' && *e <= '9'; ++e) {
        digits = true;
        if (v <= kMaxThreads) v = v * 10 + (*e - '0');
    }
    while (*e == ' ' || *e == '\t') ++e;
    if (!digits || *e != '\0' || v < 1) return 0;
    return static_cast<int>(std::min<long>(v, kMaxThreads));
}

int cores_available() {
#if defined(__linux__)
    // The mask may be larger than the default set on machines with very many CPUs.
    for (int cpus = CPU_SETSIZE; cpus <= (1 << 16); cpus *= 2) {
        cpu_set_t* set = CPU_ALLOC(cpus);
        if (set == nullptr) break;
        const std::size_t bytes = CPU_ALLOC_SIZE(cpus);
        CPU_ZERO_S(bytes, set);
        const bool ok = sched_getaffinity(0, bytes, set) == 0;
        const int count = ok ? CPU_COUNT_S(bytes, set) : 0;
        CPU_FREE(set);
        if (ok) return count;
    }
#endif
    return static_cast<int>(std::thread::hardware_concurrency());
}

// One loop in progress.
struct Job {
    std::size_t count = 0, grain = 1, chunks = 0;
    detail::ChunkFn fn = nullptr;
    void* body = nullptr;
    std::atomic<std::size_t> next{0};
    std::atomic<bool> halt{false};
    std::atomic<bool> failed{false};
    std::atomic<bool> stopped{false};
};

// True on a thread that is running a chunk: a loop started there runs inline.
thread_local bool in_chunk = false;

// True when the stop check asks for a stop (a throw counts as one).
bool asks_stop(StopCheck stop) {
    try {
        return stop();
    } catch (...) {
        return true;
    }
}

// Takes chunks until none is left or the loop halts. The stop check runs on the calling thread
// only (worker 0), where the host allows it: the caller asks it before the loop starts and then
// between the chunks it takes.
void take_chunks(Job& job, int worker, StopCheck stop) {
    in_chunk = true;
    for (;;) {
        if (job.halt.load(std::memory_order_relaxed)) break;
        const std::size_t k = job.next.fetch_add(1, std::memory_order_relaxed);
        if (k >= job.chunks) break;
        const std::size_t begin = k * job.grain;
        const std::size_t end = std::min(begin + job.grain, job.count);
        if (!job.fn(job.body, begin, end, worker)) {
            job.failed.store(true, std::memory_order_relaxed);
            job.halt.store(true, std::memory_order_relaxed);
        }
        if (stop != nullptr && job.next.load(std::memory_order_relaxed) < job.chunks &&
            asks_stop(stop)) {
            job.stopped.store(true, std::memory_order_relaxed);
            job.halt.store(true, std::memory_order_relaxed);
        }
    }
    in_chunk = false;
}

class Pool {
  public:
    ~Pool() {
        {
            std::lock_guard<std::mutex> lk(m_);
            quit_ = true;
        }
        for (auto& h : helpers_) h->wake.notify_one();
        for (auto& h : helpers_)
            if (h->thread.joinable()) h->thread.join();
    }

    // Starts helpers until `want` exist, as far as the system lets it; returns how many exist.
    int ensure(int want) {
        std::lock_guard<std::mutex> lk(m_);
        while (static_cast<int>(helpers_.size()) < want) {
            std::unique_ptr<Helper> h;
            try {
                helpers_.reserve(kMaxThreads);
                h.reset(new Helper);
            } catch (...) {
                break;
            }
            const int index = static_cast<int>(helpers_.size()) + 1;
            Helper* raw = h.get();
#if RV_POSIX_SIGNALS
            // Signals go to the host's own threads, never to a helper.
            sigset_t all, old;
            sigfillset(&all);
            pthread_sigmask(SIG_SETMASK, &all, &old);
#endif
            bool started = true;
            try {
                raw->thread = std::thread([this, raw, index] { serve(*raw, index); });
            } catch (...) {
                started = false;  // std::system_error: carry on with the helpers there are
            }
#if RV_POSIX_SIGNALS
            pthread_sigmask(SIG_SETMASK, &old, nullptr);
#endif
            if (!started) break;
            helpers_.push_back(std::move(h));  // cannot throw: room was reserved
        }
        return static_cast<int>(helpers_.size());
    }

    // Runs the job on the calling thread and helpers 1 .. helpers. Once the calling thread finds
    // no chunk left it closes the job and waits only for the helpers that joined it: a helper the
    // system has not scheduled by then finds the job closed and goes back to sleep, so that a
    // busy machine never makes the caller wait for a thread that has nothing left to do.
    void run(Job& job, int helpers, StopCheck stop) {
        {
            std::lock_guard<std::mutex> lk(m_);
            job_ = &job;
            enlisted_ = helpers;
            ++generation_;
        }
        for (int i = 0; i < helpers; ++i) helpers_[static_cast<std::size_t>(i)]->wake.notify_one();
        take_chunks(job, 0, stop);
        std::unique_lock<std::mutex> lk(m_);
        job_ = nullptr;
        enlisted_ = 0;
        done_.wait(lk, [this] { return active_ == 0; });
    }

    std::mutex& loop_lock() { return loop_; }

  private:
    struct Helper {
        std::condition_variable wake;  // each helper its own: a loop wakes only those it uses
        std::thread thread;
    };

    void serve(Helper& h, int index) {
        std::uint64_t seen = 0;
        std::unique_lock<std::mutex> lk(m_);
        for (;;) {
            h.wake.wait(lk, [&] {
                return quit_ || (job_ != nullptr && generation_ != seen && index <= enlisted_);
            });
            if (quit_) return;
            seen = generation_;
            Job* job = job_;
            ++active_;
            lk.unlock();
            take_chunks(*job, index, nullptr);
            lk.lock();
            if (--active_ == 0) done_.notify_one();
        }
    }

    std::mutex loop_;  // held by the one loop that uses the helpers
    std::mutex m_;     // guards everything below
    std::condition_variable done_;
    std::vector<std::unique_ptr<Helper>> helpers_;
    Job* job_ = nullptr;  // the open job; null once its caller has closed it
    std::uint64_t generation_ = 0;
    int enlisted_ = 0;  // helpers 1 .. enlisted_ may join the open job
    int active_ = 0;    // helpers working on a job
    bool quit_ = false;
};

Pool& pool() {
    static Pool p;
    return p;
}

Outcome outcome_of(const Job& job) {
    if (job.failed.load()) return Outcome::failed;
    if (job.stopped.load()) return Outcome::stopped;
    return Outcome::done;
}

}  // namespace

int thread_count() {
    int n = forced_threads.load();
    if (n <= 0) n = threads_from_environment();
    if (n <= 0) n = cores_available();
    return std::max(1, std::min(n, kMaxThreads));
}

void set_thread_count(int n) { forced_threads.store(n < 0 ? 0 : std::min(n, kMaxThreads)); }

int parallel_workers(std::size_t count, std::size_t grain) {
    const std::size_t chunks = chunk_count(count, grain);
    const std::size_t t = static_cast<std::size_t>(thread_count());
    return static_cast<int>(std::max<std::size_t>(1, std::min(chunks, t)));
}

namespace detail {

Outcome run_chunks(std::size_t count, std::size_t grain, int workers, ChunkFn fn, void* body,
                   StopCheck stop) {
    Job job;
    job.count = count;
    job.grain = grain == 0 ? 1 : grain;
    job.chunks = chunk_count(count, job.grain);
    job.fn = fn;
    job.body = body;
    if (job.chunks == 0) return Outcome::done;
    // a stop that is already asked for keeps the helpers asleep
    if (stop != nullptr && asks_stop(stop)) return Outcome::stopped;
    int helpers = static_cast<int>(
        std::min<std::size_t>(job.chunks - 1, static_cast<std::size_t>(std::max(workers, 1) - 1)));
    if (helpers > 0 && !in_chunk) {
        std::unique_lock<std::mutex> busy(pool().loop_lock(), std::try_to_lock);
        if (busy.owns_lock()) {
            helpers = std::min(helpers, pool().ensure(helpers));
            if (helpers > 0) {
                pool().run(job, helpers, stop);
                return outcome_of(job);
            }
        }
    }
    const bool nested = in_chunk;
    take_chunks(job, 0, stop);
    in_chunk = nested;
    return outcome_of(job);
}

}  // namespace detail

}  // namespace rv
