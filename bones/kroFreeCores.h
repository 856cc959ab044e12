#ifndef KRO_FREE_CORES_H
#define KRO_FREE_CORES_H

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>

// How many cores the process may use now: those it may run on, less the ones other processes
// kept busy over the last stretch of time. Skinning on more threads than that makes the
// system take cores from threads in the middle of their work, and a frame waits for each of
// them; on as many, it waits for none.
//
// Other processes' share is the machine's busy time (the kernel's /proc/stat) less this
// process's own CPU time. Read again at most every kInterval; in between, and where the
// kernel's figures cannot be read, the last estimate stands (at first, every core).
class kroFreeCores {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds kInterval{200};

    // What the estimate is made of at one moment.
    struct Sample {
        // The machine's clock ticks, all and those not idle, summed over its cores.
        std::uint64_t d_ticks = 0;
        std::uint64_t d_busyTicks = 0;
        // This process's CPU time over all its threads, and the wall clock.
        double d_ownSeconds = 0.0;
        double d_seconds = 0.0;
    };

    // cores: those the process may run on; machineCores: those /proc/stat counts (at least
    // cores).
    kroFreeCores(int cores, int machineCores);

    // The estimate at time now, from 1 to cores; refreshed when kInterval has passed since the
    // last refresh. Any thread may ask; one refreshes at a time.
    int at(Clock::time_point now);

    // The free cores over the stretch from before to after, from 1 to cores. Other processes
    // keep the machine's busy cores less this process's own cores busy.
    static int between(const Sample& before, const Sample& after, int cores, int machineCores);

    // The ticks of /proc/stat's first line ("cpu  user nice system idle iowait irq softirq
    // steal ..."): all of the first eight fields, busy all but idle and iowait. False, with
    // sample left as it was, for a text that does not start so.
    static bool readTicks(const char* pText, Sample& sample);

    // The process's estimate: its affinity's cores and the machine's.
    static kroFreeCores& process();
    // The cores the process may run on (its affinity, which taskset narrows), at least 1.
    static int processCores();

private:
    // Fills sample from the kernel and this process's CPU clock at time now; false where the
    // kernel's figures cannot be read.
    static bool sampleAt(Clock::time_point now, Sample& sample);

    const int d_cores;
    const int d_machineCores;
    std::atomic<int> d_free;
    std::atomic<Clock::rep> d_due;
    std::mutex d_mutex;
    Sample d_last;
    bool d_haveLast = false;
};

#endif
