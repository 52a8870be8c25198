/*
 * Drives float and colour animations with a hand-moved clock and checks the values they write to
 * probe nodes. An animation hangs below the node it changes and reaches its clock through the root
 * above it, so a node must be parented before an animation on it starts. From then on
 * time.advance() sets how much time the next animations.tick() sees, and that tick computes the
 * values and ends what has run out. Animations made by TAnimator are freed later still, by
 * releaseFinished(), which runs apart from the tick.
 */
#include "core/animation.h"

#include <gtest/gtest.h>

#include <functional>
#include <string_view>
#include <utility>
#include <vector>

#include "test_objects.h"

namespace brasa {
namespace {

using test::TProbe;

// Member order matters: the clock is built from time, and the probes come last so that they and
// their child animations are destroyed while the clock still exists.
struct ClockFixture : ::testing::Test {
    ClockFixture() {
        root.clock = &animations;
        target.setParent(&root);
    }
    ~ClockFixture() override {
        target.setParent(nullptr);
        animations.releaseFinished();
    }
    // Returns an animation that is set up but not started. The target owns it as a child, so a
    // test deletes it only when it wants it gone before the fixture ends.
    TFloatAnimation* animation(float from, float to, double duration, bool loop = false) {
        auto* a = new TFloatAnimation();
        a->setParent(&target);
        a->setPropertyName("Value");
        a->setStartValue(from);
        a->setStopValue(to);
        a->setDuration(duration);
        a->setLoop(loop);
        return a;
    }
    ManualClock time;
    AnimationClock animations{time};
    TProbe root, target;
};

TEST_F(ClockFixture, TimerRunsOnlyWhileAnimationsRun) {
    std::vector<bool> changes;
    animations.onActiveChanged = [&](bool on) { changes.push_back(on); };
    TFloatAnimation* a = animation(0, 1, 0.5);
    a->start();
    // 0.6 s is past the 0.5 s duration, so this single tick both finishes the animation and turns
    // the clock inactive, which gives the second entry in changes.
    time.advance(0.6);
    animations.tick();
    EXPECT_FALSE(a->running());
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));
}

TEST_F(ClockFixture, TickWithNoElapsedTimeDoesNothing) {
    TFloatAnimation* a = animation(0, 10, 1);
    a->start();
    // Starting has already written the start value; it is cleared so that only writes made by
    // ticks are counted.
    target.writes.clear();
    animations.tick();  // same instant as the start
    EXPECT_TRUE(target.writes.empty());
    time.advance(0.25);
    animations.tick();
    ASSERT_EQ(target.writes.size(), 1u);
    EXPECT_FLOAT_EQ(target.writes[0], 2.5f);
}

TEST_F(ClockFixture, DelayHoldsEveryStartNotJustTheFirst) {
    TFloatAnimation* a = animation(0, 10, 1);
    a->setDelay(0.5);
    // From the second run on, the value left over is 10, so finding 0 during the wait shows that a
    // start writes the start value without waiting for the delay to pass.
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE(run);
        a->start();
        time.advance(0.4);
        animations.tick();
        EXPECT_FLOAT_EQ(target.value, 0) << "still waiting";
        // 0.4 + 0.35 = 0.75 s since the start, less the 0.5 s delay, leaves 0.25 s of a one-second
        // run from 0 to 10, hence 2.5.
        time.advance(0.35);
        animations.tick();
        EXPECT_FLOAT_EQ(target.value, 2.5f) << "a quarter of a second after the delay";
        time.advance(1);
        animations.tick();
        EXPECT_FALSE(a->running());
        EXPECT_FLOAT_EQ(target.value, 10);
    }
}

TEST_F(ClockFixture, MostRecentlyStartedIsServedFirst) {
    TProbe other;
    other.setParent(&root);
    std::vector<std::string> order;
    struct Recorder : TFloatAnimation {
        std::vector<std::string>* order = nullptr;
        void processAnimation(double t) override {
            // Calls at time zero are not recorded, so a start adds no name and the list holds only
            // the steps served by the tick.
            if (order && t > 0) order->push_back(name());
            TFloatAnimation::processAnimation(t);
        }
    };
    auto make = [&](const char* n, TProbe& on) {
        auto* r = new Recorder();
        r->setName(n);
        r->order = &order;
        r->setParent(&on);
        r->setPropertyName("Value");
        r->setStopValue(1);
        r->setDuration(1);
        r->start();
    };
    // The first and third share a node while the second sits on another, so the expected order can
    // come only from the order of starting, not from grouping by node.
    make("first", target);
    make("second", other);
    make("third", target);
    time.advance(0.1);
    animations.tick();
    EXPECT_EQ(order, (std::vector<std::string>{"third", "second", "first"}));
    // This probe is local and dies before the fixture's root, so it must leave its parent first.
    other.setParent(nullptr);
}

