#include "bones/kroThreadPool.h"

#include "math/kroAssert.h"

#include <algorithm>
#include <climits>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif
#ifdef __linux__
#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace {
using Clock = std::chrono::steady_clock;

// How long a thread spins before it sleeps, beyond the longest chunk it ran last: the chunks
// still running end within about that time, unless their thread has lost its core. Frames that
// follow each other closely (a large mesh skinned again at once) then find the workers awake,
// with no wake-up to pay. A longer spin would only keep cores from other threads on a busy
// machine, where a sleeping thread gives its core to whoever needs it, the member holding the
// last chunk among them.
constexpr auto kSpinFor = std::chrono::microseconds(50);

std::uint32_t runOf(std::uint64_t state) {
    return static_cast<std::uint32_t>(state >> 32);
}

std::uint32_t nextOf(std::uint64_t state) {
    return static_cast<std::uint32_t>(state);
}

std::uint64_t stateOf(std::uint32_t run, std::uint32_t next) {
    return static_cast<std::uint64_t>(run) << 32 | next;
}

// Tells the core that this is a spin, so that its sibling thread gets the pipeline meanwhile.
void pause() {
#if defined(__x86_64__) || defined(__i386__)
    _mm_pause();
#elif defined(__aarch64__)
    __asm__ __volatile__("yield");
#endif
}

// Spins until done() or spin has passed; whether done() held.
template <class F>
bool spinUntil(Clock::duration spin, const F& done) {
    const Clock::time_point end = Clock::now() + spin;
    for (;;) {
        // The clock is read every few turns only: it costs more than a turn.
        for (int i = 0; i < 64; ++i) {
            if (done())
                return true;
            pause();
        }
        if (Clock::now() >= end)
            return done();
    }
}

// The kernel's futex: sleeps while the word holds value (returning at once when it no longer
// does, so that a change just before the call is not missed), and wakes the sleepers on a word.
// Elsewhere a sleep is a yield.
static_assert(sizeof(std::atomic<std::uint32_t>) == sizeof(std::uint32_t) &&
                  std::atomic<std::uint32_t>::is_always_lock_free,
              "a futex word is a plain 32-bit word");

void sleepWhile(std::atomic<std::uint32_t>& word, std::uint32_t value) {
#ifdef __linux__
    syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&word), FUTEX_WAIT_PRIVATE, value, nullptr,
            nullptr, 0);
#else
    (void)word;
    (void)value;
    std::this_thread::yield();
#endif
}

void wake(std::atomic<std::uint32_t>& word, int count) {
#ifdef __linux__
    syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&word), FUTEX_WAKE_PRIVATE, count, nullptr,
            nullptr, 0);
#else
    (void)word;
    (void)count;
#endif
}
} // namespace

// On a cache line of its own: the caller reads every sleeping worker's flag at every run.
struct alignas(64) kroThreadPool::Worker {
    // Sleeping, the worker waits for this word to change.
    std::atomic<std::uint32_t> d_wake{0};
    std::atomic<bool> d_asleep{false};
    std::thread d_thread;
};

kroThreadPool::kroThreadPool(int threads) {
    KRO_ASSERT(threads >= 1 && threads <= kMostThreads);
    for (int member = 1; member < threads; ++member)
        d_workers.push_back(std::make_unique<Worker>());
    // Started once every worker exists: a worker only reads its own.
    for (int member = 1; member < threads; ++member) {
        Worker& worker = *d_workers[static_cast<size_t>(member - 1)];
        worker.d_thread = std::thread([this, &worker, member] { work(worker, member); });
    }
    // A thread's start allocates (its stack's bookkeeping, the C library's per-thread state),
    // and on a busy machine a worker may only get to it frames later: waiting here keeps every
    // such allocation out of the frames, on the one that made the pool.
    while (d_started.load() != threads - 1)
        std::this_thread::yield();
}

