#pragma once
// threadCpuSeconds(): the CPU time of the calling thread alone, for the parts of a frame measured while the
// benchmark asks: the GL driver's own threads do not count.

#include <time.h>

namespace brasa {

inline double threadCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

}  // namespace brasa
