#pragma once
// The clocks and the one statistic every measurement of brasa-bench reads.

#include <time.h>

#include <vector>

namespace brasa::bench {

// Seconds on `clock` (CLOCK_MONOTONIC, or a CPU-time clock of the thread or the process).
double seconds(clockid_t clock);
// The monotonic clock in nanoseconds: the same clock in a parent and the children it starts.
long long monotonicNanoseconds();
// The middle value (the mean of the two middle ones for an even count); 0 for none.
double median(std::vector<double> v);

}  // namespace brasa::bench
