/*
 * Estimates the cores left to this process by comparing two readings of the kernel's tick counters
 * and of the process's own CPU clock. Until a refresh is due, at() returns the stored estimate;
 * then one thread samples, and between() turns the previous and new samples into a core count. The
 * estimate and due time are atomics read without the lock, while the previous sample is touched
 * only under the mutex. Outside Linux sampling fails, so the estimate keeps its initial value.
 */
#include "bones/kroFreeCores.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <thread>

#ifdef __linux__
#include <fcntl.h>
#include <sched.h>
#include <unistd.h>
#endif

// The earliest possible due time makes the first call of at() sample. d_machineCores and d_free
// are computed from the clamped d_cores, so d_cores must stay declared before them.
kroFreeCores::kroFreeCores(int cores, int machineCores)
    : d_cores(std::max(1, cores)), d_machineCores(std::max(d_cores, machineCores)), d_free(d_cores),
      d_due(Clock::time_point::min().time_since_epoch().count()) {}

int kroFreeCores::at(Clock::time_point now) {
    if (now.time_since_epoch().count() < d_due.load(std::memory_order_relaxed))
        return d_free.load(std::memory_order_relaxed);
    // A thread that finds a refresh under way takes the old estimate instead of waiting.
    const std::unique_lock<std::mutex> lock(d_mutex, std::try_to_lock);
    if (!lock.owns_lock())
        return d_free.load(std::memory_order_relaxed);
    // Moved on before sampling, so a failed read is also retried only after kInterval.
    d_due.store((now + kInterval).time_since_epoch().count(), std::memory_order_relaxed);
    Sample sample;
    if (sampleAt(now, sample)) {
        // The first sample is only a baseline; an estimate needs a second one.
        if (d_haveLast)
            d_free.store(between(d_last, sample, d_cores, d_machineCores),
                         std::memory_order_relaxed);
        d_last = sample;
        d_haveLast = true;
    }
    return d_free.load(std::memory_order_relaxed);
}

int kroFreeCores::between(const Sample& before, const Sample& after, int cores, int machineCores) {
    const double seconds = after.d_seconds - before.d_seconds;
    if (after.d_ticks <= before.d_ticks || after.d_busyTicks < before.d_busyTicks || seconds <= 0.0)
        return cores;
    // With 8 machine cores, 200 busy ticks of 400 are 4 busy cores; 1 s of own CPU time in 0.5 s
    // is 2 of them, so 8 allowed cores leave 6.
    const double busy = static_cast<double>(after.d_busyTicks - before.d_busyTicks) /
                        static_cast<double>(after.d_ticks - before.d_ticks) * machineCores;
    const double own = std::max(0.0, after.d_ownSeconds - before.d_ownSeconds) / seconds;
    // Rounded: a competitor that keeps a core busy takes it, one that keeps it busy a tenth of
    // the time leaves it.
    const double free = cores - std::max(0.0, busy - own);
    return std::clamp(static_cast<int>(std::lround(free)), 1, cores);
}

bool kroFreeCores::readTicks(const char* pText, Sample& sample) {
    // The whole machine's line, not a core's ("cpu0 ..."), which the scan alone would take.
    if (std::strncmp(pText, "cpu ", 4) != 0)
        return false;
    unsigned long long field[8] = {};
    int end = 0;
    // The result 8 does not count %n.
    if (std::sscanf(pText, "cpu %llu %llu %llu %llu %llu %llu %llu %llu%n", &field[0], &field[1],
                    &field[2], &field[3], &field[4], &field[5], &field[6], &field[7], &end) != 8 ||
        end == 0)
        return false;
    std::uint64_t ticks = 0;
    for (unsigned long long value : field)
        ticks += value;
    sample.d_ticks = ticks;
    // Idle and waiting for input or output.
    sample.d_busyTicks = ticks - field[3] - field[4];
    return true;
}

bool kroFreeCores::sampleAt(Clock::time_point now, Sample& sample) {
#ifdef __linux__
    // The first line is all that is read, into a buffer of its own: no allocation.
    char text[512];
    const int file = open("/proc/stat", O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return false;
    const ssize_t size = read(file, text, sizeof text - 1);
    close(file);
    if (size <= 0)
        return false;
    text[size] = '\0';
    if (!readTicks(text, sample))
        return false;
    timespec own{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &own);
    sample.d_ownSeconds = static_cast<double>(own.tv_sec) + 1e-9 * static_cast<double>(own.tv_nsec);
    sample.d_seconds = std::chrono::duration<double>(now.time_since_epoch()).count();
    return true;
#else
    (void)now;
    (void)sample;
    return false;
#endif
}

int kroFreeCores::processCores() {
#ifdef __linux__
    cpu_set_t set;
    // On failure the hardware count below stands in; it may be 0, hence the minimum of 1.
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        return std::max(1, CPU_COUNT(&set));
#endif
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

kroFreeCores& kroFreeCores::process() {
    static kroFreeCores cores = [] {
        const int allowed = processCores();
#ifdef __linux__
        // Returned as a temporary and built in place, since the mutex and atomics make the class
        // immovable.
        return kroFreeCores(allowed, static_cast<int>(sysconf(_SC_NPROCESSORS_ONLN)));
#else
        return kroFreeCores(allowed, allowed);
#endif
    }();
    return cores;
}