TEST_F(ClockFixture, LoopDropsTheOvershootAndStartsWritingTheStartValue) {
    TFloatAnimation* a = animation(0, 360, 20, true);
    a->start();
    EXPECT_EQ(target.writes, (std::vector<float>{0.0f}));  // written at once
    // 19.99 / 20 of 360 is 359.82, the last step before the loop wraps.
    time.advance(19.99);
    animations.tick();
    EXPECT_NEAR(target.value, 359.82f, 1e-3);
    time.advance(0.015);  // passes 20: the time falls back to 0, not to 0.005
    animations.tick();
    EXPECT_EQ(target.value, 0.0f);
    EXPECT_EQ(a->currentTime(), 0.0);
    // Counted from the wrap at 0: 0.01 / 20 of 360 is 0.18. Had the overshoot of 0.005 s been
    // kept, it would be 0.27.
    time.advance(0.01);
    animations.tick();
    EXPECT_NEAR(target.value, 0.18f, 1e-5);
    for (float w : target.writes) EXPECT_LT(w, 360.0f);
}

TEST_F(ClockFixture, AnimateFloatFromCurrentValueEndsExactlyAndIsReleasedLater) {
    target.value = 12.5f;
    TFloatAnimation* a = TAnimator::AnimateFloat(&target, "Value", 359.0f, 0.3f);
    ASSERT_EQ(target.childrenCount(), 1);
    EXPECT_EQ(target.children()[0], a);
    time.advance(0.1);
    animations.tick();
    // Follows the precision of the code under test: the duration is a float widened to double, and
    // the elapsed fraction is narrowed to float before it scales the distance. A third of the way
    // from 12.5 to 359 is about 128.
    const double expectedStep = 12.5 + (359.0 - 12.5) * static_cast<float>(0.1 / static_cast<double>(0.3f));
    EXPECT_FLOAT_EQ(target.value, static_cast<float>(expectedStep));
    time.advance(0.5);  // past the end: capped
    animations.tick();
    EXPECT_EQ(target.value, 359.0f);
    EXPECT_FALSE(a->running());
    EXPECT_EQ(target.childrenCount(), 1) << "released outside the tick, not inside it";
    EXPECT_TRUE(animations.hasPendingReleases());
    animations.releaseFinished();
    EXPECT_EQ(target.childrenCount(), 0);
}

TEST_F(ClockFixture, AnimateFloatBelowOneMillisecondSetsTheValueAtOnce) {
    struct Row {
        const char* name;
        float duration;
    };
    for (const Row& row : {Row{"zero", 0.0f}, Row{"just below 1 ms", 0.00099f}}) {
        SCOPED_TRACE(row.name);
        target.value = 0;
        TFloatAnimation* a = TAnimator::AnimateFloat(&target, "Value", 359.0f, row.duration);
        // Checked before any tick: the call itself must have written the end value, and the clock
        // must not have been left active.
        EXPECT_EQ(target.value, 359.0f);
        EXPECT_FALSE(a->running());
        EXPECT_FALSE(animations.active());
        // The finished animation is still a child up to here, which is why the returned pointer
        // could be read above; after this call it must not be used.
        animations.releaseFinished();
        EXPECT_EQ(target.childrenCount(), 0);
    }
}

TEST_F(ClockFixture, AnimateFloatStopsARunningAnimationOfTheSameNameAtItsEnd) {
    TAnimator::AnimateFloat(&target, "Value", 100.0f, 1.0f);
    time.advance(0.1);
    animations.tick();
    EXPECT_NEAR(target.value, 10.0f, 1e-4);
    target.writes.clear();
    TAnimator::AnimateFloat(&target, "value", 50.0f, 1.0f);  // names compare without case
    ASSERT_GE(target.writes.size(), 2u);
    EXPECT_EQ(target.writes[0], 100.0f);  // the old one jumped to its end
    EXPECT_EQ(target.writes[1], 100.0f);  // the new one starts from there
    // Half way from 100 down to 50 is 75. Had the new animation started from the interrupted value
    // of 10, this would be 30.
    time.advance(0.5);
    animations.tick();
    EXPECT_FLOAT_EQ(target.value, 75.0f);
}

