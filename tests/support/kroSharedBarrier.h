#ifndef KRO_SHARED_BARRIER_H
#define KRO_SHARED_BARRIER_H

#include <pthread.h>

// Sets up the barrier at pBarrier anew for count waiters in as many processes: it must lie in
// memory they all map. False when pthread refuses it.
inline bool kroInitSharedBarrier(pthread_barrier_t* pBarrier, unsigned count) {
    pthread_barrierattr_t attributes;
    pthread_barrierattr_init(&attributes);
    pthread_barrierattr_setpshared(&attributes, PTHREAD_PROCESS_SHARED);
    const bool initialised = pthread_barrier_init(pBarrier, &attributes, count) == 0;
    pthread_barrierattr_destroy(&attributes);
    return initialised;
}

#endif
