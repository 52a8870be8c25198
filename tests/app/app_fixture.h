#pragma once
// The real main form, started the program's way (FormHost) on a fake window system with a manual clock and a
// scripted random source; frames are built without a GL context.

#include "app/flame_beat.h"
#include "app/principale.h"
#include "core/application.h"
#include "scene/render_list.h"
#include "tests/support/fake_window_system.h"
#include "tests/support/hosted_form.h"

namespace brasa::test {

struct FormFixture {
    FakeWindowSystem windows;
    ScriptedRandom random;
    HostedForm<ListPainter> hosted{{.random = &random, .windows = &windows, .formReference = &fPrincipale}};
    ManualClock& clock = hosted.clock;
    TApplication* app = &hosted.app;
    TfPrincipale* form = &hosted.form;
    // The render list of the last frame drawn.
    const RenderList& frame = hosted.painter.list;

    // One frame `seconds` after the last, as the loop draws it: the clock moves on, the animations tick, then
    // the frame is painted: updated (the fire's render event fires once) and built. The default is one beat of
    // the fire, so each frame after the first runs one flame step.
    void drawFrame(double seconds = FlameBeat::kBeatSeconds) {
        clock.advance(seconds);
        hosted.frame();
    }
    // Advances the animation clock as its timer would.
    void tick(double seconds) {
        clock.advance(seconds);
        app->frames().tick();
    }
};

}  // namespace brasa::test
