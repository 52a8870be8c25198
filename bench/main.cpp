// brasa-bench: how fast the program draws its frame, against the least frames a renderer could draw.
//   brasa-bench [--offscreen] [--frames N] [--warmup N] [--round N] [--starts N] [--seed S] [--pace S] ...
// Draws the real form, scene, bar and renderer as fast as it goes (the flame step once a frame, the scene
// turning on a virtual clock 10 ms a frame), interleaved in rounds with the two reference frames on the
// same window, and prints per-case medians (bench/frame_cases.h, bench/report.h). The last line is
// "fps=<number> ms_per_frame=<number>" for the full frame. Exit status: 0 done, 1 failed, 2 a wrong option.
//
// Start to first frame and peak resident memory are measured on fresh processes started in turns
// (bench/fresh_processes.h): a copy of the program, and the least program that draws the same first frame's
// layer (the one-layer floor program: the same window and 4-sample target, one textured program, one
// 875 x 1000 image, one full-window quad). Each child draws as many frames again after its first, so peak
// memory covers a running fire too. The peak memory that counts is the program's as users start it: the brasa
// executable itself and the floor program, each over its first 10 s in a window, in turns (not offscreen). Frame pacing runs the real program's own message loop on the real clock in
// a fresh process, its window shown, and records when each frame was presented (bench/child_programs.h).
//
// Our own CPU per frame is read with the thread clock around code that makes no GL call: the flame step,
// scene walk and render list (the painter), and the renderer turning the list into runs. The GL calls are
// timed apart, since llvmpipe shades vertices and bins triangles on the calling thread inside them: that
// time is the driver's as much as ours. Its rasteriser threads show only in the process CPU column.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "bench/bench_scene.h"
#include "bench/child_programs.h"
#include "bench/frame_cases.h"
#include "bench/fresh_processes.h"
#include "bench/options.h"
#include "bench/reference_frames.h"
#include "bench/report.h"
#include "bench/scaled_pictures.h"
#include "bench/timing.h"
#include "core/window_system.h"
#include "core/picture_scale.h"
#include "tools/tool_start.h"

namespace {

using namespace brasa::bench;

// The picture scale the large sizes are timed and compared at: asked for, else what the paced message loop
// settled on (its median), else the least the loop may choose there; 1 where the picture is always drawn whole.
double pictureScaleFor(const BenchOptions& o, const SizeFigures& s) {
    brasa::PictureScaleChooser chooser;
    chooser.setPicture(s.width, s.height);
    if (chooser.lowestStep() == 0) return 1;
    if (o.picturePercent > 0) return o.picturePercent / 100.0;
    if (s.pacing.size() > 7 && s.pacing[7] > 0) return s.pacing[7];
    return chooser.floor();
}

int run(const BenchOptions& o) {
    std::vector<SizeFigures> sizes;
    for (const auto& [width, height] : kComparedSizes) {
        SizeFigures& s = sizes.emplace_back();
        s.width = width;
        s.height = height;
    }

    // The message loop's pacing first, at each size, while no other window of ours is open.
    if (o.paceSeconds > 0) {
        for (SizeFigures& s : sizes) {
            const ChildResult r = runChild({"--child-pacing", "--pace", std::to_string(static_cast<int>(o.paceSeconds)),
                                            "--seed", std::to_string(o.seed), "--size",
                                            std::to_string(s.width) + "x" + std::to_string(s.height), "--refresh",
                                            std::to_string(static_cast<int>(o.refreshHz))});
            s.pacing.resize(8);
            std::sscanf(r.out.c_str(), "%lf %lf %lf %lf %lf %lf %lf %lf", &s.pacing[0], &s.pacing[1], &s.pacing[2],
                        &s.pacing[3], &s.pacing[4], &s.pacing[5], &s.pacing[6], &s.pacing[7]);
        }
    }

    // At the large sizes, the scale the message loop settled on (else the least it may choose, or the one asked
    // for): the picture it gives is compared with the whole one, offscreen, before any window of ours is open.
    for (SizeFigures& s : sizes) {
        s.scale = pictureScaleFor(o, s);
        if (s.scale >= 1) continue;
        std::vector<std::string> args = {"--offscreen", "--child-pictures", "--seed", std::to_string(o.seed), "--size",
                                         std::to_string(s.width) + "x" + std::to_string(s.height), "--picture-percent",
                                         std::to_string(static_cast<int>(std::lround(s.scale * 100)))};
        if (!o.picturesDir.empty()) args.insert(args.end(), {"--pictures", o.picturesDir});
        const ChildResult r = runChild(args);
        std::sscanf(r.out.c_str(), "%lf %lf", &s.meanDifference, &s.similarity);
    }

    BenchScene scene(o.seed);
    const brasa::NativeWindow& window = scene.window();
    const Starts starts = timeStarts(o, window.clientWidth(), window.clientHeight());
    // Full screen too, where the pictures the driver keeps are largest.
    const auto [largestWidth, largestHeight] = std::end(kComparedSizes)[-1];
    const Starts largeStarts = timeStarts(o, largestWidth, largestHeight);
    // Users start the program in a window: offscreen, there is no such start to measure.
    const Peaks peaks = o.starts > 0 && !o.offscreen
                            ? peaksAsUsersStart(o.starts, window.clientWidth(), window.clientHeight())
                            : Peaks{};
    ReferenceFrames references(*scene.backgroundImage());

    for (int i = 0; i < o.warmup; ++i) scene.drawFrame();
    scene.finish();

    const FrameFigures frames = timeFrames(o, scene, references);
    printReport(o, scene, frames, starts, sizes.front().pacing);
    printLargeStarts(largeStarts, largestWidth, largestHeight);
    printPeaksAsUsersStart(peaks);
    if (o.sizeFrames > 0) timeSizes(o, scene, references, sizes);
    if (o.sizeFrames > 0 || o.paceSeconds > 0) printSizes(o, scene, sizes);
    const double full = median(frames.cases[0].wallMs);
    std::printf("fps=%.2f ms_per_frame=%.4f\n", 1000 / full, full);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const brasa::tools::ToolCommandLine<BenchOptions> tool{"brasa-bench", parseCommandLine, usageText, versionText};
    return brasa::tools::startTool(argc, argv, tool, [](const BenchOptions& o) {
        if (o.offscreen) {
            setenv("SDL_VIDEODRIVER", "offscreen", 1);
        } else if (!std::getenv("SDL_VIDEODRIVER") && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
            brasa::tools::say("brasa-bench", "no display to open a window on; set DISPLAY or use --offscreen");
            return brasa::tools::kExitFailure;
        }
        try {
            switch (o.child) {
                case BenchOptions::Child::Program: return programChild(o);
                case BenchOptions::Child::OneLayerFloor: return oneLayerFloorChild(o);
                case BenchOptions::Child::Pacing: return pacingChild(o);
                case BenchOptions::Child::Pictures: return scaledPicturesChild(o);
                case BenchOptions::Child::None: break;
            }
            return run(o);
        } catch (const std::exception& e) {
            brasa::tools::say("brasa-bench", e.what());
            return brasa::tools::kExitFailure;
        }
    });
}
