#include "bench/kroSkinReference.h"
#include "bones/kroBoneSystem.h"
#include "bones/kroFreeCores.h"
#include "bones/kroSkinTable.h"
#include "bones/kroTentacle.h"
#include "bones/kroThreadPool.h"
#include "demo/kroPreset.h"
#include "math/kroPoint3D.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>
#include <memory>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {
using Clock = std::chrono::steady_clock;

// Bent as the demo's wave bends it: every bone after the first turned about (0, 1, 0).
std::unique_ptr<kroTentacle> makeWaving(const kroPreset& preset) {
    std::unique_ptr<kroTentacle> pTentacle = preset.build(nullptr);
    for (int b = 1; b < pTentacle->countBones(); ++b)
        pTentacle->getBone(b)->d_rotation.set(40.0f, 0.0f, 1.0f, 0.0f);
    return pTentacle;
}

// The demo's preset of the benchmark's first argument, numbered from 1 like the number keys.
kroPreset presetOf(const benchmark::State& state) {
    return kroPresets[state.range(0) - 1];
}

// The fifth preset's bones and rings with the argument's number of sides: 2 368 vertices at 8
// sides, 269 576 at 1 024.
kroPreset grownOf(const benchmark::State& state) {
    kroPreset grown = kroPresets[4];
    grown.d_sides = static_cast<int>(state.range(0));
    return grown;
}

