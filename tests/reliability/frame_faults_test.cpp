// Faults met while the program runs, in-process on the offscreen driver with the real GL painter: an error
// thrown from inside a frame, and a window minimised for a while.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "offscreen_app.h"
#include "scene/control3d.h"
#include "scene/gl/renderer.h"
#include "scene/render_list.h"

namespace brasa {
namespace {

using test::OffscreenApp;
using K = WindowEvent::Kind;

int hearthChildren(const OffscreenApp& a) { return a.form->dmyBrasa->childrenCount(); }

struct FrameError : ::testing::Test, OffscreenApp {};

TEST_F(FrameError, IsShownWithItsFullStopAndTheLoopGoesOnDrawingTheGrowingFire) {
    struct Row {
        const char* name;
        const char* message;
        const char* shown;
    };
    // The box adds a full stop when the last character's code is above the full stop's own.
    const Row rows[] = {
        {"ends in a letter", "GlFramePainter: the fire went out", "GlFramePainter: the fire went out."},
        {"ends in a full stop", "the wood is wet.", "the wood is wet."},
        {"ends in a digit", "no frame after 12", "no frame after 12."},
        {"ends in a slash, just above the stop", "cannot read /dev/dri/", "cannot read /dev/dri/."},
        {"ends in an exclamation mark", "out of matches!", "out of matches!"},
        {"ends in a closing bracket", "lost the context (EGL_BAD_SURFACE)", "lost the context (EGL_BAD_SURFACE)"},
        {"ends in a multi-byte character", "br\xC3\xBBl\xC3\xA9", "br\xC3\xBBl\xC3\xA9."},
    };

    for (int i = 0; i < 10; ++i) tick();
    ASSERT_TRUE(errors.empty()) << errors.front();
    ASSERT_EQ(app->frames().framesDrawn(), 10);
    ASSERT_EQ(hearthChildren(*this), 3 + 10);

    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const long long painted = app->frames().framesDrawn();
        const int children = hearthChildren(*this);
        painter->failNextFrame(row.message);
        tick();
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors.front(), row.shown);
        errors.clear();
        // The failed frame is not counted, but the fire took its step before the error.
        EXPECT_EQ(app->frames().framesDrawn(), painted);
        EXPECT_EQ(hearthChildren(*this), std::min(children + 1, 101));
        EXPECT_FALSE(app->frames().painting());
        // The next ticks draw again, one frame each, and the fire keeps growing.
        for (int i = 0; i < 5; ++i) tick();
        EXPECT_TRUE(errors.empty());
        EXPECT_EQ(app->frames().framesDrawn(), painted + 5);
        EXPECT_EQ(hearthChildren(*this), std::min(children + 6, 101));
    }

    // Many frames on, the fire is full and stays so: 98 flames over the three logs.
    for (int i = 0; i < 200; ++i) tick();
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(hearthChildren(*this), 101);
    EXPECT_EQ(app->frames().framesDrawn(), 10 + 5 * static_cast<long long>(std::size(rows)) + 200);
}

TEST_F(FrameError, LeavesTheRendererAsItWas) {
    // The same render list drawn before and after a failed frame gives the same pixels, so the failure
    // left no GL state behind (a bound target, a half-set viewport, a stale cache entry).
    for (int i = 0; i < 60; ++i) tick();
    const RenderList list = painter->lastFrame();
    const int w = list.width, h = list.height;
    ASSERT_EQ(w, 454);
    ASSERT_EQ(h, 593);
    GlRenderer& r = *painter->renderer();
    form->window()->makeCurrent();
    r.draw(Frame::ofScene(list, form->backgroundColor()));
    const std::vector<std::uint8_t> before = r.readPixels(0, 0, w, h);

    painter->failNextFrame("GlFramePainter: test fault");
    tick();
    ASSERT_EQ(errors.size(), 1u);
    form->window()->makeCurrent();
    r.draw(Frame::ofScene(list, form->backgroundColor()));
    const std::vector<std::uint8_t> after = r.readPixels(0, 0, w, h);
    EXPECT_TRUE(before == after);

    // And the picture is a picture: most of it is the forest and the fire, not the window's grey.
    int background = 0;
    for (std::size_t p = 0; p < after.size(); p += 4)
        background += after[p] == 0x50 && after[p + 1] == 0x50 && after[p + 2] == 0x50;
    EXPECT_LT(background, w * h / 10);
}

