#pragma once
// The whole program in-process, with a manual clock. Time moves only through tick(), which is what the animation
// timer would deliver; the loop then paints as it does in the program.

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "app/frame_painter.h"
#include "app/principale.h"
#include "core/application.h"
#include "scene/gl/renderer.h"
#include "tests/support/hosted_form.h"

namespace brasa::test {

// The program's painter with faults a test can ask for: the next frame throws from inside the paint, or the next
// renderer cannot be made, as a shader that does not compile would.
class FaultyPainter : public GlFramePainter {
public:
    void failNextFrame(std::string message) { failNext_ = std::move(message); }
    void failRendererBuild(std::string message) { failBuild_ = std::move(message); }

protected:
    void buildLayers(const TForm&, Frame&) override {
        if (!failNext_.empty()) throw std::runtime_error(std::exchange(failNext_, std::string()));
    }
    std::unique_ptr<GlRenderer> makeRenderer() override {
        if (!failBuild_.empty()) throw std::runtime_error(std::exchange(failBuild_, std::string()));
        return GlFramePainter::makeRenderer();
    }

private:
    std::string failNext_, failBuild_;
};

// The whole program in-process on SDL's offscreen driver, started as the program starts (FormHost): the real
// window system, form, GL frame painter (with the faults above) and input routing, on a manual clock, the form
// shown.
struct OffscreenApp {
    HostedForm<FaultyPainter> hosted;
    TApplication* app = &hosted.app;
    FaultyPainter* painter = &hosted.painter;
    TfPrincipale* form = &hosted.form;
    ManualClock& clock = hosted.clock;
    std::vector<std::string>& errors = hosted.errors;

    // On a display of 500 Hz: every beat of the timer is drawn, as these tests count.
    explicit OffscreenApp(std::uint64_t seed = 7) : hosted({.seed = seed, .input = true, .refreshHz = 500}) {
        form->show();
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
