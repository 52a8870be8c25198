// The frame driver takes a frame's steps in their one order: the animations move, the finished ones go, the
// painter draws, and the frame is presented; a frame whose drawing fails is neither presented nor counted.

#include "core/frame_driver.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "core/application.h"
#include "core/form.h"
#include "test_objects.h"
#include "tests/support/fake_window_system.h"

namespace brasa {
namespace {

using test::TProbe;

class TDriverForm : public TForm {
public:
    explicit TDriverForm(TApplication* app) : TForm(app) {}
    const char* className() const override { return "TDriverForm"; }
};

// Notes each step with what the animated probe showed at the time.
struct StepPainter : FramePainter {
    std::vector<std::string> steps;
    const TProbe* probe = nullptr;
    bool failNextDraw = false;
    void submitFrame(TForm&, double) override {
        if (std::exchange(failNextDraw, false)) throw std::runtime_error("the fire went out");
        steps.push_back("draw at " + std::to_string(static_cast<int>(probe->value)) + " with " +
                        std::to_string(probe->childrenCount()) + " animations");
    }
    void present(TForm& form) override {
        FramePainter::present(form);
        steps.push_back("present");
    }
};

struct Driver : ::testing::Test {
    test::FakeWindowSystem windows;
    ManualClock time;
    test::ScriptedRandom random;
    // Declared before the application, which closes its form's window through it.
    StepPainter painter;
    TApplication app{windows, time, random};
    TDriverForm* form = nullptr;
    TProbe root, probe;
    FrameDriver& frames = app.frames();

    Driver() {
        app.setPainter(&painter);
        app.CreateForm(form);
        app.createForms();
        root.clock = &app.animationClock();
        probe.setParent(&root);
        painter.probe = &probe;
    }
    ~Driver() override {
        probe.setParent(nullptr);
        app.animationClock().releaseFinished();
    }
};

TEST_F(Driver, AFrameMovesTheAnimationsFreesTheFinishedOnesThenDrawsAndPresents) {
    struct Case {
        FrameDriver::Presenting presenting;
        std::vector<std::string> steps;
    };
    for (const Case& c : {Case{FrameDriver::Presenting::Present, {"draw at 10 with 0 animations", "present"}},
                          Case{FrameDriver::Presenting::KeepInBackBuffer, {"draw at 10 with 0 animations"}}}) {
        painter.steps.clear();
        probe.value = 0;
        const long long before = frames.framesDrawn();
        TAnimator::AnimateFloat(&probe, "Value", 10.0f, 0.3f);
        time.advance(0.5);  // past the animation's end: it finishes in this frame's tick
        frames.frame(*form, c.presenting);
        EXPECT_EQ(painter.steps, c.steps);
        EXPECT_EQ(frames.framesDrawn(), before + 1);
    }
}

TEST_F(Driver, AFrameWhoseDrawingFailsIsNeitherPresentedNorCounted) {
    painter.failNextDraw = true;
    EXPECT_THROW(frames.paint(*form), std::runtime_error);
    EXPECT_TRUE(painter.steps.empty());
    EXPECT_EQ(frames.framesDrawn(), 0);
    frames.paint(*form);
    EXPECT_EQ(painter.steps, (std::vector<std::string>{"draw at 0 with 0 animations", "present"}));
    EXPECT_EQ(frames.framesDrawn(), 1);
}

TEST_F(Driver, TheStartEndsWithTheFirstFrameOnScreen) {
    int starts = 0;
    frames.onFirstFrame = [&] {
        ++starts;
        // The start's work runs after the paint, and what it asks for is left for the next one to serve.
        EXPECT_FALSE(frames.painting());
        EXPECT_FALSE(form->repaintRequested());
        form->repaint();
    };
    painter.failNextDraw = true;
    EXPECT_THROW(frames.paint(*form), std::runtime_error);
    EXPECT_EQ(starts, 0) << "a frame whose drawing failed";
    frames.frame(*form, FrameDriver::Presenting::KeepInBackBuffer);
    EXPECT_EQ(starts, 0) << "a frame kept in the back buffer, never shown";
    EXPECT_EQ(frames.framesDrawn(), 1) << "though drawn to the end";
    frames.paint(*form);
    EXPECT_EQ(starts, 1);
    EXPECT_TRUE(form->repaintRequested()) << "the start's repaint was served by the paint it ran in";
    frames.paint(*form);
    frames.frame(*form, FrameDriver::Presenting::Present);
    EXPECT_EQ(starts, 1) << "once";
}

// Frames are presented on a cadence of one a refresh, counted from when they begin: a frame begun late by less
// than half a refresh keeps to the cadence; half a refresh late or more, or early (at once, for a resize), it
// starts the cadence anew. The refresh is 1/64 s and the times multiples of 1/256 s, so every sum is exact and
// the half-refresh boundary is met exactly.
TEST_F(Driver, FramesKeepToTheCadenceUntilOneBeginsHalfARefreshLate) {
    static_cast<test::FakeWindow*>(form->window())->refresh = 64;
    const double u = 1.0 / 256;  // a quarter of a refresh
    struct Step {
        const char* name;
        double begins;  // quarters of a refresh after 100 s
        double wait;    // then the time until the next frame may begin, in quarters
        FrameDriver::Presenting presenting = FrameDriver::Presenting::Present;
    };
    const Step steps[] = {
        {"the first frame starts the cadence", 0, 4},
        {"on time", 4, 4},
        {"a quarter late: on the cadence still", 9, 3},
        {"kept in the back buffer: the cadence does not move", 10, 2, FrameDriver::Presenting::KeepInBackBuffer},
        {"on time again", 12, 4},
        {"half a refresh late: the cadence starts anew", 18, 4},
        {"three quarters late: anew", 25, 4},
        {"a quarter late", 30, 3},
        {"early, at once for a resize: anew", 31, 4},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        time.set(100 + step.begins * u);
        frames.frame(*form, step.presenting);
        EXPECT_EQ(frames.secondsUntilDue(*form), step.wait * u);
    }
}

TEST_F(Driver, WithoutAPainterTheAnimationsStillMoveAndNoFrameIsCounted) {
    app.setPainter(nullptr);
    TAnimator::AnimateFloat(&probe, "Value", 10.0f, 0.3f);
    time.advance(0.15);
    frames.frame(*form, FrameDriver::Presenting::Present);
    EXPECT_FLOAT_EQ(probe.value, 5.0f);
    EXPECT_EQ(frames.framesDrawn(), 0);
}

}  // namespace
}  // namespace brasa
