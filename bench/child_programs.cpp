#include "bench/child_programs.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstdio>
#include <future>
#include <memory>
#include <optional>
#include <vector>

#include "app/form_host.h"
#include "app/frame_painter.h"
#include "app/principale.h"
#include "app/setup.h"
#include "assets/embedded.h"
#include "bench/bench_scene.h"
#include "bench/reference_frames.h"
#include "bench/reported_refresh.h"
#include "bench/timing.h"
#include "core/application.h"
#include "core/window_system.h"
#include "platform/atk/accessibility_bridge.h"
#include "platform/png_image.h"
#include "platform/sdl_window_system.h"
#include "scene/gl/renderer.h"

namespace brasa::bench {

namespace {

void reportFirstFrame() {
    std::printf("%lld\n", monotonicNanoseconds());
    std::fflush(stdout);
}

// The program's own painter, keeping up with the display as it does in the program, noting when each frame was
// presented (the swap returned), the process's CPU time then, the fire's steps so far and the picture's scale.
class PresentRecorder : public FramePainter {
public:
    void windowCreated(NativeWindow& window) override { painter_.windowCreated(window); }
    void buildFrame(const TForm& form) override { painter_.buildFrame(form); }
    PictureSize pictureBuilt() const override { return painter_.pictureBuilt(); }
    void submitFrame(TForm& form, double pictureScale) override { painter_.submitFrame(form, pictureScale); }
    void present(TForm& form) override {
        painter_.present(form);
        presented.push_back({seconds(CLOCK_MONOTONIC), seconds(CLOCK_PROCESS_CPUTIME_ID),
                             static_cast<TfPrincipale&>(form).flameSteps(), painter_.renderer()->pictureScale()});
    }
    void windowClosing(NativeWindow& window) override { painter_.windowClosing(window); }

