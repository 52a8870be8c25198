#pragma once
// The whole program in-process on SDL's offscreen driver: the real window system, form, GL frame painter and
// input routing, with a manual clock. Time moves only through tick(), which is what the animation timer
// would deliver; the loop then paints as it does in the program.

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "app/frame_painter.h"
#include "app/principale.h"
#include "app/setup.h"
#include "controls/input.h"
#include "core/application.h"
#include "core/random_source.h"
#include "platform/sdl_window_system.h"
#include "scene/gl/renderer.h"

namespace brasa::test {

// The program's painter with faults a test can ask for: the next frame throws from inside the paint, or the next
// renderer cannot be made, as a shader that does not compile would.
class FaultyPainter : public GlFramePainter {
public:
    void failNextFrame(std::string message) { failNext_ = std::move(message); }
    void failRendererBuild(std::string message) { failBuild_ = std::move(message); }

protected:
    void buildLayers(TForm&, Frame&) override {
        if (!failNext_.empty()) throw std::runtime_error(std::exchange(failNext_, std::string()));
    }
    std::unique_ptr<GlRenderer> makeRenderer() override {
        if (!failBuild_.empty()) throw std::runtime_error(std::exchange(failBuild_, std::string()));
        return GlFramePainter::makeRenderer();
    }

private:
    std::string failNext_, failBuild_;
};

struct OffscreenApp {
    // Declared in the program's order: the painter and the input go first, while the window and its GL
    // context still exist.
    std::unique_ptr<SdlWindowSystem> windows;
    ManualClock clock{100.0};
    UniformRandom random;
    std::unique_ptr<TApplication> app;
    std::unique_ptr<FaultyPainter> painter;
    FormInput input;
    TfPrincipale* form = nullptr;
    std::vector<std::string> errors;

    explicit OffscreenApp(std::uint64_t seed = 7) : random(seed) {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        windows = std::make_unique<SdlWindowSystem>(1.0f);
        app = std::make_unique<TApplication>(*windows, clock, random);
        painter = std::make_unique<FaultyPainter>();
        setUpApplication(*app);
        app->setPainter(painter.get());
        app->setInputHandler(&input);
        app->onError = [this](const std::string& text) { errors.push_back(text); };
        app->CreateForm(fPrincipale);
        app->createForms();
        form = fPrincipale;
        form->show();
    }
    ~OffscreenApp() {
        painter.reset();
        app.reset();
        fPrincipale = nullptr;
        windows.reset();
    }
    OffscreenApp(const OffscreenApp&) = delete;
    OffscreenApp& operator=(const OffscreenApp&) = delete;

    // One period of the animation timer: the clock moves on, the animations tick, the loop serves what
    // waits and paints if anything asked for it.
    void tick(double seconds = 0.010) {
        clock.advance(seconds);
        app->dispatch({.kind = WindowEvent::Kind::Timer, .timerId = TApplication::kAnimationTimerId});
        app->processMessages(false);
    }
    void send(WindowEvent::Kind kind) {
        app->dispatch({.kind = kind});
        app->processMessages(false);
    }
};

}  // namespace brasa::test
