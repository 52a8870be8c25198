#pragma once
// The main form started the program's own way, through FormHost (app/form_host.h): its images decoded ahead, the
// classes and embedded files set up, the images decoded ahead let go once the form holds them, and the first
// frame's start-up work run once that frame is on screen. What a test decides itself it hands in: a manual clock,
// the random source (scripted, or seeded), the window system (a fake one with no display, or SDL's offscreen
// driver) and the painter (the program's own, one built on it, or one that only builds the render list).

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/form_host.h"
#include "platform/sdl_window_system.h"
#include "app/principale.h"
#include "core/application.h"
#include "core/clock.h"
#include "core/forwarding_window_system.h"
#include "core/frame_driver.h"
#include "scene/render_list.h"
#include "scene/viewport3d.h"

namespace brasa::test {

// Builds the render list of the form's viewport at the window's size, as the GL painter does before drawing it;
// draws nothing, so it needs no GL.
class ListPainter : public FramePainter {
public:
    void buildFrame(const TForm& form) override {
        const auto& f = static_cast<const TfPrincipale&>(form);
        f.viewport->buildFrame(list, form.window()->deviceWidth(), form.window()->deviceHeight());
    }
    void submitFrame(TForm&, double) override {}
    RenderList list;
};

struct HostOptions {
    // The clock's time at the start; only the test moves it on.
    double startSeconds = 100.0;
    // The random source a test scripts (it must outlive the form); null: the host's own, seeded with `seed`.
    Random* random = nullptr;
    std::uint64_t seed = 7;
    // A window system with no display (it must outlive the form); null: SDL's, on its offscreen driver.
    WindowSystem* windows = nullptr;
    // Pointer, key and focus events reach the controls, as in the program.
    bool input = false;
    // The reference the form is created into, as the program's is fPrincipale; null: the host's own.
    TfPrincipale** formReference = nullptr;
    // The refresh rate SDL's windows report, Hz; 0: what SDL says (its offscreen driver: none, so 60 Hz).
    double refreshHz = 0;
};

// SDL's windows, reporting the display refresh a test chose: on a 500 Hz display every beat of the animation
// timer is drawn.
class RefreshReportingWindows : public ForwardingWindowSystem {
public:
    RefreshReportingWindows(WindowSystem& inner, double hertz) : ForwardingWindowSystem(inner), hertz_(hertz) {}
    std::unique_ptr<NativeWindow> createWindow(const std::string& title, int width, int height) override {
        struct Window final : ForwardingWindow {
            double hertz;
            Window(std::unique_ptr<NativeWindow> inner, double h) : ForwardingWindow(std::move(inner)), hertz(h) {}
            double refreshRate() const override { return hertz; }
        };
        return std::make_unique<Window>(ForwardingWindowSystem::createWindow(title, width, height), hertz_);
    }

private:
    double hertz_;
};

// The host's settings for `options`, on `clock`, with the painter `makePainter` makes (kept in `painter` too).
template <class Painter, class Make>
FormHost::Settings hostSettings(const HostOptions& options, ManualClock& clock, Painter*& painter, Make makePainter) {
    // The driver the tests run on is named: with a display at hand SDL would open real windows on it.
    if (!options.windows) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    FormHost::Settings settings;
    settings.seed = options.seed;
    settings.scale = 1;
    settings.clock = &clock;
    settings.random = options.random;
    settings.windows = options.windows;
    settings.input = options.input;
    settings.formReference = options.formReference;
    if (options.refreshHz > 0 && !options.windows)
        settings.windowSystem = [hertz = options.refreshHz](SdlWindowSystem& sdl) -> std::unique_ptr<WindowSystem> {
            return std::make_unique<RefreshReportingWindows>(sdl, hertz);
        };
    settings.painter = [&painter, makePainter](Clock&) -> std::unique_ptr<FramePainter> {
        std::unique_ptr<Painter> made = makePainter();
        painter = made.get();
        return made;
    };
    return settings;
}

// The form built, hidden, in its host, with `Painter` drawing it; errors that escape a handler or a paint are
// kept in `errors` instead of being shown in a box.
template <class Painter>
struct HostedForm {
    ManualClock clock;
    std::vector<std::string> errors;
    Painter* painterMade = nullptr;
    FormHost host;
    TApplication& app;
    TfPrincipale& form;
    Painter& painter;

    explicit HostedForm(const HostOptions& options = {})
        : clock(options.startSeconds),
          host(hostSettings(options, clock, painterMade, [] { return std::make_unique<Painter>(); })),
          app(host.application()),
          form(host.createForm()),
          painter(*painterMade) {
        app.onError = [this](const std::string& text) { errors.push_back(text); };
    }
    HostedForm(const HostedForm&) = delete;
    HostedForm& operator=(const HostedForm&) = delete;

    // One whole frame at the clock's time, as the loop draws it on a beat of the animation timer: the animations
    // tick, the finished ones go, then the frame is painted (update, build, submit) and presented, or kept in
    // the back buffer to be read.
    void frame(FrameDriver::Presenting presenting = FrameDriver::Presenting::Present) {
        app.frames().frame(form, presenting);
    }
};

}  // namespace brasa::test
