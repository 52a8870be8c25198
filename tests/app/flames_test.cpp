#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "app_fixture.h"
#include "controls/track_bar.h"
#include "core/animation.h"
#include "scene/cylinder.h"
#include "scene/material.h"
#include "scene/plane.h"

namespace brasa {
namespace {

using test::FormFixture;

constexpr float kStep = 0.00999999977648258209228515625f;

std::vector<TPlane*> flames(TfPrincipale& f) {
    std::vector<TPlane*> out;
    for (TTreeObject* c : f.dmyBrasa->children())
        if (auto* p = dynamic_cast<TPlane*>(c)) out.push_back(p);
    return out;
}

struct Flames : ::testing::Test, FormFixture {};

TEST_F(Flames, NothingBurnsBeforeTheFirstFrame) {
    EXPECT_EQ(form->dmyBrasa->childrenCount(), 3);
    EXPECT_EQ(random.realsDrawn + random.intsDrawn, 0);
}

TEST_F(Flames, FirstFrameHoldsOneFlameAtTheFirstLogDrawnInThatFrame) {
    random.reals = {0.25, 0.75, 0.999999};  // d1, d2, then the rise
    drawFrame();
    const auto f = flames(*form);
    ASSERT_EQ(f.size(), 1u);
    TPlane* flame = f[0];
    EXPECT_EQ(flame->owner(), nullptr);
    EXPECT_EQ(flame->parent(), form->dmyBrasa);
    EXPECT_EQ(flame->materialSource(), reinterpret_cast<TMaterialSource*>(form->textureFlamme));
    EXPECT_EQ(flame->width(), 1.0f - kStep);
    EXPECT_EQ(flame->height(), 1.0f - kStep);
    EXPECT_EQ(flame->depth(), 0.0f);
    EXPECT_EQ(flame->position().X, 0.0f);
    EXPECT_EQ(flame->position().Z, 0.0f);
    EXPECT_GT(flame->position().Y, -0.58f);
    EXPECT_LE(flame->position().Y, -0.5f);
    EXPECT_EQ(flame->position().Y, static_cast<float>(-0.5 - 0.999999 * double(kStep) * 8.0));
    // Its geometry is in the very frame whose render event created it, after the three logs.
    int flameItems = 0;
    for (const RenderItem& item : frame.items)
        if (item.material == form->textureFlamme->renderMaterial()) ++flameItems;
    EXPECT_EQ(flameItems, 1);
}

TEST_F(Flames, FireFillsOneFlamePerStepUpTo98) {
    // A frame every 10 ms is one step a frame.
    for (int frameNo = 1; frameNo <= 120; ++frameNo) {
        drawFrame();
        const int expected = std::min(frameNo, 98);
        ASSERT_EQ(static_cast<int>(flames(*form).size()), expected) << "frame " << frameNo;
        if (frameNo >= 99) {
            ASSERT_EQ(form->dmyBrasa->childrenCount(), 101);
        }
    }
    // The logs never move or shrink.
    EXPECT_EQ(form->buche1->position(), (TPoint3D{0, -0.5f, 0}));
    EXPECT_EQ(form->buche1->height(), 5.0f);
}

TEST_F(Flames, ASlowFrameRunsAStepForEachBeatThatPassed) {
    random.fallbackReal = 0.0;  // no rise, no spin time: the sizes tell the steps
    drawFrame();
    drawFrame(0.040);  // a frame 40 ms after the first: four steps, each adding a flame and moving all
    const auto f = flames(*form);
    ASSERT_EQ(f.size(), 5u);
    float side = 1.0f;
    std::vector<float> expected;
    for (int steps = 1; steps <= 5; ++steps) expected.insert(expected.begin(), side -= kStep);
    for (std::size_t i = 0; i < f.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(f[i]->height(), expected[i]) << "the first flame has made five steps, the last one";
    }
    // One set of draws a step, as at a frame a step: two spins and one rise per flame of each step.
    EXPECT_EQ(random.realsDrawn, 2 + 1 + 4 * 2 + (2 + 3 + 4 + 5));
}

TEST(FlamePace, TheFireKeepsItsPaceAtAnyFrameRate) {
    // Frames that do not fall on the beats carry the part of a beat left over to the next frame: over a
    // second the fire makes its 100 steps (plus the first frame's) whatever the frame rate.
    struct Row {
        const char* name;
        double frameSeconds;
        int frames;  // after the first
        int steps;   // in all, the first frame's included
    };
    const Row rows[] = {
        {"100 frames a second", 0.010, 50, 51},
        {"60 frames a second", 1.0 / 60, 30, 51},
        {"40 frames a second", 0.025, 20, 51},
        {"25 frames a second", 0.040, 12, 49},
        {"two frames within one beat", 0.005, 9, 5},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        test::FormFixture f;
        f.drawFrame();
        for (int i = 0; i < r.frames; ++i) f.drawFrame(r.frameSeconds);
        EXPECT_EQ(static_cast<int>(flames(*f.form).size()), r.steps);
    }
}

TEST_F(Flames, AfterAStallTheFireCatchesUpTenStepsAtMost) {
    struct Row {
        const char* name;
        double stall;
        int steps;
    };
    int expectedFlames = 3;
    for (int i = 0; i < 3; ++i) drawFrame();
    for (const Row& r : {Row{"one beat short of the bound", 0.095, 9}, Row{"exactly the bound", 0.100, 10},
                         Row{"a hidden window, 5 s", 5.0, 10}, Row{"a night suspended", 8 * 3600.0, 10}}) {
        SCOPED_TRACE(r.name);
        drawFrame(r.stall);
        expectedFlames += r.steps;
        EXPECT_EQ(static_cast<int>(flames(*form).size()), expectedFlames);
        // The beats let go are gone: the next frame a beat later runs one step.
        drawFrame();
        expectedFlames += 1;
        EXPECT_EQ(static_cast<int>(flames(*form).size()), expectedFlames);
        expectedFlames = static_cast<int>(flames(*form).size());
    }
}

TEST_F(Flames, AFrameWithinTheSameBeatOrAClockSetBackMovesNothing) {
    random.fallbackReal = 0.0;
    drawFrame();
    drawFrame();
    const int draws = random.realsDrawn;
    const float side = flames(*form)[0]->height();
    drawFrame(0.0);    // a repaint of the same moment (an exposure, the bar)
    drawFrame(0.004);  // within the beat
    EXPECT_EQ(random.realsDrawn, draws);
    EXPECT_EQ(flames(*form)[0]->height(), side);
    // A clock set back owes nothing, and counts its beats from where it was set.
    clock.advance(-1.0);
    drawFrame(0.0);
    EXPECT_EQ(flames(*form)[0]->height(), side);
    drawFrame(0.009);
    EXPECT_EQ(flames(*form)[0]->height(), side);
    drawFrame(0.001);
    EXPECT_EQ(flames(*form)[0]->height(), side - kStep);
}

TEST_F(Flames, AFlameIsResetOnItsHundredAndFirstStepAndEvery101CallsAfter) {
    random.fallbackReal = 0.0;  // no rise, no spin time: only the shrinking counts here
    std::vector<std::vector<int>> resetsOf(98);
    float firstAfter100Steps = -1;
    for (int call = 1; call <= 400; ++call) {
        drawFrame();
        const auto f = flames(*form);
        for (size_t i = 0; i < f.size(); ++i)
            if (f[i]->height() == 1.0f) resetsOf[i].push_back(call);
        if (call == 100) firstAfter100Steps = f[0]->height();
    }
    for (int c : {1, 2, 50, 98}) {
        SCOPED_TRACE(c);
        const auto& r = resetsOf[static_cast<size_t>(c - 1)];
        ASSERT_GE(r.size(), 2u);
        EXPECT_EQ(r[0], c + 100);
        EXPECT_EQ(r[1], c + 100 + 101);
    }
    // After 100 steps a flame is still not below zero: only the 101st takes it there.
    EXPECT_GE(firstAfter100Steps, 0.0f);
    EXPECT_LT(firstAfter100Steps, kStep);
}

TEST_F(Flames, OnceFull98Of101FramesResetExactlyOneFlame) {
    random.fallbackReal = 0.0;
    for (int i = 0; i < 300; ++i) drawFrame();
    int framesWithOne = 0, framesWithNone = 0;
    for (int i = 0; i < 101; ++i) {
        drawFrame();
        int resets = 0;
        for (TPlane* p : flames(*form)) resets += p->height() == 1.0f;
        ASSERT_LE(resets, 1);
        (resets == 1 ? framesWithOne : framesWithNone)++;
    }
    EXPECT_EQ(framesWithOne, 98);
    EXPECT_EQ(framesWithNone, 3);
}

TEST_F(Flames, WindMovesHighFlamesByTheBarsValue) {
    struct Row {
        const char* name;
        float wind;
        float startY;
        double rise;  // the r drawn for the step
        int k;
        float expectedDx;
        bool drawsK;
    };
    const Row rows[] = {
        {"calm never moves", 5.0f, -3.0f, 0.5, 9, 0.0f, true},
        {"full right, k = 9", 10.0f, -3.0f, 0.5, 9, static_cast<float>(5.0 / 300.0 * 9), true},
        {"full left, k = 9", 0.0f, -3.0f, 0.5, 9, static_cast<float>(-5.0 / 300.0 * 9), true},
        {"exactly -2.5 does not drift", 10.0f, -2.5f, 0.0, 9, 0.0f, false},
        {"low flames do not drift", 10.0f, -1.0f, 0.5, 9, 0.0f, false},
        {"crossing -2.5 drifts in the same step", 10.0f, -2.48f, 0.5, 3, static_cast<float>(5.0 / 300.0 * 3), true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        test::FormFixture f;
        f.random.reals = {0.5, 0.5, 0.0};  // first frame: d1, d2, no rise
        f.drawFrame();
        TPlane* flame = flames(*f.form)[0];
        flame->setPosition({0, row.startY, 0});
        f.form->TrackBar1->setValue(row.wind);
        // The second frame creates another flame (d1, d2) and then steps both: r for each, k when high.
        f.random.reals = {0.5, 0.5, row.rise, 0.0};
        f.random.ints = {row.k};
        f.random.order.clear();
        f.drawFrame();
        EXPECT_FLOAT_EQ(flame->position().X, row.expectedDx);
        const std::vector<char> order = row.drawsK ? std::vector<char>{'r', 'r', 'r', 'i', 'r'}
                                                   : std::vector<char>{'r', 'r', 'r', 'r'};
        EXPECT_EQ(f.random.order, order);
    }
}

TEST_F(Flames, ASpinDrawnAsZeroEndsAtOnceAndFinishedSpinsAreReleasedAfterTheTick) {
    random.reals = {0.0, 0.5, 0.0};  // d1 = 0: RotationAngle.Z is 359 inside the creating call
    drawFrame();
    TPlane* flame = flames(*form)[0];
    EXPECT_EQ(flame->rotationAngle().Z, 359.0f);
    EXPECT_EQ(flame->rotationAngle().X, 0.0f);
    app->animationClock().releaseFinished();
    ASSERT_EQ(flame->childrenCount(), 1) << "only the X spin is left";
    tick(0.6);
    EXPECT_EQ(flame->rotationAngle().X, 359.0f);
    EXPECT_EQ(flame->childrenCount(), 1) << "finished, not yet released";
    app->animationClock().releaseFinished();
    EXPECT_EQ(flame->childrenCount(), 0);
}

TEST_F(Flames, InOneTickTheXSpinTurnsBeforeTheZSpin) {
    random.reals = {0.5, 0.5, 0.0};
    drawFrame();
    TPlane* flame = flames(*form)[0];
    tick(0.1);
    const float a = static_cast<float>(359.0 * static_cast<float>(0.1 / double(0.5f)));
    // X first, then Z about the node's own, already turned axis: q = qX(a) * qZ(a).
    const TQuaternion3D expected =
        TQuaternion3D::fromAxisAngle({1, 0, 0}, a) * TQuaternion3D::fromAxisAngle({0, 0, 1}, a);
    const TQuaternion3D other =
        TQuaternion3D::fromAxisAngle({0, 0, 1}, a) * TQuaternion3D::fromAxisAngle({1, 0, 0}, a);
    const TQuaternion3D& q = flame->quaternion();
    EXPECT_NEAR(q.X, expected.X, 1e-6);
    EXPECT_NEAR(q.Y, expected.Y, 1e-6);
    EXPECT_NEAR(q.Z, expected.Z, 1e-6);
    EXPECT_NEAR(q.W, expected.W, 1e-6);
    EXPECT_GT(std::fabs(q.Y - other.Y), 1e-3) << "the other order would turn differently";
}

TEST_F(Flames, ResetsKeepTheOrientationTheSpinsGave) {
    random.fallbackReal = 0.0;
    random.reals = {0.3, 0.7};
    drawFrame();
    TPlane* flame = flames(*form)[0];
    // 0.99 s on, both spins are over.
    for (int i = 0; i < 99; ++i) drawFrame();
    EXPECT_EQ(flame->rotationAngle().X, 359.0f);
    EXPECT_EQ(flame->rotationAngle().Z, 359.0f);
    const TQuaternion3D spun = flame->quaternion();
    drawFrame();
    drawFrame();
    EXPECT_EQ(flame->height(), 1.0f - kStep) << "reset on its 101st step, then one more step";
    EXPECT_EQ(flame->quaternion(), spun);
}

TEST(FlameReset, AResetFlameStandsWhereTheFireStartsAtFullSize) {
    // High rises and the strongest wind take the flame far from the log before its reset; a log moved meanwhile
    // is where the reset puts it.
    struct Row {
        const char* name;
        TPoint3D logMovedTo;
    };
    for (const Row& r : {Row{"the first log where the form puts it", {0, -0.5f, 0}},
                         Row{"the first log moved after the flame was made", {1.25f, -0.75f, 0.5f}}}) {
        SCOPED_TRACE(r.name);
        test::FormFixture f;
        f.random.fallbackReal = 0.99;
        f.random.fallbackInt = 9;
        f.form->TrackBar1->setValue(10);
        f.drawFrame();
        TPlane* flame = flames(*f.form)[0];
        f.form->buche1->setPosition(r.logMovedTo);
        for (int call = 2; call <= 100; ++call) f.drawFrame();
        EXPECT_LT(flame->position().Y, -2.5f) << "risen into the wind";
        EXPECT_GT(flame->position().X, 1.0f + r.logMovedTo.X) << "and blown aside";
        f.drawFrame();  // the 101st step
        EXPECT_EQ(flame->position(), r.logMovedTo);
        EXPECT_EQ(flame->width(), 1.0f);
        EXPECT_EQ(flame->height(), 1.0f);
        EXPECT_EQ(flame->depth(), 0.0f);
    }
}

TEST(FlamesFreed, FlamesAndTheirSpinsAreFreedWithTheForm) {
    auto f = std::make_unique<FormFixture>();
    for (int i = 0; i < 5; ++i) f->drawFrame();
    EXPECT_TRUE(f->app->animationClock().active());
    std::vector<std::unique_ptr<ComponentLink<TComponent>>> links;
    for (TPlane* flame : flames(*f->form)) {
        links.push_back(std::make_unique<ComponentLink<TComponent>>());
        *links.back() = flame;
        for (TTreeObject* child : flame->children())
            if (auto* spin = dynamic_cast<TFloatAnimation*>(child)) {
                links.push_back(std::make_unique<ComponentLink<TComponent>>());
                *links.back() = spin;
            }
    }
    ASSERT_GT(links.size(), 5u) << "five flames and their spins still running";
    f.reset();  // frees the application with the form, the fire object, every flame and every running spin
    for (const auto& link : links) EXPECT_EQ(link->get(), nullptr);
}

}  // namespace
}  // namespace brasa