TEST_F(ClockFixture, FreeingTheTargetFreesItsRunningAnimations) {
    auto* flame = new TProbe();
    flame->setParent(&root);
    TAnimator::AnimateFloat(flame, "Value", 359.0f, 0.5f);
    // The probe has no property of this name, so the call throws even with a zero duration. The
    // one child counted next is the animation started before it.
    EXPECT_THROW(TAnimator::AnimateFloat(flame, "Other", 1.0f, 0.0f), std::runtime_error);
    EXPECT_EQ(flame->childrenCount(), 1) << "a failed start leaves nothing behind";
    EXPECT_TRUE(animations.active());
    // The animation is still running here, so its destruction must also take it off the clock;
    // otherwise the tick below would serve freed memory.
    delete flame;
    EXPECT_FALSE(animations.active());
    time.advance(0.1);
    animations.tick();  // nothing dangling to serve
}

TEST_F(ClockFixture, DurationsFromTheThresholdUpRunAndPassTheirMidpoint) {
    // 1 ms is the least duration that runs: from there up an animation starts at its start value, passes its
    // midpoint half way and ends exactly, however short.
    for (const float duration : {0.001f, 0.002f, 0.0101f}) {
        SCOPED_TRACE(duration);
        target.value = 0;
        TFloatAnimation* a = TAnimator::AnimateFloat(&target, "Value", 359.0f, duration);
        EXPECT_TRUE(a->running());
        EXPECT_EQ(target.value, 0.0f) << "the start value, written at once";
        // Uses the duration the animation holds, not a decimal literal, so the half-way point is
        // exact even for values a float cannot represent precisely.
        time.advance(a->duration() / 2);
        animations.tick();
        EXPECT_NEAR(target.value, 179.5f, 1e-3);
        EXPECT_TRUE(a->running());
        // Brings the total to one and a half durations, safely past the end whatever the rounding.
        time.advance(a->duration());
        animations.tick();
        EXPECT_EQ(target.value, 359.0f);
        EXPECT_FALSE(a->running());
        animations.releaseFinished();
    }
}

// A node with one colour property, as a shape's fill.
class TColourProbe : public TProbe {
public:
    // False means the name is not known here and leaves out untouched. The match is exact, case
    // included, and other names are not passed on to the base class.
    bool getColorProperty(std::string_view p, TAlphaColor& out) const override {
        if (p != "Fill.Color") return false;
        out = colour;
        return true;
    }
    bool setColorProperty(std::string_view p, TAlphaColor v) override {
        if (p != "Fill.Color") return false;
        colour = v;
        return true;
    }
    TAlphaColor colour = 0;
};

TEST_F(ClockFixture, AColourAnimationMovesEachChannelOnItsOwnAndRoundsHalvesUp) {
    TColourProbe shape;
    shape.setParent(&root);
    auto* a = new TColorAnimation();
    a->setParent(&shape);
    a->setPropertyName("Fill.Color");
    // Alpha rises, red falls, green moves a little, blue falls to a half that rounds up.
    a->setStartValue(0x00FA0AFF);
    a->setStopValue(0xC8321E00);
    a->setDuration(1);
    a->start();
    EXPECT_EQ(shape.colour, 0x00FA0AFFu);
    struct Row {
        double at;
        TAlphaColor colour;
    };
    double now = 0;
    // At 0.25 s alpha goes 0 to 50 (32), red 250 to 200 (C8), green 10 to 15 (0F) and blue 255 to
    // 191.25 (BF). At 0.5 s blue is 127.5 and becomes 128 (80). Blending the whole number at once
    // would carry between channels.
    for (const Row& r : {Row{0.25, 0x32C80FBF}, Row{0.5, 0x64961480}, Row{1.0, 0xC8321E00}}) {
        SCOPED_TRACE(r.at);
        // The rows give times since the start, while advance() takes a step, so now keeps the time
        // already covered.
        time.advance(r.at - now);
        now = r.at;
        animations.tick();
        EXPECT_EQ(shape.colour, r.colour) << std::hex << "found 0x" << shape.colour;
    }
    EXPECT_FALSE(a->running());
    shape.setParent(nullptr);
}

