#pragma once
// The real main form, loaded from its embedded description, on a fake window system with a manual clock
// and a scripted random source; frames are built without a GL context.

#include <memory>

#include "app/flame_beat.h"
#include "app/principale.h"
#include "app/setup.h"
#include "core/application.h"
#include "scene/render_list.h"
#include "scene/viewport3d.h"
#include "tests/support/fake_window_system.h"

namespace brasa::test {

struct FormFixture {
    FakeWindowSystem windows;
    ManualClock clock{100.0};
    ScriptedRandom random;
    std::unique_ptr<TApplication> app;
    TfPrincipale* form = nullptr;
    RenderList frame;

    FormFixture() {
        app = std::make_unique<TApplication>(windows, clock, random);
        setUpApplication(*app);
        app->CreateForm(fPrincipale);
        app->createForms();
        form = fPrincipale;
    }
    ~FormFixture() {
        app.reset();
        fPrincipale = nullptr;
    }
    // One frame `seconds` after the last, as the loop draws it: the clock moves on, the animations tick, then
    // the frame is updated (the fire's render event fires once) and built. The default is one beat of the
    // fire, so each frame after the first runs one flame step.
    void drawFrame(double seconds = FlameBeat::kBeatSeconds) {
        clock.advance(seconds);
        app->animationClock().tick();
        form->updateFrame();
        form->viewport->buildFrame(frame, 454, 593);
    }
    // Advances the animation clock as its timer would.
    void tick(double seconds) {
        clock.advance(seconds);
        app->animationClock().tick();
    }
};

}  // namespace brasa::test
