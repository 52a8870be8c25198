#pragma once
// What brasa-bench prints: the timed cases, the parts of a full frame, the fresh processes and the message
// loop's pacing. The last line is "fps=<number> ms_per_frame=<number>" for the full frame.

#include <vector>

#include "bench/frame_cases.h"
#include "bench/fresh_processes.h"
#include "bench/options.h"

namespace brasa::bench {

// `pacing` is the pacing child's five figures, empty when it was skipped; `starts` is empty when they were.
// Reads the window's size and the renderer's counts from `scene`, and this process's peak memory.
void printReport(const BenchOptions& o, BenchScene& scene, const FrameFigures& frames, const Starts& starts,
                 const std::vector<double>& pacing);

// The fresh processes' start and peak memory at the largest size, `width` x `height` (nothing when there were none).
void printLargeStarts(const Starts& starts, int width, int height);
// The peak memory of the program as users start it, against the floor program's (nothing when there were none).
void printPeaksAsUsersStart(const Peaks& peaks);

// The table of the sizes compared: the message loop's figures at each (when paced) and the frame against the
// floors (when timed).
void printSizes(const BenchOptions& o, BenchScene& scene, const std::vector<SizeFigures>& sizes);

}  // namespace brasa::bench
