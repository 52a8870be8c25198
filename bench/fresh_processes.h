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

// How long each program below runs: the first seconds of a start, where the peak is, and a running fire after.
constexpr double kPeakSeconds = 10;

struct Peaks {
    std::vector<double> programMiB, floorMiB;
};

// The peak resident memory of the program as users start it (the brasa executable built with this one, no
// argument, its own window at its own size) and of the one-layer floor program in a window of the same size
// (`width` x `height` logical pixels), `runs` of each in turns, each starting first every other time. Each runs
// kPeakSeconds, then is asked to close as the desktop asks a window (SIGTERM, which the window system turns into
// a close) and waited for. Throws std::runtime_error when one cannot be started or does not end well.
Peaks peaksAsUsersStart(int runs, int width, int height);

}  // namespace brasa::bench
