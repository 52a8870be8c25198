#pragma once
// The full frame and the two reference frames, timed in turns on one window: each round gives every case the
// same number of frames, starting with the next case each time, so no case always follows the same one.

#include <array>
#include <vector>

#include "bench/options.h"

namespace brasa::bench {

class BenchScene;
class ReferenceFrames;

struct FrameFigures {
    // One case's frames: wall time to finished, and the process's CPU time (the driver's threads included).
    struct Case {
        const char* name;
        std::vector<double> wallMs, processCpuMs;
    };
    // "full", "one-layer", "floor", in that order.
    std::array<Case, 3> cases;
    // Of each full frame, thread CPU ms: the flame step, scene walk and render list; the 3D submission; the
    // list turned into runs (part of the submission); the bar overlay; the whole frame on the UI thread; and
    // our own code (walk and runs, no GL call).
    std::vector<double> walkMs, sceneMs, prepareMs, overlayMs, uiThreadMs, ownMs;
    // Of each full frame: GL draw calls, and those of them that drew the scene's runs.
    std::vector<double> drawCalls, sceneRuns;
    // Frames whose kept triangles were uploaded again.
    int keptUploads = 0;
};

// Draws each case a few frames untimed (its shaders compile on first use), then `o.frames` timed frames of
// each in rounds of `o.round`. The scene is warmed up already.
FrameFigures timeFrames(const BenchOptions& o, BenchScene& scene, ReferenceFrames& references);

}  // namespace brasa::bench
