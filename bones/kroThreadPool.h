#ifndef KRO_THREAD_POOL_H
#define KRO_THREAD_POOL_H

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

// A fixed set of threads that share out numbered chunks of work with the thread that asks for
// it. The caller works too, as member 0; the workers are members 1 to size() - 1, each always
// the same thread, and a run of n threads uses members 0 to n - 1, those of them that come. A
// member takes one chunk at a time, as it comes for it, from the run's counter. A run returns
// once every chunk has been taken and the chunks taken have finished: it never waits for a
// worker that did not come, so a worker that has lost its core to other work costs the run
// nothing unless it holds a chunk. Waiting threads spin for a short while and then sleep, so
// that on a busy machine they give their cores to the threads that have work. Nothing takes a
// lock: a thread that loses its core in the middle of its bookkeeping holds up no one.
//
// One run at a time: run is called by one thread at a time. A run allocates nothing.
class kroThreadPool {
public:
    // threads members in all, from 1 to kMostThreads: the caller and threads - 1 workers,
    // started here.
    explicit kroThreadPool(int threads);
    // Stops and joins the workers.
    ~kroThreadPool();
    kroThreadPool(const kroThreadPool&) = delete;
    kroThreadPool& operator=(const kroThreadPool&) = delete;

    static constexpr int kMostThreads = 4096;

    int size() const { return static_cast<int>(d_workers.size()) + 1; }

    // Calls f(chunk, member) once for every chunk in [0, count), on members 0 to threads - 1
    // (threads from 1 to size()), and returns when all of them have returned. No two calls run
    // at once on the same member, and a member is always the same thread, so a member may keep
    // storage of its own (its caches keep it too). On one thread the chunks run in order on the
    // caller.
    template <class F>
    void run(int threads, std::uint32_t count, const F& f) {
        runChunks(
            threads, count,
            [](const void* pF, std::uint32_t chunk, int member) {
                (*static_cast<const F*>(pF))(chunk, member);
            },
            &f);
    }

    // The members that took a chunk in the last run: the caller and the workers that came in
    // time.
    int lastMembers() const { return d_members.load(std::memory_order_relaxed); }

private:
    using Chunk = void (*)(const void* pF, std::uint32_t chunk, int member);
    using Clock = std::chrono::steady_clock;
    struct Worker;

    void runChunks(int threads, std::uint32_t count, Chunk chunk, const void* pF);

    // Takes and runs chunks of the run that state (an open run's) names, as member, until none
    // is left or another run has begun; returns the longest that one of them took.
    Clock::duration takeChunks(std::uint64_t state, int member);
    void work(Worker& worker, int member);
    // Until a run other than seen is open, or the pool stops; returns its state. longest: the
    // worker's longest chunk of the run before.
    std::uint64_t awaitRun(Worker& worker, std::uint32_t seen, Clock::duration longest);
    // Until the run's count of chunks is done; longest: the caller's longest chunk of it.
    void awaitChunks(std::uint32_t count, Clock::duration longest);

    // The run's number in the upper half, the next chunk to take in the lower. The caller makes
    // the number odd while it writes the run's fields below, and even again when the run is
    // open: a member takes a chunk by one compare-and-swap of the state it read the fields
    // under, which fails when another run has begun meanwhile.
    std::atomic<std::uint64_t> d_state{0};
    std::atomic<Chunk> d_chunk{nullptr};
    std::atomic<const void*> d_pF{nullptr};
    std::atomic<std::uint32_t> d_count{0};
    std::atomic<int> d_threads{0};
    std::atomic<std::uint32_t> d_done{0};
    std::atomic<int> d_members{0};
    std::atomic<bool> d_running{false};
    std::atomic<bool> d_stop{false};
    // The workers that have begun to work, so that the pool is whole once made.
    std::atomic<int> d_started{0};

    // The caller, asleep until d_done reaches the run's count.
    std::atomic<bool> d_callerAsleep{false};

    std::vector<std::unique_ptr<Worker>> d_workers;
};

#endif