TEST_F(FrameError, RepeatedOnTheNextFrameIsShownOnceThenEndsTheLoop) {
    for (int i = 0; i < 3; ++i) tick();
    painter->failNextFrame("GlRenderTarget::resize(): the framebuffer is incomplete");
    tick();
    ASSERT_EQ(errors.size(), 1u);
    painter->failNextFrame("GlRenderTarget::resize(): the framebuffer is incomplete");
    EXPECT_THROW(tick(), std::runtime_error);
    EXPECT_EQ(errors.size(), 1u) << "shown once";
}

TEST(RendererStart, IsBuiltWithTheWindowBeforeAnyFrame) {
    OffscreenApp a;
    EXPECT_NE(a.painter->renderer(), nullptr);
    EXPECT_EQ(a.app->frames().framesDrawn(), 0);
}

TEST(RendererStart, ThatCannotBeBuiltIsAStartUpFault) {
    // What a shader that does not compile throws, met when the window is made: the form is not made, nothing
    // is shown in a box, and the error goes out to the program's start (one line on stderr, exit status 1).
    ManualClock clock{0};
    test::FaultyPainter* painter = nullptr;
    std::vector<std::string> errors;
    {
        FormHost host(test::hostSettings({.seed = 1, .formReference = &fPrincipale}, clock, painter,
                                         [] { return std::make_unique<test::FaultyPainter>(); }));
        host.application().onError = [&errors](const std::string& text) { errors.push_back(text); };
        painter->failRendererBuild("GlProgram(scene): cannot compile the fragment shader: 0:1(1): error");
        try {
            host.createForm();
            ADD_FAILURE() << "the form was made";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), "GlProgram(scene): cannot compile the fragment shader: 0:1(1): error");
        }
        EXPECT_EQ(fPrincipale, nullptr);
        EXPECT_EQ(painter->renderer(), nullptr);
    }
    EXPECT_TRUE(errors.empty());
}

struct Minimised : ::testing::Test, OffscreenApp {};

TEST_F(Minimised, DrawsNothingWhileTheTurnGoesOnAndDrawsAgainOnceBack) {
    // The scene turns once every 20 s on the animation clock: 18 degrees a second.
    const auto turn = [this] { return static_cast<double>(form->dmyScene->rotationAngle().Y); };
    const auto turnedBy = [](double from, double to) { return std::fmod(to - from + 360.0, 360.0); };
    for (int i = 0; i < 20; ++i) tick();
    ASSERT_EQ(app->frames().framesDrawn(), 20);

    struct Row {
        const char* name;
        K away, back;
        int ticks;
        double seconds;  // per tick
    };
    // Minimised or unmapped; steady ticks, and a loop that falls behind (one late tick after a long sleep).
    const Row rows[] = {{"minimised, 1 s of steady ticks", K::Minimized, K::Restored, 100, 0.010},
                        {"minimised, one tick 7.5 s late", K::Minimized, K::Restored, 1, 7.5},
                        {"unmapped, 1 s of steady ticks", K::Hidden, K::Shown, 100, 0.010},
                        {"unmapped, one tick 7.5 s late", K::Hidden, K::Shown, 1, 7.5}};
    double angle = turn();
    long long frames = app->frames().framesDrawn();
    int children = hearthChildren(*this);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        send(row.away);
        for (int i = 0; i < row.ticks; ++i) tick(row.seconds);
        // Asked for, but not drawn: the fire holds still, the turn does not.
        EXPECT_TRUE(form->repaintRequested());
        EXPECT_EQ(app->frames().framesDrawn(), frames);
        EXPECT_EQ(hearthChildren(*this), children);
        EXPECT_NEAR(turnedBy(angle, turn()), std::fmod(18.0 * row.ticks * row.seconds, 360.0), 1e-3);

        // Back, the window is drawn at once and then on every tick. Its first frame catches the fire up on the
        // time it was away, by 10 steps at most; then a step a tick, until the fire is full.
        send(row.back);
        EXPECT_EQ(app->frames().framesDrawn(), frames + 1);
        EXPECT_EQ(hearthChildren(*this), std::min(children + 10, 101));
        for (int i = 0; i < 10; ++i) tick();
        EXPECT_EQ(app->frames().framesDrawn(), frames + 11);
        EXPECT_EQ(hearthChildren(*this), std::min(children + 10 + 10, 101));
        frames = app->frames().framesDrawn();
        children = hearthChildren(*this);
        angle = turn();
    }
    EXPECT_TRUE(errors.empty());
}

}  // namespace
}  // namespace brasa