TEST_F(ClockFixture, EnablingARunningAnimationKeepsItsTime) {
    struct Row {
        const char* name;
        std::function<void(TAnimation*)> run;
    };
    for (const Row& r : {Row{"started from code", [](TAnimation* a) { a->start(); }},
                         Row{"enabled", [](TAnimation* a) { a->setEnabled(true); }}}) {
        SCOPED_TRACE(r.name);
        TFloatAnimation* a = animation(0, 10, 1);
        r.run(a);
        time.advance(0.4);
        animations.tick();
        target.writes.clear();
        // In the first row Enabled is still false, as start() does not set it, so this is a real
        // change made while running; in the second row it repeats the value already set.
        a->setEnabled(true);
        EXPECT_TRUE(a->running());
        EXPECT_NEAR(a->currentTime(), 0.4, 1e-9);
        EXPECT_TRUE(target.writes.empty()) << "nothing written: it did not start again";
        time.advance(0.1);
        animations.tick();
        EXPECT_FLOAT_EQ(target.value, 5.0f);
        // Without this the animation would still be running in the next row and would write to the
        // same target.
        delete a;
    }
}

TEST_F(ClockFixture, SettingEnabledToTheValueItHasChangesNothing) {
    struct Row {
        const char* name;
        bool enabled;         // what Enabled is, and is set to again
        // With a duration of 1 s, 1.5 is past the end and 0.4 is in the middle of the run.
        double runFor;        // seconds after the start before Enabled is set
        bool runningAfter;    // whether it runs once Enabled is set again
    };
    const Row rows[] = {
        {"an enabled animation that has finished does not start again", true, 1.5, false},
        {"a disabled one started from code keeps running", false, 0.4, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        TFloatAnimation* a = animation(0, 10, 1);
        if (r.enabled) a->setEnabled(true);
        else a->start();
        time.advance(r.runFor);
        animations.tick();
        // Confirms the row's starting state; if it did not hold, the checks after setEnabled()
        // would prove nothing.
        ASSERT_EQ(a->running(), r.runningAfter);
        const double at = a->currentTime();
        target.writes.clear();
        a->setEnabled(r.enabled);
        EXPECT_EQ(a->running(), r.runningAfter);
        EXPECT_EQ(a->currentTime(), at);
        EXPECT_TRUE(target.writes.empty()) << "nothing written: neither started again nor stopped at its end";
        delete a;
    }
}

TEST_F(ClockFixture, AnAnimationStoppedByAnotherInTheSameTickIsServedNoMore) {
    // The later animation is served first and, as it writes, stops or frees the earlier one.
    struct Stopper : TFloatAnimation {
        std::function<void()> onWrite;
        void processAnimation(double t) override {
            TFloatAnimation::processAnimation(t);
            // The callback is emptied before it is called, so it runs once only: the tick at 0.75
            // s must not delete the earlier animation a second time. Testing t > 0 keeps it from
            // firing before the clock has moved.
            if (t > 0 && onWrite) std::exchange(onWrite, nullptr)();
        }
    };
    struct Row {
        const char* name;
        bool freed;
    };
    for (const Row& r : {Row{"stopped at its end", false}, Row{"freed", true}}) {
        SCOPED_TRACE(r.name);
        TProbe other;
        other.setParent(&root);
        auto* earlier = new TFloatAnimation();
        earlier->setParent(&other);
        earlier->setPropertyName("Value");
        earlier->setStopValue(100);
        earlier->setDuration(1);
        earlier->start();
        auto* later = new Stopper();
        later->setParent(&target);
        later->setPropertyName("Value");
        later->setStopValue(10);
        later->setDuration(1);
        later->onWrite = [&] {
            if (r.freed) delete earlier;
            else earlier->stopAtEnd();
        };
        later->start();
        // Drops the start value written by the earlier animation, so any write left belongs to the
        // tick. A step served after the stop would show up as 50, half way to 100.
        other.writes.clear();
        time.advance(0.5);
        animations.tick();
        EXPECT_FLOAT_EQ(target.value, 5.0f);
        if (r.freed) {
            EXPECT_TRUE(other.writes.empty());
            EXPECT_EQ(other.childrenCount(), 0);
        } else {
            EXPECT_EQ(other.writes, std::vector<float>{100.0f}) << "its end, and no step after it";
            EXPECT_FALSE(earlier->running());
        }
        EXPECT_TRUE(animations.active());
        time.advance(0.25);
        animations.tick();
        EXPECT_FLOAT_EQ(target.value, 7.5f) << "the clock serves the other one on";
        // Its callback refers to variables of this pass of the loop, so it must go before they do.
        // The clock turning inactive also shows that the earlier animation is no longer
        // registered.
        delete later;
        EXPECT_FALSE(animations.active());
        other.setParent(nullptr);
        animations.releaseFinished();
    }
}


}  // namespace
}  // namespace brasa