kroThreadPool::~kroThreadPool() {
    d_stop.store(true);
    for (const std::unique_ptr<Worker>& pWorker : d_workers) {
        pWorker->d_wake.fetch_add(1);
        wake(pWorker->d_wake, 1);
    }
    for (const std::unique_ptr<Worker>& pWorker : d_workers)
        pWorker->d_thread.join();
}

void kroThreadPool::runChunks(int threads, std::uint32_t count, Chunk chunk, const void* pF) {
    KRO_ASSERT(threads >= 1 && threads <= size());
    if (threads == 1) {
        for (std::uint32_t i = 0; i < count; ++i)
            chunk(pF, i, 0);
        d_members.store(count > 0 ? 1 : 0, std::memory_order_relaxed);
        return;
    }
    const bool busy = d_running.exchange(true);
    KRO_ASSERT(!busy && "one run at a time");
    // Only the caller changes the run's number.
    const std::uint32_t run = runOf(d_state.load()) + 2;
    d_state.store(stateOf(run - 1, 0));
    d_chunk.store(chunk);
    d_pF.store(pF);
    d_count.store(count);
    d_threads.store(threads);
    d_done.store(0);
    d_members.store(0);
    const std::uint64_t open = stateOf(run, 0);
    d_state.store(open);
    // Only the members the run may use are woken; the others sleep on.
    for (int member = 1; member < threads; ++member) {
        Worker& worker = *d_workers[static_cast<size_t>(member - 1)];
        if (worker.d_asleep.load()) {
            worker.d_wake.fetch_add(1);
            wake(worker.d_wake, 1);
        }
    }
    awaitChunks(count, takeChunks(open, 0));
    d_running.store(false);
}

kroThreadPool::Clock::duration kroThreadPool::takeChunks(std::uint64_t state, int member) {
    const std::uint32_t run = runOf(state);
    bool took = false;
    Clock::duration longest{0};
    for (;;) {
        // The fields may already be those of a later run; the exchange below then fails.
        const Chunk chunk = d_chunk.load();
        const void* pF = d_pF.load();
        const std::uint32_t count = d_count.load();
        const int threads = d_threads.load();
        if (runOf(state) != run || member >= threads || nextOf(state) >= count)
            return longest;
        if (!d_state.compare_exchange_weak(state, state + 1))
            continue;
        if (!took) {
            d_members.fetch_add(1, std::memory_order_relaxed);
            took = true;
        }
        const Clock::time_point start = Clock::now();
        chunk(pF, nextOf(state), member);
        longest = std::max(longest, Clock::now() - start);
        if (d_done.fetch_add(1) + 1 == count && d_callerAsleep.load())
            wake(d_done, 1);
        state = d_state.load();
    }
}

void kroThreadPool::awaitChunks(std::uint32_t count, Clock::duration longest) {
    if (spinUntil(longest + kSpinFor, [&] { return d_done.load() == count; }))
        return;
    d_callerAsleep.store(true);
    for (std::uint32_t done = d_done.load(); done != count; done = d_done.load())
        sleepWhile(d_done, done);
    d_callerAsleep.store(false);
}

std::uint64_t kroThreadPool::awaitRun(Worker& worker, std::uint32_t seen, Clock::duration longest) {
    std::uint64_t state = 0;
    const auto ready = [&] {
        state = d_state.load();
        const std::uint32_t run = runOf(state);
        return d_stop.load() || (run != seen && run % 2 == 0);
    };
    if (spinUntil(longest + kSpinFor, ready))
        return state;
    worker.d_asleep.store(true);
    for (;;) {
        // Read before the state is looked at: a run begun after that look changes the word, and
        // the sleep then returns at once.
        const std::uint32_t word = worker.d_wake.load();
        if (ready())
            break;
        sleepWhile(worker.d_wake, word);
    }
    worker.d_asleep.store(false);
    return state;
}

void kroThreadPool::work(Worker& worker, int member) {
    d_started.fetch_add(1);
    std::uint32_t seen = 0;
    Clock::duration longest{0};
    for (;;) {
        const std::uint64_t state = awaitRun(worker, seen, longest);
        if (d_stop.load())
            return;
        seen = runOf(state);
        longest = takeChunks(state, member);
    }
}
