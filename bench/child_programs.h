#pragma once
// The programs brasa-bench starts as fresh copies of itself (--child-program, --child-floor, --child-pacing),
// each printing its figures on standard output for the parent to read. Each returns the process's exit status.

#include "bench/options.h"

namespace brasa::bench {

// A fresh copy of the program, its window at --size when given: as far as its first frame on screen, then the
// moment it was done, on the clock the parent reads too; then more frames of the growing fire, for the peak memory.
int programChild(const BenchOptions& o);

// The least program that draws what the program's first frame needs at the least: the same window, the
// same 4-sample target, one textured program, one 875 x 1000 image decoded while the window comes up and
// uploaded, one quad over the whole window, presented and finished. It keeps no decoded copy of the image.
// Prints, like programChild, the moment its first frame was done.
int oneLayerFloorChild(const BenchOptions& o);

// The program as it runs: its message loop, the animation timer at its 10 ms cadence, the real clock and
// the window shown (at --size when given, and reporting the display refresh --refresh when given). After 2 s of
// warm-up (shader variants, the fire growing), prints the median, 99th percentile and longest of the times
// between presented frames (ms), the frames timed, the process's CPU share (% of one core), the frames presented
// a second and the fire's steps a second, on one line.
int pacingChild(const BenchOptions& o);

}  // namespace brasa::bench
