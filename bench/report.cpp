/*
 * Turns the benchmark's collected figures into text on standard output. Samples are reduced to
 * medians here, and ratios and differences are taken between those medians, not sample by sample.
 * Optional measurements arrive as empty vectors or zero options, and their sections are then left
 * out. The pacing figures are read by position, so their order is a contract with the code that
 * fills them.
 */
#include "bench/report.h"

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "app/frame_painter.h"
#include "bench/bench_scene.h"
#include "bench/scaled_pictures.h"
#include "bench/timing.h"
#include "core/window_system.h"
#include "scene/gl/renderer.h"

namespace brasa::bench {

// Needs at least three cases with samples in each, and a painter whose renderer already exists,
// because both are used without a check.
void printReport(const BenchOptions& o, BenchScene& scene, const FrameFigures& frames, const Starts& starts,
                 const std::vector<double>& pacing) {
    GlFramePainter& painter = scene.painter();
    const NativeWindow& window = scene.window();
    const int width = window.deviceWidth(), height = window.deviceHeight();
    rusage usage{};
    // Covers this process alone, not its children, and is read before the printing starts.
    getrusage(RUSAGE_SELF, &usage);
    const auto& cases = frames.cases;
    // The order of the cases is fixed: full frame, one-layer floor, floor. Reordering them where
    // they are filled would silently swap the ratios below.
    const double full = median(cases[0].wallMs), oneLayer = median(cases[1].wallMs), floor = median(cases[2].wallMs);

    std::printf("brasa-bench: %d x %d device pixels, %d samples, video driver %s, GL renderer %s\n", width, height,
                painter.renderer()->samples(), scene.videoDriver(),
                painter.renderer()->driver().renderer.c_str());
    std::printf("%d timed frames a case after %d warm-up frames, in rounds of %d; medians\n\n", o.frames, o.warmup,
                o.round);
    std::printf("%-10s %12s %10s %22s\n", "case", "ms/frame", "fps", "process CPU ms/frame");
    for (const FrameFigures::Case& c : cases) {
        // The rate comes from the median time, so 4 ms prints as 250.0 fps; it is not a count of
        // frames over elapsed time.
        const double ms = median(c.wallMs);
        std::printf("%-10s %12.3f %10.1f %22.3f\n", c.name, ms, 1000 / ms, median(c.processCpuMs));
    }
    // Medians of 6 ms for the full frame and 2 ms for the one-layer floor print as 3.000.
    std::printf("\nfull / one-layer           %8.3f\n", full / oneLayer);
    std::printf("full / floor               %8.3f\n", full / floor);
    // Beyond the scene's runs: the bar, and the picture's copy when it cannot be resolved into the window.
    std::printf("draw calls per frame       %8.0f (the scene's runs %.0f, the rest 2D)\n", median(frames.drawCalls),
                median(frames.sceneRuns));
    std::printf("globe triangles left out   %8d (kept triangles uploaded again in %d of %d frames)\n",
                painter.renderer()->trianglesLeftOut(), frames.keptUploads, o.frames);
    std::printf("UI thread CPU per full frame, ms (thread clock, medians):\n");
    std::printf("  flame step + scene walk + render list   %8.4f\n", median(frames.walkMs));
    std::printf("  3D submission (driver's share included) %8.4f\n", median(frames.sceneMs));
    std::printf("    of which the list turned into runs    %8.4f\n", median(frames.prepareMs));
    std::printf("  bar overlay (driver's share included)   %8.4f\n", median(frames.overlayMs));
    std::printf("  whole frame on the UI thread, present   %8.4f\n", median(frames.uiThreadMs));
    std::printf("our own code per frame, ms                %8.4f (walk + runs; GL calls not counted)\n",
                median(frames.ownMs));
    // The guard matters beyond layout: range() dereferences the smallest and largest element,
    // which an empty vector does not have. The floor's vectors are not checked, so they must be
    // filled whenever the program's are.
    if (!starts.programMs.empty()) {
        const auto range = [](const std::vector<double>& v) {
            char text[64];
            std::snprintf(text, sizeof text, "%.1f .. %.1f", *std::min_element(v.begin(), v.end()),
                          *std::max_element(v.begin(), v.end()));
            // Copied into a string because the buffer ends with the lambda. The callers' c_str()
            // pointers stay valid until their printf returns, as the temporary strings live to the
            // end of that statement.
            return std::string(text);
        };
        const double program = median(starts.programMs), floorStart = median(starts.floorMs);
        std::printf("\nfresh processes, %zu of each in turns (medians):\n", starts.programMs.size());
        std::printf("start to first frame, ms     program %8.1f (%s), one-layer floor program %8.1f (%s)\n", program,
                    range(starts.programMs).c_str(), floorStart, range(starts.floorMs).c_str());
        std::printf("start / one-layer floor start %8.3f\n", program / floorStart);
        const double programMiB = median(starts.programMiB), floorMiB = median(starts.floorMiB);
        // The first frame counts too: with afterFirst at 150, the line says 151 frames each.
        std::printf("peak resident memory, MiB    bench's copy of the program %8.1f, one-layer floor program %8.1f "
                    "(%d frames each)\n", programMiB, floorMiB, 1 + o.afterFirst);
        std::printf("peak memory over the floor's, bench's copy, MiB %8.1f\n", programMiB - floorMiB);
    }
    // Positions used here: 0 the median gap, 1 the 99th percentile, 2 the longest gap, 3 the
    // frames presented, 4 the processor share in percent.
    if (!pacing.empty()) {
        std::printf("\nmessage loop, %s driver, %.0f s after 2 s of warm-up: %.0f frames presented\n",
                    scene.videoDriver(), o.paceSeconds, pacing[3]);
        std::printf("time between presented frames, ms: median %.3f, 99th percentile %.3f (%.3f x median), longest "
                    "%.3f\n", pacing[0], pacing[1], pacing[1] / pacing[0], pacing[2]);
        std::printf("process CPU while shown      %8.1f %% of one core\n", pacing[4]);
    }
    // Linux reports ru_maxrss in KiB, so 204800 prints as 200.0 MiB.
    std::printf("this process's peak resident memory, MiB %8.1f\n", static_cast<double>(usage.ru_maxrss) / 1024);
}

// Takes its samples from separate runs timed by kPeakSeconds, not by a number of frames, so its
// figures need not match the peaks in printReport().
void printPeaksAsUsersStart(const Peaks& peaks) {
    if (peaks.programMiB.empty()) return;
    const double program = median(peaks.programMiB), floorMiB = median(peaks.floorMiB);
    std::printf("\nas users start it, %zu of each in turns, %.0f s each (medians):\n", peaks.programMiB.size(),
                kPeakSeconds);
    std::printf("peak resident memory, MiB    program %8.1f, one-layer floor program %8.1f\n", program, floorMiB);
    std::printf("peak memory over the floor's, as users start it, MiB %8.1f\n", program - floorMiB);
}

// One check on the start times covers all four vectors, so they must be filled together. The
// memory excess is the difference of the two medians.
void printLargeStarts(const Starts& starts, int width, int height) {
    if (starts.programMs.empty()) return;
    const double programMiB = median(starts.programMiB), floorMiB = median(starts.floorMiB);
    std::printf("at %d x %d: start to first frame, ms program %8.1f, one-layer floor program %8.1f\n", width, height,
                median(starts.programMs), median(starts.floorMs));
    std::printf("at %d x %d: peak resident memory, MiB program %8.1f, one-layer floor program %8.1f, over it %5.1f\n",
                width, height, programMiB, floorMiB, programMiB - floorMiB);
}

// Builds the table row by row with one column a size, so every entry in `sizes` must carry the
// figures of each section that is switched on.
void printSizes(const BenchOptions& o, BenchScene& scene, const std::vector<SizeFigures>& sizes) {
    // Padded to 32 characters, the width row() gives its names, so that the size headings stand
    // above their columns.
    std::printf("\nat each size, device pixels     ");
    for (const SizeFigures& s : sizes) std::printf(" %12s", (std::to_string(s.width) + "x" + std::to_string(s.height)).c_str());
    // Starts with the line break instead of ending with one, so each row closes the line before
    // it. `value` must return a double to suit the formats, and a format needs a space and a width
    // of 12 to stay in line with the headings.
    const auto row = [&sizes](const char* name, auto value, const char* format) {
        std::printf("\n%-32s", name);
        for (const SizeFigures& s : sizes) std::printf(format, value(s));
    };
    // With pacing on, each size needs at least eight pacing figures. Beyond the positions
    // printReport() uses, 5 is the presented frames a second, 6 the flame steps a second and 7 the
    // picture's scale.
    if (o.paceSeconds > 0) {
        std::printf("\nmessage loop, %s driver, %.0f s after 2 s of warm-up, display refresh %s", scene.videoDriver(),
                    o.paceSeconds, o.refreshHz > 0 ? (std::to_string(static_cast<int>(o.refreshHz)) + " Hz (--refresh)").c_str()
                                                   : "as the display reports it");
        row("  presented frames a second", [](const SizeFigures& s) { return s.pacing[5]; }, " %12.1f");
        row("  flame steps a second", [](const SizeFigures& s) { return s.pacing[6]; }, " %12.1f");
        row("  process CPU, % of one core", [](const SizeFigures& s) { return s.pacing[4]; }, " %12.1f");
        row("  gap 99th percentile / median", [](const SizeFigures& s) { return s.pacing[1] / s.pacing[0]; },
            " %12.2f");
        row("  3D picture scale (median)", [](const SizeFigures& s) { return s.pacing[7]; }, " %12.3f");
    }
    if (o.sizeFrames > 0) {
        std::printf("\nframes drawn as fast as they go, %d a case, medians", o.sizeFrames);
        row("  full frame, ms", [](const SizeFigures& s) { return s.fullMs; }, " %12.2f");
        row("  one-layer floor, ms", [](const SizeFigures& s) { return s.oneLayerMs; }, " %12.2f");
        row("  floor, ms", [](const SizeFigures& s) { return s.floorMs; }, " %12.2f");
        row("  full / one-layer", [](const SizeFigures& s) { return s.fullMs / s.oneLayerMs; }, " %12.3f");
        row("  3D picture scaled to", [](const SizeFigures& s) { return s.scale; }, " %12.3f");
        // At a scale of 1 the whole frame's time stands in for the scaled one, so scaledMs is read
        // just for sizes that were scaled down. With a scale of 0.75, 6 ms scaled and a one-layer
        // floor of 2 ms, the next row shows 3.000.
        row("  full frame scaled, ms", [](const SizeFigures& s) { return s.scale < 1 ? s.scaledMs : s.fullMs; },
            " %12.2f");
        row("  full scaled / one-layer",
            [](const SizeFigures& s) { return (s.scale < 1 ? s.scaledMs : s.fullMs) / s.oneLayerMs; }, " %12.3f");
    }
    // One scaled size is enough to print the comparison, and its rows then have a column for all
    // sizes, those at scale 1 included. An empty list skips it.
    if (std::any_of(sizes.begin(), sizes.end(), [](const SizeFigures& s) { return s.scale < 1; })) {
        std::printf("\nframe %d, turn %.0f degrees, scaled against whole (offscreen, as brasa-render draws it)",
                    kComparedFrame, kComparedTurn);
        row("  3D picture scale", [](const SizeFigures& s) { return s.scale; }, " %12.3f");
        row("  mean absolute difference", [](const SizeFigures& s) { return s.meanDifference; }, " %12.3f");
        row("  SSIM", [](const SizeFigures& s) { return s.similarity; }, " %12.4f");
    }
    // Ends the last row, which row() leaves open.
    std::printf("\n");
}

}  // namespace brasa::bench
