/*
 * Drives the wind bar through its fixture and checks what assistive software would learn of it:
 * its role, range, step and value, and the notices sent when the value or the focus changes. The
 * bar is queried directly, while Heard registers as the listener and logs the notices in order. A
 * test builds its Bar first and Heard after it, so that nothing from reading the form in gets into
 * the log and the listener is unset before the bar is destroyed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "bar_fixture.h"
#include "core/accessible.h"

namespace brasa {
namespace {

using test::Bar;

// Records what a bridge to the accessibility bus would be told, for as long as it lives.
struct Heard : AccessibilityListener {
    struct Change {
        TControl* control;
        double value;  // the value read back when told
        bool focused;
        bool isFocus;  // a focus change, else a value change
    };
    std::vector<Change> changes;
    Heard() { setAccessibilityListener(this); }
    ~Heard() override { setAccessibilityListener(nullptr); }
    // Asks the control for its value at the moment of the notice: one sent before the new value
    // was stored would log the old one.
    void valueChanged(TControl& c) override {
        AccessibleValue v;
        c.accessibleValue(v);
        changes.push_back({&c, v.current, c.isFocused(), false});
    }
    // The 0 is a filler: values() leaves the focus entries out, so it is not compared with
    // anything.
    void focusChanged(TControl& c) override { changes.push_back({&c, 0, c.isFocused(), true}); }
    std::vector<double> values() const {
        std::vector<double> out;
        for (const Change& c : changes)
            if (!c.isFocus) out.push_back(c.value);
        return out;
    }
};

TEST(AccessibleTrackBar, IsASliderWithTheBarsRangeTheKeysStepAndItsValue) {
    Bar bar;
    EXPECT_EQ(bar.track->accessibleRole(), AccessibleRole::Slider);
    AccessibleValue v;
    ASSERT_TRUE(bar.track->accessibleValue(v));
    EXPECT_EQ(v.minimum, 0);
    EXPECT_EQ(v.maximum, 10);
    EXPECT_EQ(v.increment, 1) << "an arrow key moves the value by 1";
    EXPECT_EQ(v.current, 5);

    // With a viewport the top of the range is Max less the viewport; with a Frequency, that is the keys' step.
    bar.track->setViewportSize(2);
    // The top is now 10 less 2, that is 8. The value of 5 still fits, so the Right key below takes
    // it from 5 to 5.5.
    bar.track->setFrequency(0.5);
    ASSERT_TRUE(bar.track->accessibleValue(v));
    EXPECT_EQ(v.maximum, 8);
    EXPECT_EQ(v.increment, 0.5);
    bar.key(Key::Tab);
    bar.key(Key::Right);
    EXPECT_EQ(bar.track->exactValue(), 5.5) << "the step told is the step the keys take";

    TLayout layout;
    EXPECT_EQ(layout.accessibleRole(), AccessibleRole::None);
    EXPECT_FALSE(layout.accessibleValue(v));
}

TEST(AccessibleTrackBar, ASetValueMovesTheThumbAsADragDoesClampedAndOnlyIfANumber) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Row {
        const char* name;
        double set;
        bool taken;
        double expected;
    };
    const Row rows[] = {
        {"inside", 7.5, true, 7.5},
        {"a fraction", 3.47, true, 3.47},
        {"above the range", 42, true, 10},
        {"below the range", -3, true, 0},
        {"not a number", nan, false, 5},
        {"infinity", inf, false, 5},
        {"minus infinity", -inf, false, 5},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // A fresh bar for each row, standing at 5: hence the 5 that the refused rows expect.
        Bar bar;
        EXPECT_EQ(bar.track->setAccessibleValue(r.set), r.taken);
        EXPECT_DOUBLE_EQ(bar.track->exactValue(), r.expected);
        // The thumb stands where a drag to that value leaves it.
        Bar dragged;
        // After a refused value neither bar has moved, so the thumbs are compared where they stood
        // at the start.
        if (r.taken) dragged.track->setValue(r.expected);
        EXPECT_EQ(bar.track->thumbCenter(), dragged.track->thumbCenter());
        EXPECT_EQ(bar.track->thumb()->left(), dragged.track->thumb()->left());
    }
}

TEST(AccessibleTrackBar, EveryChangeOfTheValueIsHeardOnceWithTheNewValue) {
    struct Row {
        const char* name;
        std::function<void(Bar&)> act;
        // Value notices alone: the focus change that Tab brings about is dropped by values().
        int changes;
    };
    // Heard is listening before a row acts, so in the row at 10 the one notice comes from
    // setValue(10) and Right adds none. setMax(4) pulls 5 down to 4 and is heard; setMax(8) leaves
    // 5 inside the range and is not.
    const Row rows[] = {
        {"End", [](Bar& b) { b.key(Key::Tab); b.key(Key::End); }, 1},
        {"Left twice", [](Bar& b) { b.key(Key::Tab); b.key(Key::Left); b.key(Key::Left); }, 2},
        {"Right at 10 changes nothing", [](Bar& b) { b.track->setValue(10); b.key(Key::Tab); b.key(Key::Right); }, 1},
        {"a drag of the thumb", [](Bar& b) { b.press(227, 577); b.move(266, 577); b.release(266, 577); }, 1},
        {"Shift+click on the track", [](Bar& b) { b.press(384, 577, kModShift); b.timers.advance(20); b.release(384, 577); },
         1},
        {"a held click's first two timer steps", [](Bar& b) { b.press(384, 577); b.timers.advance(10); b.timers.advance(500); },
         2},
        {"a set through the bus", [](Bar& b) { b.track->setAccessibleValue(7.5); }, 1},
        {"a refused set", [](Bar& b) { b.track->setAccessibleValue(std::nan("")); }, 0},
        {"a range that pulls the value in", [](Bar& b) { b.track->setMax(4); }, 1},
        {"a range that leaves it", [](Bar& b) { b.track->setMax(8); }, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Bar bar;
        Heard heard;
        double before = bar.track->exactValue();
        r.act(bar);
        const std::vector<double> got = heard.values();
        ASSERT_EQ(static_cast<int>(got.size()), r.changes);
        // Each one a change, told after it was made: the last one is the value the bar holds.
        for (double v : got) {
            // Compared with the previous notice, not with the starting value, so the same value
            // told twice in a row fails too.
            EXPECT_NE(v, before);
            before = v;
        }
        // back() needs an element, and the rows that expect no change leave the list empty.
        if (!got.empty()) {
            EXPECT_EQ(got.back(), bar.track->exactValue());
        }
    }
}

// Four events, three notices: Tab gives the focus, deactivating the window takes it, activating it
// gives it back, and the second Tab finds the bar focused already.
TEST(AccessibleTrackBar, FocusChangesAreHeardAsTheyHappen) {
    Bar bar;
    Heard heard;
    bar.key(Key::Tab);
    bar.activate(false);
    bar.activate(true);
    bar.key(Key::Tab);  // already focused: nothing new
    // Stops the test on a wrong count, since entries 0 to 2 are indexed below.
    ASSERT_EQ(heard.changes.size(), 3u);
    for (const Heard::Change& c : heard.changes) {
        EXPECT_TRUE(c.isFocus);
        EXPECT_EQ(c.control, bar.track);
    }
    EXPECT_TRUE(heard.changes[0].focused);
    EXPECT_FALSE(heard.changes[1].focused) << "another window activated";
    EXPECT_TRUE(heard.changes[2].focused) << "this window activated again";
}

}  // namespace
}  // namespace brasa
