// Loaded into the demo with LD_PRELOAD by a test that makes two runs write one screenshot at
// the same moment: a rename onto the name in TARVIK_TEST_RENAME_TO waits at the process-shared
// barrier in the file TARVIK_TEST_RENAME_BARRIER, which the test has set up for two. Both runs
// then have their pictures written and are about to put them under the name, where a writer
// that shares a temporary file between runs loses one. Every other rename is left alone.

#include <dlfcn.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

extern "C" int rename(const char* pFrom, const char* pTo) {
    using Rename = int (*)(const char*, const char*);
    static const Rename real = reinterpret_cast<Rename>(dlsym(RTLD_NEXT, "rename"));
    const char* const pTarget = std::getenv("TARVIK_TEST_RENAME_TO");
    const char* const pBarrier = std::getenv("TARVIK_TEST_RENAME_BARRIER");
    if (pTarget != nullptr && pBarrier != nullptr && std::strcmp(pTo, pTarget) == 0) {
        const int fd = open(pBarrier, O_RDWR | O_CLOEXEC);
        if (fd >= 0) {
            void* const pShared =
                mmap(nullptr, sizeof(pthread_barrier_t), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
            close(fd);
            if (pShared != MAP_FAILED) {
                pthread_barrier_wait(static_cast<pthread_barrier_t*>(pShared));
                munmap(pShared, sizeof(pthread_barrier_t));
            }
        }
    }
    return real(pFrom, pTo);
}
