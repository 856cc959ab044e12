#include "bones/kroThreadPool.h"

#include <gtest/gtest.h>

#include <pthread.h>
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <set>
#include <thread>
#include <vector>

namespace {
using Clock = std::chrono::steady_clock;

// A bound on every wait of these tests, so that a pool that never lets a run finish fails the
// test instead of hanging it; no test waits for it to pass.
constexpr auto kPatience = std::chrono::seconds(20);

// What the chunks of one run saw.
struct Tally {
    explicit Tally(std::uint32_t count, int members) : hits(count), busy(members) {}
    std::vector<std::atomic<int>> hits;
    // A member's flag is set while one of its chunks runs.
    std::vector<std::atomic<bool>> busy;
    std::atomic<int> outsideTheRun{0};
    std::atomic<int> twiceAtOnce{0};

    void chunk(std::uint32_t chunk, int member) {
        if (member < 0 || member >= static_cast<int>(busy.size()) || chunk >= hits.size()) {
            outsideTheRun.fetch_add(1);
            return;
        }
        if (busy[static_cast<size_t>(member)].exchange(true))
            twiceAtOnce.fetch_add(1);
        hits[chunk].fetch_add(1);
        busy[static_cast<size_t>(member)].store(false);
    }
};

void expectEveryChunkOnce(const Tally& tally) {
    EXPECT_EQ(tally.outsideTheRun.load(), 0);
    EXPECT_EQ(tally.twiceAtOnce.load(), 0);
    for (size_t i = 0; i < tally.hits.size(); ++i)
        EXPECT_EQ(tally.hits[i].load(), 1) << "chunk " << i;
}
} // namespace

TEST(kroThreadPool, RunsEveryChunkOnceOnAMemberOfTheRun) {
    kroThreadPool pool(6);
    ASSERT_EQ(pool.size(), 6);
    struct Case {
        int threads;
        std::uint32_t count;
    };
    // Fewer chunks than threads, as many, many more; and the whole pool.
    const Case cases[] = {{1, 0}, {1, 7}, {2, 1}, {4, 0}, {4, 3}, {4, 4}, {3, 101}, {6, 6 * 9 + 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.threads << " threads, " << c.count << " chunks");
        // Members past the run's threads count as outside it.
        Tally tally(c.count, c.threads);
        pool.run(c.threads, c.count,
                 [&](std::uint32_t chunk, int member) { tally.chunk(chunk, member); });
        expectEveryChunkOnce(tally);
        EXPECT_LE(pool.lastMembers(), std::min<int>(c.threads, static_cast<int>(c.count)));
    }
}

TEST(kroThreadPool, RunsTheChunksOfOneThreadInOrderOnTheCaller) {
    kroThreadPool pool(3);
    const std::thread::id caller = std::this_thread::get_id();
    std::vector<std::uint32_t> order;
    order.reserve(5);
    bool elsewhere = false;
    pool.run(1, 5, [&](std::uint32_t chunk, int member) {
        order.push_back(chunk);
        elsewhere = elsewhere || member != 0 || std::this_thread::get_id() != caller;
    });
    EXPECT_EQ(order, (std::vector<std::uint32_t>{0, 1, 2, 3, 4}));
    EXPECT_FALSE(elsewhere);
    EXPECT_EQ(pool.lastMembers(), 1);
}

// A member still busy with a run, or late for it, must never take a chunk of the next one: each
// run's chunks check that they belong to the run in progress.
TEST(kroThreadPool, RunsInARowNeverMixTheirChunks) {
    kroThreadPool pool(5);
    constexpr std::uint32_t kMostChunks = 23;
    std::atomic<int> current{-1};
    std::atomic<int> strays{0};
    std::vector<std::atomic<int>> hits(kMostChunks);
    for (int run = 0; run < 4000; ++run) {
        // Counts and thread numbers that change from one run to the next, none of them the
        // same as the last.
        const std::uint32_t count = static_cast<std::uint32_t>(run * 7 % kMostChunks);
        const int threads = 1 + run % pool.size();
        current.store(run);
        pool.run(threads, count, [&, run](std::uint32_t chunk, int member) {
            if (current.load() != run || chunk >= count || member < 0 || member >= threads) {
                strays.fetch_add(1);
                return;
            }
            hits[chunk].fetch_add(1);
        });
        current.store(-1);
        for (std::uint32_t i = 0; i < kMostChunks; ++i) {
            const int expected = i < count ? 1 : 0;
            if (hits[i].exchange(0) != expected) {
                ADD_FAILURE() << "run " << run << ": chunk " << i << " not run " << expected
                              << " times";
                return;
            }
        }
    }
    EXPECT_EQ(strays.load(), 0);
}

namespace {
// What a run whose chunks wait for each other saw: the members and their threads.
struct Meeting {
    int arrived = 0;
    std::set<int> members;
    std::vector<pthread_t> threads;
};

// threads chunks on threads members, each waiting in its chunk until all have come (or for
// kPatience), so that no member can take two.
Meeting meetInChunks(kroThreadPool& pool, int threads) {
    std::atomic<int> arrived{0};
    const size_t size = static_cast<size_t>(pool.size());
    std::vector<std::atomic<bool>> seen(size);
    std::vector<pthread_t> threadOf(size);
    pool.run(threads, static_cast<std::uint32_t>(threads), [&](std::uint32_t, int member) {
        threadOf[static_cast<size_t>(member)] = pthread_self();
        seen[static_cast<size_t>(member)].store(true);
        arrived.fetch_add(1);
        const Clock::time_point end = Clock::now() + kPatience;
        while (arrived.load() < threads && Clock::now() < end)
            std::this_thread::yield();
    });
    Meeting meeting;
    meeting.arrived = arrived.load();
    for (size_t m = 0; m < size; ++m) {
        if (seen[m].load()) {
            meeting.members.insert(static_cast<int>(m));
            meeting.threads.push_back(threadOf[m]);
        }
    }
    return meeting;
}

} // namespace

