// A probe for the software GL driver's fences, preloaded into a test (LD_PRELOAD): it stretches the moment
// between a rasterizer thread counting a batch's fence full and that thread unlocking it, and counts the fences
// the driver frees within that moment, which the thread then writes into. The moment is a few instructions long;
// on a busy machine a preempted thread makes it last milliseconds, which is what the probe plays.
//
// It knows llvmpipe's fence (Mesa 22.3, Debian 12): the thread broadcasts the fence's condition, 48 bytes into
// the fence, with the fence's rank and count 52 and 56 bytes past the condition. fence_window_probe_counts()
// tells how many full fences it saw, so a driver it does not know shows as none seen, not as no fault.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <pthread.h>
#include <stdatomic.h>
#include <string.h>
#include <time.h>

extern void __libc_free(void* p);

enum { kWatched = 8, kStretchMs = 5 };
static _Atomic(char*) watched[kWatched];
static atomic_long fullFences, freedInWindow;

static int onRasterizerThread(void) {
    char name[16] = {0};
    pthread_getname_np(pthread_self(), name, sizeof name);
    return strncmp(name, "llvmpipe-", 9) == 0;
}

int pthread_cond_broadcast(pthread_cond_t* cond) {
    static int (*next)(pthread_cond_t*);
    if (!next) {
        // glibc's own, of the version the driver links against. (ISO C has no cast from an object pointer to a
        // function pointer; POSIX guarantees the copy.)
        void* symbol = dlvsym(RTLD_NEXT, "pthread_cond_broadcast", "GLIBC_2.3.2");
        memcpy(&next, &symbol, sizeof next);
    }
    // Only the rasterizer threads' conditions are read past their end: those are fences'.
    const char* c = (const char*)cond;
    if (onRasterizerThread() && *(const unsigned*)(c + 52) > 0 && *(const unsigned*)(c + 52) <= 64 &&
        *(const unsigned*)(c + 56) == *(const unsigned*)(c + 52)) {
        ++fullFences;
        char* fence = (char*)c - 48;
        int slot = -1;
        for (int i = 0; i < kWatched && slot < 0; ++i) {
            char* none = NULL;
            if (atomic_compare_exchange_strong(&watched[i], &none, fence)) slot = i;
        }
        const struct timespec stretch = {0, kStretchMs * 1000000L};
        nanosleep(&stretch, NULL);
        // free() took the fence off the list if the driver let go of it meanwhile.
        if (slot >= 0 && atomic_exchange(&watched[slot], NULL) == NULL) ++freedInWindow;
    }
    return next(cond);
}

void free(void* p) {
    if (p)
        for (int i = 0; i < kWatched; ++i) {
            char* fence = (char*)p;
            if (atomic_load(&watched[i]) == fence) atomic_compare_exchange_strong(&watched[i], &fence, NULL);
        }
    __libc_free(p);
}

// Full fences seen so far, and how many of them the driver freed before their last thread unlocked them.
void fence_window_probe_counts(long* full, long* freed) {
    *full = atomic_load(&fullFences);
    *freed = atomic_load(&freedInWindow);
}
