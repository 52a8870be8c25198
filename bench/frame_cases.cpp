#include "bench/frame_cases.h"

#include <algorithm>
#include <functional>

#include "app/frame_painter.h"
#include "bench/bench_scene.h"
#include "bench/reference_frames.h"
#include "bench/timing.h"
#include "core/window_system.h"
#include "scene/gl/renderer.h"

namespace brasa::bench {

FrameFigures timeFrames(const BenchOptions& o, BenchScene& scene, ReferenceFrames& references) {
    GlFramePainter& painter = scene.painter();
    NativeWindow& window = scene.window();
    const int width = window.deviceWidth(), height = window.deviceHeight();
    FrameFigures f;
    f.cases = {{{"full", {}, {}}, {"one-layer", {}, {}}, {"floor", {}, {}}}};
    const std::array<std::function<void()>, 3> draws = {
        [&] {
            const double t0 = seconds(CLOCK_THREAD_CPUTIME_ID);
            scene.drawFrame();
            f.uiThreadMs.push_back((seconds(CLOCK_THREAD_CPUTIME_ID) - t0) * 1e3);
            const auto& t = painter.lastTimes();
            const double update = scene.frames().lastUpdateSeconds();
            f.walkMs.push_back((update + t.walk) * 1e3);
            f.sceneMs.push_back(t.scene * 1e3);
            f.overlayMs.push_back(t.overlay * 1e3);
            f.prepareMs.push_back(t.prepare * 1e3);
            f.ownMs.push_back((update + t.walk + t.prepare) * 1e3);
            f.drawCalls.push_back(painter.renderer()->frameDrawCalls());
            f.sceneRuns.push_back(painter.renderer()->drawCalls());
        },
        [&] {
            references.drawOneLayer(width, height);
            window.swapBuffers();
        },
        [&] {
            references.drawFloor(width, height);
            window.swapBuffers();
        },
    };
    // Each reference draws a few frames untimed first: its shaders compile on first use.
    for (const auto& draw : draws)
        for (int i = 0; i < 3; ++i) draw();
    scene.finish();
    f.uiThreadMs.clear(), f.walkMs.clear(), f.sceneMs.clear(), f.overlayMs.clear(), f.drawCalls.clear();
    f.sceneRuns.clear(), f.prepareMs.clear(), f.ownMs.clear();

    const int uploadsBefore = painter.renderer()->keptUploads();
    painter.setMeasuring(true);
    for (int done = 0, r = 0; done < o.frames; done += o.round, ++r) {
        const int n = std::min(o.round, o.frames - done);
        scene.pumpEvents();
        // Each round starts with the next case, so no case always follows the same one.
        for (std::size_t k = 0; k < draws.size(); ++k) {
            const std::size_t which = (k + static_cast<std::size_t>(r)) % draws.size();
            FrameFigures::Case& c = f.cases[which];
            for (int i = 0; i < n; ++i) {
                const double cpu0 = seconds(CLOCK_PROCESS_CPUTIME_ID), wall0 = seconds(CLOCK_MONOTONIC);
                draws[which]();
                // The driver draws on threads of its own: the frame is over only when they are done.
                scene.finish();
                const double wall1 = seconds(CLOCK_MONOTONIC), cpu1 = seconds(CLOCK_PROCESS_CPUTIME_ID);
                c.wallMs.push_back((wall1 - wall0) * 1e3);
                c.processCpuMs.push_back((cpu1 - cpu0) * 1e3);
            }
        }
    }
    painter.setMeasuring(false);
    f.keptUploads = painter.renderer()->keptUploads() - uploadsBefore;
    return f;
}

void timeSizes(const BenchOptions& o, BenchScene& scene, ReferenceFrames& references, std::vector<SizeFigures>& sizes) {
    NativeWindow& window = scene.window();
    const int designedWidth = window.clientWidth(), designedHeight = window.clientHeight();
    BenchOptions each = o;
    each.frames = o.sizeFrames;
    each.round = std::min(o.round, o.sizeFrames);
    for (SizeFigures& s : sizes) {
        scene.resize(s.width, s.height);
        // The pictures of the new size are made and the shaders have met it before the timing.
        for (int i = 0; i < 5; ++i) scene.drawFrame();
        scene.finish();
        FrameFigures f = timeFrames(each, scene, references);
        if (s.scale < 1) {
            // The same again with the 3D picture scaled, the floors timed in turns with it too: the floors'
            // figures are both runs together.
            scene.frames().pacer().setPictureScale(s.scale);
            for (int i = 0; i < 5; ++i) scene.drawFrame();
            scene.finish();
            FrameFigures scaled = timeFrames(each, scene, references);
            scene.frames().pacer().setPictureScale(1);
            s.scaledMs = median(scaled.cases[0].wallMs);
            for (std::size_t c = 1; c < f.cases.size(); ++c)
                f.cases[c].wallMs.insert(f.cases[c].wallMs.end(), scaled.cases[c].wallMs.begin(),
                                         scaled.cases[c].wallMs.end());
        }
        s.fullMs = median(f.cases[0].wallMs);
        s.oneLayerMs = median(f.cases[1].wallMs);
        s.floorMs = median(f.cases[2].wallMs);
    }
    scene.resize(designedWidth, designedHeight);
}

}  // namespace brasa::bench