    struct Present {
        double wall, cpu;
        long long flameSteps;
        double scale;  // of the 3D picture, for the next frame
    };
    std::vector<Present> presented;

private:
    GlFramePainter painter_;
};

}  // namespace

int programChild(const BenchOptions& o) {
    BenchScene scene(o.seed);
    if (o.width > 0) scene.resize(o.width, o.height);
    scene.drawFrame();
    scene.finish();
    reportFirstFrame();
    // As the program does once its first frame is on screen: with no accessibility bus (as under a bare
    // Xvfb) this only looks for one.
    keepLargeBlocksOffTheHeap();
    const std::unique_ptr<AccessibilityBridge> accessibility = AccessibilityBridge::start(scene.form(), "brasa");
    for (int i = 0; i < o.afterFirst; ++i) {
        scene.drawFrame();
        scene.pumpEvents();
    }
    scene.finish();
    return 0;
}

int oneLayerFloorChild(const BenchOptions& o) {
    std::future<Image> decoded =
        std::async(std::launch::async, [] { return decodePng(assets::find("forest.png"), "forest.png"); });
    SdlWindowSystem windows(1.0f);
    std::unique_ptr<NativeWindow> window = windows.createWindow("Brasa", o.width, o.height);
    window->show();
    std::optional<ReferenceFrames> frame;
    {
        const Image image = decoded.get();
        frame.emplace(image);
    }
    const int width = window->deviceWidth(), height = window->deviceHeight();
    const auto draw = [&] {
        frame->drawOneLayer(width, height);
        window->swapBuffers();
    };
    draw();
    glFinish();
    reportFirstFrame();
    // Asked to close (the bench's peak over a few seconds), it ends as the program does.
    bool closed = false;
    for (int i = 0; i < o.afterFirst && !closed; ++i) {
        draw();
        WindowEvent e;
        while (windows.pollEvent(e))
            if (e.kind == WindowEvent::Kind::Close) closed = true;
    }
    glFinish();
    frame.reset();
    return 0;
}

int pacingChild(const BenchOptions& o) {
    constexpr double kWarmUpSeconds = 2;
    PresentRecorder* recorder = nullptr;
    FormHost::Settings settings;
    settings.seed = o.seed;
    settings.input = true;
    settings.painter = [&recorder](Clock&) {
        auto made = std::make_unique<PresentRecorder>();
        recorder = made.get();
        return made;
    };
    if (o.refreshHz > 0)
        settings.windowSystem = [&o](SdlWindowSystem& sdl) {
            return std::make_unique<ReportedRefreshWindows>(sdl, o.refreshHz);
        };
    FormHost host(settings);
    TApplication& application = host.application();
    if (o.picturePercent > 0) {
        // The 3D picture drawn at that part of the window's width and height throughout, not kept up.
        application.frames().pacer().setKeepingUp(false);
        application.frames().pacer().setPictureScale(o.picturePercent / 100.0);
    }
    if (o.width > 0) {
        // At the size asked for, from the first frame, as a window the user made that size.
        TfPrincipale& form = host.createForm();
        form.window()->setClientSize(o.width, o.height);
        form.clientResized(o.width, o.height);
    }
    // The form is built inside run(), as the program builds its own. The warm-up is counted from the first frame
    // on the screen, not from the start: how long the form takes to build and draw depends on how busy the
    // machine is, which the start figures measure, not this. A run that never presents ends all the same.
    constexpr double kFirstFrameDeadlineSeconds = 120;
    const int deadline =
        application.startTimer(static_cast<int>(kFirstFrameDeadlineSeconds * 1000), [&] { application.Terminate(); });
    // A large window on a busy machine may present fewer than the three frames the figures need in a short run:
    // it then runs on until it has, looking every 100 ms, for a minute at most.
    constexpr double kMostExtraSeconds = 60;
    double begun = 0;
    int timer = 0, firstPresent = 0;
    const auto startMeasuring = [&] {
        if (begun != 0) return;
        begun = seconds(CLOCK_MONOTONIC);
        application.stopTimer(deadline);
        application.stopTimer(firstPresent);
        timer = application.startTimer(static_cast<int>((kWarmUpSeconds + o.paceSeconds) * 1000), [&] {
            const double now = seconds(CLOCK_MONOTONIC);
            const auto timed =
                std::count_if(recorder->presented.begin(), recorder->presented.end(),
                              [&](const PresentRecorder::Present& p) { return p.wall - begun >= kWarmUpSeconds; });
            if (timed >= 3 || now - begun > kWarmUpSeconds + o.paceSeconds + kMostExtraSeconds)
                application.Terminate();
            else
                application.setTimerPeriod(timer, 100);
        });
    };
    // A window made larger before the loop runs presents its first frame from inside the resize, before the loop
    // is there to hear of it: the presents recorded tell.
    firstPresent = application.startTimer(50, [&] {
        if (!recorder->presented.empty()) startMeasuring();
    });
    host.run([&] { startMeasuring(); });
    if (begun == 0) {
        std::fprintf(stderr, "brasa-bench: the message loop presented no frame within %.0f s\n",
                     kFirstFrameDeadlineSeconds);
        return 1;
    }
    const std::vector<PresentRecorder::Present>& presented = recorder->presented;
    std::vector<double> gaps, scales;
    const PresentRecorder::Present* first = nullptr;
    const PresentRecorder::Present* last = nullptr;
    for (std::size_t i = 1; i < presented.size(); ++i) {
        if (presented[i - 1].wall - begun < kWarmUpSeconds) continue;
        if (!first) first = &presented[i - 1];
        last = &presented[i];
        gaps.push_back((presented[i].wall - presented[i - 1].wall) * 1e3);
        scales.push_back(presented[i - 1].scale);
    }
    if (gaps.size() < 2 || !first || !last) {
        std::fprintf(stderr, "brasa-bench: the message loop presented %zu frames in %.1f s\n", gaps.size(),
                     o.paceSeconds);
        return 1;
    }
    std::vector<double> sorted = gaps;
    std::sort(sorted.begin(), sorted.end());
    const double p99 =
        sorted[std::min(sorted.size() - 1, static_cast<std::size_t>(0.99 * static_cast<double>(sorted.size())))];
    const double span = last->wall - first->wall;
    std::printf("%.4f %.4f %.4f %zu %.2f %.2f %.2f %.4f\n", median(gaps), p99, sorted.back(), gaps.size(),
                100 * (last->cpu - first->cpu) / span, static_cast<double>(gaps.size()) / span,
                static_cast<double>(last->flameSteps - first->flameSteps) / span, median(scales));
    return 0;
}

}  // namespace brasa::bench