// The run needs the caller and every worker it may use at once.
TEST(kroThreadPool, TheCallerAndTheWorkersShareARun) {
    kroThreadPool pool(4);
    for (int threads : {2, 4, 3}) {
        SCOPED_TRACE(::testing::Message() << threads << " threads");
        const Meeting meeting = meetInChunks(pool, threads);
        EXPECT_EQ(meeting.arrived, threads);
        std::set<int> expected;
        for (int m = 0; m < threads; ++m)
            expected.insert(m);
        EXPECT_EQ(meeting.members, expected);
        ASSERT_FALSE(meeting.threads.empty());
        EXPECT_TRUE(pthread_equal(meeting.threads[0], pthread_self())) << "member 0 is the caller";
        EXPECT_EQ(pool.lastMembers(), threads);
    }
}

// Each worker keeps its number, so that what it keeps for it stays in its caches.
TEST(kroThreadPool, AMemberIsAlwaysTheSameThread) {
    kroThreadPool pool(4);
    const Meeting first = meetInChunks(pool, 4);
    ASSERT_EQ(first.threads.size(), 4u);
    for (int round = 0; round < 3; ++round) {
        const Meeting again = meetInChunks(pool, 4);
        ASSERT_EQ(again.threads.size(), 4u);
        for (size_t m = 0; m < 4; ++m)
            EXPECT_TRUE(pthread_equal(again.threads[m], first.threads[m])) << "member " << m;
    }
}

namespace {
std::atomic<bool> g_held{false};
std::atomic<bool> g_release{false};

// The worker that gets the signal stands still in it, as one that has lost its core does.
void holdThread(int) {
    g_held.store(true);
    while (!g_release.load())
        ;
}
} // namespace

TEST(kroThreadPool, ARunDoesNotWaitForAWorkerThatDoesNotCome) {
    kroThreadPool pool(4);
    const Meeting first = meetInChunks(pool, 4);
    ASSERT_EQ(first.arrived, 4);
    ASSERT_EQ(first.threads.size(), 4u);
    const pthread_t held = first.threads[2];

    struct sigaction hold = {};
    hold.sa_handler = holdThread;
    sigemptyset(&hold.sa_mask);
    struct sigaction before = {};
    ASSERT_EQ(sigaction(SIGUSR1, &hold, &before), 0);
    g_held.store(false);
    g_release.store(false);
    ASSERT_EQ(pthread_kill(held, SIGUSR1), 0);
    const Clock::time_point end = Clock::now() + kPatience;
    while (!g_held.load() && Clock::now() < end)
        std::this_thread::yield();
    ASSERT_TRUE(g_held.load());
    // Should the run wait for the held worker, this lets it go after a while, and the test fails
    // by the time it took instead of hanging.
    std::thread watchdog([] {
        const Clock::time_point deadline = Clock::now() + kPatience;
        while (!g_release.load() && Clock::now() < deadline)
            std::this_thread::yield();
        g_release.store(true);
    });

    Tally tally(40, 4);
    const Clock::time_point start = Clock::now();
    pool.run(4, 40, [&](std::uint32_t chunk, int member) { tally.chunk(chunk, member); });
    const bool withoutTheWatchdog = !g_release.load();
    g_release.store(true);
    watchdog.join();
    sigaction(SIGUSR1, &before, nullptr);
    EXPECT_TRUE(withoutTheWatchdog)
        << "the run waited " << std::chrono::duration<double>(Clock::now() - start).count()
        << " s for the held worker";
    expectEveryChunkOnce(tally);
    EXPECT_LE(pool.lastMembers(), 3);

    // Let go, the worker takes part again.
    const Meeting after = meetInChunks(pool, 4);
    EXPECT_EQ(after.arrived, 4);
    EXPECT_TRUE(std::any_of(after.threads.begin(), after.threads.end(),
                            [&](pthread_t t) { return pthread_equal(t, held) != 0; }));
}

TEST(kroThreadPool, StopsItsWorkersWhetherTheyHaveRunOrNot) {
    for (int round = 0; round < 50; ++round) {
        kroThreadPool pool(1 + round % 5);
        if (round % 2 == 1) {
            Tally tally(9, pool.size());
            pool.run(pool.size(), 9,
                     [&](std::uint32_t chunk, int member) { tally.chunk(chunk, member); });
            expectEveryChunkOnce(tally);
        }
    }
}

TEST(kroThreadPoolDeathTest, ARunOfNoThreadOrMoreThanThePoolHasStopsTheProgram) {
    for (int threads : {0, -1, 4}) {
        SCOPED_TRACE(::testing::Message() << threads << " threads");
        // The pool is made in the child: the test program forks with no thread of its own.
        EXPECT_DEATH(
            {
                kroThreadPool pool(3);
                pool.run(threads, 5, [](std::uint32_t, int) {});
            },
            "threads >= 1 && threads <= size\\(\\)");
    }
}
