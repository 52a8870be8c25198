#pragma once
// Fresh copies of brasa-bench, started as child programs (bench/child_programs.h) and waited for: what they
// print, when they started and their peak memory.

#include <string>
#include <vector>

#include "bench/options.h"

namespace brasa::bench {

struct ChildResult {
    std::string out;
    long long started = 0;   // monotonic nanoseconds when it was spawned
    double peakMiB = 0;      // its peak resident memory
};

// Runs a fresh copy of this program with `arguments` and waits for it to end. Throws std::runtime_error when
// it cannot be started, or does not end well having printed something.
ChildResult runChild(const std::vector<std::string>& arguments);

struct Starts {
    std::vector<double> programMs, floorMs, programMiB, floorMiB;
};

// Milliseconds from starting a fresh process to its first frame presented and finished (loading, the display
// connection, the GL context, images, shader compiles, one frame), the program and the one-layer floor
// program in turns, each starting first every other time; and each one's peak resident memory. Both windows
// are `width` x `height` logical pixels.
Starts timeStarts(const BenchOptions& o, int width, int height);

}  // namespace brasa::bench