// Seconds on the thread's CPU clock for one thread (other processes' share of the core is not
// counted), on the wall clock for several.
double secondsNow(bool threadClock) {
    if (!threadClock)
        return std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

void report(benchmark::State& state, const kroBoneSystem& mesh) {
    state.SetItemsProcessed(state.iterations() * mesh.countVertices());
    state.counters["vertices"] = mesh.countVertices();
    state.counters["ns/vertex"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * mesh.countVertices(),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
}

// Skin into the arrays the tentacle hands to GL, with the given number of threads. Between
// iterations, outside the timed part, the reference skins the same mesh whenever it has had
// less time than skin so far, so that both are measured over the same stretch of the machine's
// load: x_reference is the reference's time per skinning over skin's.
void runSkin(benchmark::State& state, kroBoneSystem& mesh, int threads) {
    mesh.setSkinThreads(threads);
    std::vector<float> positions;
    std::vector<float> normals;
    mesh.skin(positions, normals);
    std::vector<kroPoint3D> referencePositions;
    std::vector<kroPoint3D> referenceNormals;
    kroSkinReference(mesh, referencePositions, referenceNormals);
    const bool threadClock = mesh.skinThreads() == 1;
    double skinSeconds = 0.0;
    double referenceSeconds = 0.0;
    long references = 0;
    for (auto _ : state) {
        const double start = secondsNow(threadClock);
        mesh.skin(positions, normals);
        benchmark::DoNotOptimize(positions.data());
        benchmark::DoNotOptimize(normals.data());
        benchmark::ClobberMemory();
        skinSeconds += secondsNow(threadClock) - start;
        if (referenceSeconds < skinSeconds) {
            state.PauseTiming();
            const double referenceStart = secondsNow(threadClock);
            kroSkinReference(mesh, referencePositions, referenceNormals);
            benchmark::ClobberMemory();
            referenceSeconds += secondsNow(threadClock) - referenceStart;
            ++references;
            state.ResumeTiming();
        }
    }
    state.counters["x_reference"] = (referenceSeconds / static_cast<double>(references)) /
                                    (skinSeconds / static_cast<double>(state.iterations()));
    // A skinning's own time: the row's time also holds the pauses around the reference's turns,
    // which are a large part of it for the small presets.
    state.counters["skin_seconds"] = skinSeconds / static_cast<double>(state.iterations());
    state.counters["threads"] = mesh.skinThreads();
    report(state, mesh);
}

void runReference(benchmark::State& state, const kroBoneSystem& mesh) {
    std::vector<kroPoint3D> positions;
    std::vector<kroPoint3D> normals;
    kroSkinReference(mesh, positions, normals);
    for (auto _ : state) {
        kroSkinReference(mesh, positions, normals);
        benchmark::DoNotOptimize(positions.data());
        benchmark::DoNotOptimize(normals.data());
        benchmark::ClobberMemory();
    }
    // The same counters as skin's rows, which the CSV output needs in every row.
    state.counters["x_reference"] = 1.0;
    state.counters["threads"] = 1;
    // The row's time per iteration: nothing else is timed here.
    state.counters["skin_seconds"] = benchmark::Counter(
        1.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    report(state, mesh);
}

// The first skinning, the yardstick of the rows below.
void BM_SkinReference(benchmark::State& state) {
    runReference(state, *makeWaving(presetOf(state)));
}
BENCHMARK(BM_SkinReference)->DenseRange(1, kroPresetCount)->ArgName("preset");

// One thread, with the kernel set and the method named.
void skinWith(benchmark::State& state, kroSkinTable::Simd simd, const kroPreset& preset,
              kroSkinMethod method = kroSkinMethod::kLinearBlend) {
    const kroSkinTable::Simd before = kroSkinTable::simd();
    kroSkinTable::useSimd(simd);
    const std::unique_ptr<kroTentacle> pTentacle = makeWaving(preset);
    pTentacle->setSkinMethod(method);
    runSkin(state, *pTentacle, 1);
    kroSkinTable::useSimd(before);
}

// Each preset with each kernel set the machine has, as BM_Skin/preset:N/simd:NAME; and the
// fifth preset's bones with 1 024 sides (269 576 vertices), as BM_SkinLarge/simd:NAME: its
// ns/vertex against preset 5's shows what the mesh's size costs.
[[maybe_unused]] const bool kSkinRegistered = [] {
    for (int preset = 1; preset <= kroPresetCount; ++preset) {
        for (kroSkinTable::Simd simd : kroSkinTable::simds()) {
            if (!kroSkinTable::hasSimd(simd))
                continue;
            const std::string name = "BM_Skin/preset:" + std::to_string(preset) +
                                     "/simd:" + kroSkinTable::simdName(simd);
            benchmark::RegisterBenchmark(name.c_str(), [=](benchmark::State& state) {
                skinWith(state, simd, kroPresets[preset - 1]);
            });
        }
    }
    for (kroSkinTable::Simd simd : kroSkinTable::simds()) {
        if (!kroSkinTable::hasSimd(simd))
            continue;
        const std::string name = std::string("BM_SkinLarge/simd:") + kroSkinTable::simdName(simd);
        benchmark::RegisterBenchmark(name.c_str(), [=](benchmark::State& state) {
            kroPreset grown = kroPresets[4];
            grown.d_sides = 1024;
            skinWith(state, simd, grown);
        })->Unit(benchmark::kMicrosecond);
    }
    return true;
}();

// The same by dual quaternions, as BM_SkinDualQuat/preset:N/simd:NAME and
// BM_SkinDualQuatLarge/simd:NAME: each row's time over the linear blend row of the same name
// in the same run is what the second method costs.
[[maybe_unused]] const bool kDualQuatRegistered = [] {
    constexpr kroSkinMethod dual = kroSkinMethod::kDualQuaternion;
    for (int preset = 1; preset <= kroPresetCount; ++preset) {
        for (kroSkinTable::Simd simd : kroSkinTable::simds()) {
            if (!kroSkinTable::hasSimd(simd))
                continue;
            const std::string name = "BM_SkinDualQuat/preset:" + std::to_string(preset) +
                                     "/simd:" + kroSkinTable::simdName(simd);
            benchmark::RegisterBenchmark(name.c_str(), [=](benchmark::State& state) {
                skinWith(state, simd, kroPresets[preset - 1], dual);
            });
        }
    }
    for (kroSkinTable::Simd simd : kroSkinTable::simds()) {
        if (!kroSkinTable::hasSimd(simd))
            continue;
        const std::string name =
            std::string("BM_SkinDualQuatLarge/simd:") + kroSkinTable::simdName(simd);
        benchmark::RegisterBenchmark(name.c_str(), [=](benchmark::State& state) {
            kroPreset grown = kroPresets[4];
            grown.d_sides = 1024;
            skinWith(state, simd, grown, dual);
        })->Unit(benchmark::kMicrosecond);
    }
    return true;
}();

void BM_SkinReferenceGrowing(benchmark::State& state) {
    runReference(state, *makeWaving(grownOf(state)));
}
BENCHMARK(BM_SkinReferenceGrowing)
    ->RangeMultiplier(2)
    ->Range(8, 1024)
    ->ArgName("sides")
    ->Unit(benchmark::kMicrosecond);

// Growing meshes on 1, 2, 4, 8 and all the threads skinning may use (TARVIK_THREADS caps them).
void BM_SkinGrowing(benchmark::State& state) {
    runSkin(state, *makeWaving(grownOf(state)), static_cast<int>(state.range(1)));
}
void growingArguments(benchmark::internal::Benchmark* pBenchmark) {
    std::vector<long> threads = {1, 2, 4, 8};
    const long all = kroSkinTable::threadCap();
    threads.erase(std::remove_if(threads.begin(), threads.end(), [&](long t) { return t >= all; }),
                  threads.end());
    threads.push_back(all);
    for (long sides = 8; sides <= 1024; sides *= 2) {
        for (long t : threads)
            pBenchmark->Args({sides, t});
    }
}
BENCHMARK(BM_SkinGrowing)
    ->Apply(growingArguments)
    ->ArgNames({"sides", "threads"})
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

// Other work on the machine: processes that spin until they are stopped, at the benchmark's own
// priority and on whatever cores the system gives them, as a build beside the demo would. Not
// threads of the benchmark: skinning tells its own CPU time from other processes'.
class Competitors {
public:
    explicit Competitors(int count) {
        for (int i = 0; i < count; ++i) {
            const pid_t pid = fork();
            if (pid == 0) {
                // Only a spin: nothing of the parent's state is touched after the fork.
                for (volatile unsigned long turns = 0;; turns = turns + 1) {
                }
            }
            if (pid > 0)
                d_pids.push_back(pid);
        }
    }
    ~Competitors() {
        for (pid_t pid : d_pids) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
    Competitors(const Competitors&) = delete;
    Competitors& operator=(const Competitors&) = delete;
    int count() const { return static_cast<int>(d_pids.size()); }

private:
    std::vector<pid_t> d_pids;
};

// One thread's time per skinning over a stretch of about the given length.
double oneThreadSeconds(kroBoneSystem& mesh, std::vector<float>& positions,
                        std::vector<float>& normals, double stretch) {
    const int threads = mesh.getSkinThreads();
    mesh.setSkinThreads(1);
    const double start = secondsNow(false);
    long skins = 0;
    double now = start;
    for (; now - start < stretch; now = secondsNow(false), ++skins) {
        mesh.skin(positions, normals);
        benchmark::DoNotOptimize(positions.data());
        benchmark::ClobberMemory();
    }
    mesh.setSkinThreads(threads);
    return (now - start) / static_cast<double>(skins);
}

// 269 576 vertices (the fifth preset's bones with 1 024 sides) on the second argument's number
// of threads (0: as many as skinning chooses by itself), with the first argument's number of
// competitors spinning beside it; nothing pinned, every row on the wall clock. x_one_thread is
// the row's time over one thread's, skinned for 0.3 s just before the row's own frames and 0.1 s
// just after, with the same competitors; members is the mean number of threads that took part
// in a frame, those that came in time, of at most threads (and, chosen by itself, at most the
// free_cores skinning saw at the end).
void BM_SkinLoaded(benchmark::State& state) {
    const Competitors competitors(static_cast<int>(state.range(0)));
    if (competitors.count() != state.range(0)) {
        state.SkipWithError("could not start the competitors");
        return;
    }
    kroPreset grown = kroPresets[4];
    grown.d_sides = 1024;
    const std::unique_ptr<kroTentacle> pMesh = makeWaving(grown);
    pMesh->setSkinThreads(static_cast<int>(state.range(1)));
    const int threads = pMesh->skinThreads();
    std::vector<float> positions;
    std::vector<float> normals;
    pMesh->skin(positions, normals);
    // Long enough for skinning's estimate of the free cores to see the competitors.
    const double oneBefore = oneThreadSeconds(*pMesh, positions, normals, 0.3);
    double members = 0.0;
    const double start = secondsNow(false);
    for (auto _ : state) {
        pMesh->skin(positions, normals);
        benchmark::DoNotOptimize(positions.data());
        benchmark::DoNotOptimize(normals.data());
        benchmark::ClobberMemory();
        members += kroSkinTable::lastThreads();
    }
    const double iterations = static_cast<double>(state.iterations());
    const double skinSeconds = (secondsNow(false) - start) / iterations;
    const double oneThread = 0.5 * (oneBefore + oneThreadSeconds(*pMesh, positions, normals, 0.1));
    state.counters["threads"] = threads;
    state.counters["free_cores"] = kroFreeCores::process().at(kroFreeCores::Clock::now());
    state.counters["members"] = members / iterations;
    state.counters["skin_seconds"] = skinSeconds;
    state.counters["one_thread_seconds"] = oneThread;
    state.counters["x_one_thread"] = skinSeconds / oneThread;
    report(state, *pMesh);
}
void loadedArguments(benchmark::internal::Benchmark* pBenchmark) {
    std::vector<long> threads = {1, 2, 4, 8};
    const long all = kroSkinTable::threadCap();
    threads.erase(std::remove_if(threads.begin(), threads.end(), [&](long t) { return t >= all; }),
                  threads.end());
    threads.push_back(all);
    threads.push_back(0);
    for (long competitors : {0, 1, 2, 4}) {
        for (long t : threads)
            pBenchmark->Args({competitors, t});
    }
}
BENCHMARK(BM_SkinLoaded)
    ->Apply(loadedArguments)
    ->ArgNames({"competitors", "threads"})
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);
} // namespace
