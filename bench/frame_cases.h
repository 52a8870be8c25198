#pragma once
// The full frame and the two reference frames, timed in turns on one window: each round gives every case the
// same number of frames, starting with the next case each time, so no case always follows the same one.

#include <array>
#include <utility>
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

// The sizes the window is compared at: the designed one, and two common screens filled.
inline constexpr std::pair<int, int> kComparedSizes[] = {{454, 593}, {1280, 720}, {1920, 1080}};

// What brasa-bench measures at one size.
struct SizeFigures {
    int width = 0, height = 0;
    // The pacing child's eight figures (bench/child_programs.h), empty when not paced.
    std::vector<double> pacing;
    // Medians of the full frame and the two floors, timed in turns.
    double fullMs = 0, oneLayerMs = 0, floorMs = 0;
    // The 3D picture's scale the full frame is timed at again (scaledMs, the floors timed in turns with it
    // again too), and that frame's picture against the whole one; scale 1: not timed again.
    double scale = 1;
    double scaledMs = 0;
    double meanDifference = 0, similarity = 1;
};

// Times `o.sizeFrames` frames of each case at each size in turn, the scene's window made that size, then gives the
// window its designed size back.
void timeSizes(const BenchOptions& o, BenchScene& scene, ReferenceFrames& references, std::vector<SizeFigures>& sizes);

}  // namespace brasa::bench
