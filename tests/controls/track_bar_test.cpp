/*
 * Checks a track bar from its value rules up to its answers to keys, pointer and timer. Value
 * tests mostly drive a bare TTrackBar; pointer tests go through Bar, which takes client
 * coordinates and has a fake clock that moves on request. The described bar starts at client x 60
 * and is 334 long and 19 thick, so its 19 px thumb travels 315 px over the range 0 to 10, or 31.5
 * px per unit. Pressing the thumb starts a drag, while pressing the groove starts timed steps
 * towards the pointer.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "bar_fixture.h"

namespace brasa {
namespace {

using test::Bar;

// ---- value model

TEST(TrackBarValue, StartsWithTheDefaultRangeAndClampsIntoMinToMaxLessViewport) {
    TTrackBar t;
    EXPECT_EQ(t.min(), 0);
    EXPECT_EQ(t.max(), 100);
    EXPECT_EQ(t.exactValue(), 0);
    EXPECT_EQ(t.viewportSize(), 0);
    EXPECT_EQ(t.frequency(), 0);

    struct Row {
        const char* name;
        double min, max, viewport, set, expected;
    };
    // The value is held between Min and Max less the viewport: with Max 10 and a viewport of 2 the
    // top is 8, so setting 9 gives 8.
    const Row rows[] = {
        {"inside", 0, 10, 0, 3.47, 3.47},
        {"below Min", 0, 10, 0, -1, 0},
        {"above Max", 0, 10, 0, 11, 10},
        {"viewport shortens the top", 0, 10, 2, 9, 8},
        {"negative range", -5, 5, 0, -7, -5},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        TTrackBar bar;
        bar.setMax(r.max);
        bar.setMin(r.min);
        bar.setViewportSize(r.viewport);
        // The value is set last, so that it is clamped once against the finished range and not
        // against the default 0 to 100.
        bar.setValue(r.set);
        EXPECT_DOUBLE_EQ(bar.exactValue(), r.expected);
    }
}

TEST(TrackBarValue, HandsOutA32BitFloatOfTheDoubleItKeeps) {
    TTrackBar t;
    // One third has no exact binary form, so its double and its float differ. That shows which
    // accessor keeps the full precision and which ones narrow it, the property path included.
    t.setValue(1.0 / 3);
    EXPECT_EQ(t.exactValue(), 1.0 / 3);
    EXPECT_EQ(t.value(), static_cast<float>(1.0 / 3));
    float viaPath = 0;
    ASSERT_TRUE(t.getFloatProperty("Value", viaPath));
    EXPECT_EQ(viaPath, static_cast<float>(1.0 / 3));
}

TEST(TrackBarValue, ShrinkingTheRangePullsTheValueIn) {
    TTrackBar t;
    t.setValue(80);
    t.setMax(10);
    EXPECT_EQ(t.exactValue(), 10);
    // Min 20 lies above the Max of 10, so Max is raised to 20 and the range becomes empty; the
    // value, 10 until now, has to follow to 20.
    t.setMin(20);  // Max follows a Min above it
    EXPECT_EQ(t.max(), 20);
    EXPECT_EQ(t.exactValue(), 20);
}

TEST(TrackBarValue, FrequencySnapsToWholeStepsFromMin) {
    TTrackBar t;
    t.setMin(1);
    t.setFrequency(2.5);
    // Steps count from Min, giving 1, 3.5, 6 and so on. 4.9 is (4.9 - 1) / 2.5 = 1.56 steps up,
    // which rounds to 2 and gives 6; 4.7 is 1.48 steps up, which rounds to 1 and gives 3.5.
    t.setValue(4.9);
    EXPECT_DOUBLE_EQ(t.exactValue(), 6);
    t.setValue(4.7);
    EXPECT_DOUBLE_EQ(t.exactValue(), 3.5);
}

TEST(TrackBarValue, DescribedRangeSettlesAfterLoadingWhateverTheOrder) {
    // Value comes before Max here: read one by one it would be clamped to the default range first.
    const std::string bar = R"(
    object TrackBar1: TTrackBar
      Value = 150
      Max = 200
      Min = 100
    end
)";
    Bar b(454, 593, test::formDescription(bar));
    // Applied at once, 150 would have been cut to the default Max of 100 and stayed there, even
    // after Max rose to 200.
    EXPECT_EQ(b.track->exactValue(), 150);
    EXPECT_EQ(b.track->min(), 100);
}

TEST(TrackBarValue, TheDescribedBarStartsAtFive) {
    Bar bar;
    EXPECT_EQ(bar.track->value(), 5.0f);
    EXPECT_EQ(bar.track->min(), 0);
    EXPECT_EQ(bar.track->max(), 10);
    // This is the step a held click on the groove takes, from 5 to 5.1; the arrow keys move by 1
    // instead.
    EXPECT_DOUBLE_EQ(bar.track->smallChange(), 0.1);
}

TEST(TrackBarValue, BadDescriptionValuesAreReportedWithTheirProperty) {
    struct Row {
        const char* name;
        const char* line;
        const char* message;
    };
    const Row rows[] = {
        {"orientation", "Orientation = Diagonal", "expected Horizontal or Vertical, found Diagonal"},
        {"mouse-down action", "MouseDownAction = Jump", "only the Goto mouse-down action is supported, found Jump"},
        {"value kind", "Value = \"five\"", "expected a number, found a string \"five\""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const std::string bar = std::string("object TrackBar1: TTrackBar\n") + r.line + "\nend\n";
        try {
            Bar b(454, 593, test::formDescription(bar));
            // Records the failure without leaving the loop, so the remaining rows still run.
            ADD_FAILURE() << "no error";
        } catch (const DescriptionError& e) {
            EXPECT_NE(std::string(e.what()).find(r.message), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("of TTrackBar \"TrackBar1\""), std::string::npos) << e.what();
        }
    }
}

// ---- thumb placement

struct PlacementRow {
    const char* name;
    double value;
    // The box is the thumb's bounds after its margins of -2 have widened it by 2 px on each side
    // and both edges have been rounded separately.
    float boxLeft, boxRight;  // the grab area, in the track bar
    float centreX;            // the visible thumb's centre in the client area
};

// Unrounded, the box runs from 31.5 * value - 2 to 31.5 * value + 21. For 5 that is 155.5 to
// 178.5, rounded to the even neighbours 156 and 178; for 3 it is 92.5 to 115.5, giving 92 and 116.
// The width thus varies from 22 to 24. The ellipse is about 12 wide and starts 5 px into the box,
// or 6 px when the box is 24 wide, so for 3 the centre is 60 + 92 + 6 + 6 = 164.
const PlacementRow kPlacements[] = {
    {"Min", 0, -2, 21, 69},
    {"start value: 155.5 and 178.5 round to even", 5, 156, 178, 227},
    {"Max", 10, 313, 336, 384},
    {"29.5 rounds up, 52.5 down: 22 wide", 1, 30, 52, 101},
    {"92.5 down, 115.5 up: 24 wide, ellipse one further in", 3, 92, 116, 164},
    {"centre 25.25 drawn at 25", 0.5, 14, 37, 85},
};

TEST(TrackBarThumb, SitsAtTheValueWithHalfToEvenRounding) {
    Bar bar;
    for (const auto& row : kPlacements) {
        SCOPED_TRACE(row.name);
        bar.track->setValue(row.value);
        const TThumb* thumb = bar.track->thumb();
        EXPECT_EQ(thumb->left(), row.boxLeft);
        EXPECT_EQ(thumb->left() + thumb->width(), row.boxRight);
        EXPECT_EQ(thumb->top(), -2);
        // Across the bar the box is the thickness of 19 plus 2 px above and below, whatever the
        // value.
        EXPECT_EQ(thumb->height(), 23);
        const TRect2D e = bar.ellipse()->absoluteRect();
        // The ellipse is a hair narrower than 12, so its centre misses the whole pixel by a tiny
        // amount and an exact comparison would fail.
        EXPECT_NEAR((e.Left + e.Right) / 2, row.centreX, 1e-4);
        EXPECT_NEAR((e.Top + e.Bottom) / 2, 577, 1e-4);
        EXPECT_EQ(e.Top, 571);
    }
}

TEST(TrackBarThumb, AnEmptyRangeKeepsTheThumbWhollyInsideAtTheStart) {
    struct Row {
        const char* name;
        double min, max;
    };
    const Row rows[] = {{"Min = Max = 0", 0, 0}, {"Min = Max = 7", 7, 7}, {"Max pulled down to Min", 10, 10}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Bar bar;
        // The bar comes with the value 5, so narrowing the range has to pull it down to 0 in the
        // first row and push it up to 7 and 10 in the others.
        bar.track->setMax(r.max);
        bar.track->setMin(r.min);
        ASSERT_EQ(bar.track->min(), bar.track->max());
        EXPECT_EQ(bar.track->exactValue(), r.min);
        // Where the thumb stands at Min on a bar with a range.
        const TThumb* thumb = bar.track->thumb();
        EXPECT_TRUE(thumb->visible());
        // With Max equal to Min the share of the range cannot be had by dividing by its length.
        // The thumb must stand where the Min row of kPlacements puts it, not vanish or get an
        // undefined position.
        EXPECT_EQ(thumb->left(), kPlacements[0].boxLeft);
        EXPECT_EQ(thumb->left() + thumb->width(), kPlacements[0].boxRight);
        const TRect2D e = bar.ellipse()->absoluteRect();
        EXPECT_NEAR((e.Left + e.Right) / 2, kPlacements[0].centreX, 1e-4);
    }
}

TEST(TrackBarThumb, SizeFollowsTheBarsThicknessOrItsViewportShare) {
    TTrackBar t;
    t.setBounds(0, 0, 334, 19);
    EXPECT_EQ(t.thumbSize(), 19);
    t.setBounds(0, 0, 334, 3);  // never below the minimum
    EXPECT_EQ(t.thumbSize(), 5);
    // The track is shorter here than the minimum thumb size of 5, and the track's length wins.
    t.setBounds(0, 0, 4, 19);  // never beyond the track
    EXPECT_EQ(t.thumbSize(), 4);
    t.setBounds(0, 0, 300, 20);
    t.setViewportSize(25);  // a quarter of the range shows: a quarter of the track
    EXPECT_EQ(t.thumbSize(), 75);
    // At the far end a 75 px thumb is centred at 262.5. It has travelled its full 300 - 75 = 225
    // px, which stands for Max less the viewport: 100 - 25 = 75.
    EXPECT_DOUBLE_EQ(t.valueAt(300 - 37.5), 75);
}

TEST(TrackBarThumb, VerticalBarRunsTheThumbDownItsHeight) {
    TTrackBar t;
    t.setBounds(0, 0, 19, 334);
    t.setMax(10);
    t.setOrientation(TOrientation::Vertical);
    t.applyStyleLookup();  // built-in look: no form
    t.setValue(10);
    // The thumb's start is 334 - 19 = 315, and its end meets the bar's end exactly: no margins
    // widen it in this look, unlike in the stored one.
    EXPECT_EQ(t.thumb()->top(), 315);
    EXPECT_EQ(t.thumb()->top() + t.thumb()->height(), 334);
    EXPECT_TRUE(dynamic_cast<TControl*>(t.findStyleResource("vtrack"))->visible());
    EXPECT_FALSE(dynamic_cast<TControl*>(t.findStyleResource("htrack"))->visible());
}

TEST(TrackBarThumb, TurningTheBarAfterItsLookIsAppliedShowsOnlyTheMatchingGroove) {
    Bar bar;
    TTrackBar& t = *bar.track;
    ASSERT_NE(t.styleRoot(), nullptr);
    // Both pointers are kept across the turns below, so setOrientation() has to switch the
    // visibility of these same objects; building a new look would leave the pointers dangling.
    auto* h = dynamic_cast<TControl*>(t.findStyleResource("htrack"));
    auto* v = dynamic_cast<TControl*>(t.findStyleResource("vtrack"));
    ASSERT_TRUE(h && v);
    EXPECT_TRUE(h->visible());
    EXPECT_FALSE(v->visible());
    t.setOrientation(TOrientation::Vertical);
    EXPECT_FALSE(h->visible());
    EXPECT_TRUE(v->visible());
    t.setOrientation(TOrientation::Horizontal);
    EXPECT_TRUE(h->visible());
    EXPECT_FALSE(v->visible());
}

// ---- keyboard

TEST(TrackBarKeys, MoveByOneOrToTheEndsAndAreConsumed) {
    struct Row {
        const char* name;
        double start;
        Key key;
        double expected;
    };
    const Row rows[] = {
        {"Left lowers", 5, Key::Left, 4},     {"Up lowers too", 5, Key::Up, 4},
        {"Right raises", 5, Key::Right, 6},   {"Down raises too", 5, Key::Down, 6},
        {"Home", 5, Key::Home, 0},            {"End", 5, Key::End, 10},
        {"Right at Max", 10, Key::Right, 10}, {"Down at Max", 10, Key::Down, 10},
        {"Left at Min", 0, Key::Left, 0},     {"Up at Min", 0, Key::Up, 0},
        {"fractions keep", 3.47, Key::Right, 4.47},
    };
    Bar bar;
    // Tab goes through the form's input and gives the bar the focus. The rows then call keyDown()
    // directly, because its return value is checked too.
    bar.key(Key::Tab);
    ASSERT_TRUE(bar.track->isFocused());
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        bar.track->setValue(r.start);
        // True is expected even at Min and Max, where the value cannot move: a key the bar knows
        // is consumed whether or not it changes anything.
        EXPECT_TRUE(bar.track->keyDown(r.key, 0));
        EXPECT_NEAR(bar.track->exactValue(), r.expected, 1e-12);
    }
    EXPECT_FALSE(bar.track->keyDown(Key::Other, 0));
}

TEST(TrackBarKeys, EndAndHomeMoveTheVisibleThumb) {
    Bar bar;
    bar.key(Key::Tab);
    bar.key(Key::End);
    TRect2D e = bar.ellipse()->absoluteRect();
    EXPECT_NEAR((e.Left + e.Right) / 2, 384, 1e-4);
    bar.key(Key::Home);
    e = bar.ellipse()->absoluteRect();
    EXPECT_NEAR((e.Left + e.Right) / 2, 69, 1e-4);
}

TEST(TrackBarKeys, DoNothingWithoutTheFocus) {
    Bar bar;
    bar.key(Key::End);
    EXPECT_EQ(bar.track->value(), 5);
    bar.key(Key::Tab);
    // Deactivation keeps the focus on the bar but stops keys from reaching it. Once the window is
    // active again, Home works without another Tab.
    bar.activate(false);  // focused control, inactive window
    bar.key(Key::Home);
    EXPECT_EQ(bar.track->value(), 5);
    bar.activate(true);
    bar.key(Key::Home);
    EXPECT_EQ(bar.track->value(), 0);
}

TEST(TrackBarKeys, FrequencyIsTheStep) {
    Bar bar;
    bar.key(Key::Tab);
    bar.track->setFrequency(2);
    // Set after the frequency, because the initial 5 is no multiple of 2; starting from 4, one key
    // press gives exactly 6.
    bar.track->setValue(4);
    bar.key(Key::Right);
    EXPECT_EQ(bar.track->value(), 6);
}

// ---- dragging the thumb (client coordinates: the track bar starts at x 60, its thumb's centre at 227, 577)

TEST(TrackBarDrag, FollowsThePointerFromTheGrabPointAndClampsAtTheEnds) {
    Bar bar;
    bar.press(227, 577);  // on the thumb's centre
    ASSERT_TRUE(bar.track->thumb()->pressed());
    EXPECT_TRUE(bar.track->isFocused());
    // The centre follows the pointer: value = 10 * (x - 9.5) / (334 - 19) with x in the track bar
    const float x347 = 60 + 9.5f + 0.347f * 315;
    bar.move(x347, 577);
    EXPECT_NEAR(bar.track->value(), 3.47, 1e-5);
    bar.move(-100, 577);
    EXPECT_EQ(bar.track->value(), 0);
    bar.move(1000, 600);  // off the bar, even below it, the drag goes on
    EXPECT_EQ(bar.track->value(), 10);
    bar.release(1000, 600);
    bar.move(60, 577);
    EXPECT_EQ(bar.track->value(), 10);  // released: moves change nothing
}

TEST(TrackBarDrag, PressAndReleaseWithoutMovingKeepsTheValue) {
    Bar bar;
    // The point is 7 px left of the thumb's centre but inside its box. If the press centred the
    // thumb under the pointer, the value would drop by 7 / 31.5, or about 0.22.
    bar.press(220, 570);
    bar.release(220, 570);
    EXPECT_EQ(bar.track->value(), 5);
    EXPECT_EQ(bar.timers.running(), 0u);
}

TEST(TrackBarDrag, GrabAreaReachesTwoPixelsAboveAndBelowTheBar) {
    Bar bar;
    bar.press(227, 566);  // the track bar starts at 568, the thumb's box at 566
    // 31.5 px is one unit of value, so 5 becomes 6. The pointer stays above the bar throughout,
    // which a drag has to tolerate.
    bar.move(227 + 31.5f, 566);
    EXPECT_NEAR(bar.track->value(), 6, 1e-5);
    EXPECT_EQ(bar.timers.running(), 0u);  // a drag, not a track click
}

TEST(TrackBarDrag, KeepsTheTakenPointUnderThePointerAndAgreesWithAClick) {
    // Dragging and clicking read the pointer alike: the value whose thumb is centred under it.
    for (float x : {69.5f, 101.0f, 170.25f, 263.0f, 384.5f}) {
        SCOPED_TRACE(x);
        Bar dragged;
        dragged.press(230, 577);  // 3 px right of the thumb's centre
        dragged.move(x + 3, 577);
        Bar clicked;
        clicked.press(x, 577, kModShift);
        clicked.timers.advance(10);
        EXPECT_NEAR(dragged.track->exactValue(), clicked.track->exactValue(), 1e-9);
        EXPECT_NEAR(60 + dragged.track->thumbCenter(), x, 1e-4);
    }
}

TEST(TrackBarDrag, WithoutTrackingTheDragLeavesTheValueAndTheReleaseAppliesIt) {
    std::string described = test::storedBar();
    // Replaces the 8 characters of "Max = 10" with the same text plus a Tracking line, leaving the
    // rest of the description as stored.
    described.replace(described.find("Max = 10"), 8, "Max = 10\n          Tracking = False");
    struct Row {
        const char* name;
        std::string description;
        bool setInCode;
    };
    for (const Row& r : {Row{"described", test::formDescription(described), false},
                         Row{"set in code", test::formDescription(), true}}) {
        SCOPED_TRACE(r.name);
        Bar bar(454, 593, r.description);
        if (r.setInCode) bar.track->setTracking(false);
        ASSERT_FALSE(bar.track->tracking());
        bar.press(227, 577);
        const float x347 = 60 + 9.5f + 0.347f * 315;
        bar.move(x347, 577);
        EXPECT_EQ(bar.track->value(), 5) << "held: the value waits";
        EXPECT_EQ(bar.track->thumb()->left(), 156) << "and so does the thumb";
        // Another 31.5 px to the right adds one unit to the 3.47 under the pointer, so the release
        // has to apply 4.47.
        bar.move(x347 + 31.5f, 577);
        EXPECT_EQ(bar.track->value(), 5);
        bar.release(x347 + 31.5f, 577);
        EXPECT_NEAR(bar.track->value(), 4.47, 1e-5) << "released where the pointer last was";
        EXPECT_NEAR(60 + bar.track->thumbCenter(), x347 + 31.5f, 1e-4);
        bar.move(60, 577);
        EXPECT_NEAR(bar.track->value(), 4.47, 1e-5);

        // The press has to go to the thumb's new place, so its centre is read again and shifted by
        // the 60 px at which the bar starts.
        bar.press(60 + static_cast<float>(bar.track->thumbCenter()), 577);
        bar.release(60 + static_cast<float>(bar.track->thumbCenter()), 577);
        EXPECT_NEAR(bar.track->value(), 4.47, 1e-5) << "a press and release without a move changes nothing";
    }
}

TEST(TrackBarDrag, ABarNoLongerThanItsThumbKeepsItsValue) {
    // The thumb cannot move along such a bar, so neither a drag nor a click can say which value is meant.
    for (const float width : {19.0f, 12.0f}) {
        SCOPED_TRACE(width);
        Bar bar;
        bar.track->setSize(width, 19);
        bar.track->setValue(7);
        EXPECT_EQ(bar.track->thumbSize(), width);
        EXPECT_EQ(bar.track->thumbCenter(), width / 2);
        EXPECT_EQ(bar.track->valueAt(0), 7);
        EXPECT_EQ(bar.track->valueAt(width), 7);
        const TRect2D r = bar.track->absoluteRect();
        const float middle = (r.Left + r.Right) / 2;
        bar.press(middle, 577);
        ASSERT_TRUE(bar.track->thumb()->pressed());
        bar.move(middle + 40, 577);
        EXPECT_EQ(bar.track->value(), 7);
        bar.move(middle - 40, 577);
        EXPECT_EQ(bar.track->value(), 7);
        bar.release(middle - 40, 577);
        EXPECT_EQ(bar.track->value(), 7);
        // The whole bar is thumb; a click that reached the bar itself would still find nothing to move to.
        bar.track->mouseDown(kButtonLeft, kModShift, width - 1, 9);
        bar.timers.advance(600);
        EXPECT_EQ(bar.track->value(), 7);
        EXPECT_EQ(bar.timers.running(), 0u);
    }
}

// ---- clicking the track

struct TrackClick : ::testing::Test {
    // Client x of a point whose value under the pointer is `v`: 10 * (x - 9.5) / 315 in the track bar.
    static float xFor(double v) { return static_cast<float>(60 + 9.5 + v / 10 * 315); }
    // Google Test builds a new fixture for each TEST_F, so every click test starts with the bar at
    // 5 and no timer running. As an example, xFor(9) is 60 + 9.5 + 283.5 = 353.
    Bar bar;
};

TEST_F(TrackClick, StepsAfter10MsThen500MsThenEvery20Ms) {
    bar.press(xFor(9.8), 577);
    EXPECT_TRUE(bar.track->isFocused());
    struct Step {
        long long atMs;
        double value;
    };
    // The pairs such as 9 and 10 or 509 and 510 sit on either side of a tick, so a tick one
    // millisecond early or late fails.
    const Step steps[] = {{9, 5.0}, {10, 5.1}, {509, 5.1}, {510, 5.2}, {529, 5.2}, {530, 5.3}, {550, 5.4}, {570, 5.5}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.atMs);
        // advance() takes a duration, whereas the table holds times since the press, so the time
        // already passed is subtracted.
        bar.timers.advance(s.atMs - bar.timers.now());
        EXPECT_NEAR(bar.track->exactValue(), s.value, 1e-9);
    }
    bar.release(xFor(9.8), 577);
    EXPECT_EQ(bar.timers.running(), 0u);
    bar.timers.advance(1000);
    EXPECT_NEAR(bar.track->exactValue(), 5.5, 1e-9);
}

TEST_F(TrackClick, NeverPassesThePointer) {
    // 6.25 maps to x 266.375, which a float holds exactly, so the tight tolerance below holds.
    bar.press(xFor(6.25), 577);
    // Step n, from the second on, falls at 510 + 20 * (n - 2) ms: the twelfth at 710 and the
    // thirteenth at 730. A full thirteenth step would reach 6.3, so it is cut to 6.25.
    bar.timers.advance(729);  // twelve steps
    EXPECT_NEAR(bar.track->exactValue(), 6.2, 1e-9);
    bar.timers.advance(1);  // the thirteenth only closes the gap
    EXPECT_NEAR(bar.track->exactValue(), 6.25, 1e-9);
    bar.timers.advance(2000);
    EXPECT_NEAR(bar.track->exactValue(), 6.25, 1e-9);
    EXPECT_EQ(bar.timers.running(), 1u);  // held: still ticking
}

TEST_F(TrackClick, ClickLeftOfTheThumbStepsDown) {
    bar.press(xFor(1), 577);
    bar.timers.advance(530);
    EXPECT_NEAR(bar.track->exactValue(), 4.7, 1e-9);
}

TEST_F(TrackClick, PausesWhileThePointerIsOffTheBarOrBehindTheValue) {
    bar.press(xFor(9), 577);
    bar.timers.advance(510);
    EXPECT_NEAR(bar.track->exactValue(), 5.2, 1e-9);
    struct Row {
        const char* name;
        float x, y;
    };
    // The bar covers client y 568 to 587 and ends at x 394, so the first three points lie just
    // outside it. In the last row the pointer is behind the value, and the press must wait there
    // instead of turning round.
    const Row pauses[] = {
        {"above the bar", xFor(9), 566},
        {"below the bar", xFor(9), 588},
        {"right of the bar", 395, 577},
        {"on the other side of the value", xFor(2), 577},
    };
    for (const Row& r : pauses) {
        SCOPED_TRACE(r.name);
        bar.move(r.x, r.y);
        const double before = bar.track->exactValue();
        bar.timers.advance(200);
        EXPECT_EQ(bar.track->exactValue(), before);
        EXPECT_EQ(bar.timers.running(), 1u);
    }
    bar.move(xFor(9), 577);  // back on the bar: the steps resume at once
    // The timer kept ticking every 20 ms through the pauses, so this span holds exactly one step
    // and not another 500 ms wait.
    bar.timers.advance(20);
    EXPECT_NEAR(bar.track->exactValue(), 5.3, 1e-9);
}

TEST_F(TrackClick, WithShiftJumpsToThePointerAtTheFirstStepAndEnds) {
    bar.press(xFor(8.5), 577, kModShift);
    bar.timers.advance(9);
    EXPECT_EQ(bar.track->exactValue(), 5);
    bar.timers.advance(1);
    EXPECT_NEAR(bar.track->exactValue(), 8.5, 1e-6);
    // Unlike a plain press, which goes on ticking while held, the jump stops the timer although
    // the button is still down.
    EXPECT_EQ(bar.timers.running(), 0u);
}

TEST_F(TrackClick, BeyondTheEndsTargetsMinOrMax) {
    // Client x 61 is 1 in the bar, which works out at 10 * (1 - 9.5) / 315, about -0.27, and has
    // to be clamped to Min.
    bar.press(61, 577, kModShift);  // left of the first thumb centre
    bar.timers.advance(10);
    EXPECT_EQ(bar.track->exactValue(), 0);
}

TEST_F(TrackClick, DeactivatingTheWindowEndsThePress) {
    bar.press(xFor(9), 577);
    bar.timers.advance(10);
    bar.activate(false);
    EXPECT_EQ(bar.timers.running(), 0u);
    EXPECT_EQ(bar.input.captured(), nullptr);
}

TEST_F(TrackClick, FreeingTheFormWhileHeldStopsTheTimer) {
    bar.press(xFor(9), 577);
    bar.timers.advance(10);
    ASSERT_EQ(bar.timers.running(), 1u);
    bar.form.reset();  // the tree goes first, its timer host stays: a late tick must find nothing to call
    EXPECT_EQ(bar.timers.running(), 0u);
    bar.timers.advance(1000);
}

TEST_F(TrackClick, AFreedTimerHostEndsTheRepeatWithIt) {
    // The program's host is its application, a component: the bar hears when it goes.
    struct THostComponent : TComponent, test::FakeTimerHost {
        const char* className() const override { return "THostComponent"; }
    };
    auto* host = new THostComponent();
    bar.form->timers = host;
    // This press starts the repeat on the new host, since the form's timers pointer was changed
    // first.
    bar.press(xFor(9), 577);
    host->advance(10);
    ASSERT_TRUE(bar.track->repeating());
    delete host;
    // The form still holds the address of the deleted host, so it must be given a live one before
    // any further input.
    bar.form->timers = &bar.timers;
    EXPECT_FALSE(bar.track->repeating());
    bar.release(xFor(9), 577);  // nothing left to stop
    bar.form.reset();
}

// ---- wheel

TEST(TrackBarWheel, DoesNothing) {
    Bar bar;
    bar.key(Key::Tab);
    for (float dy : {1.0f, -1.0f, 3.0f}) {
        bar.move(227, 577);
        bar.wheel(dy);
        // The wheel is turned over the thumb and over the groove with the bar focused, so neither
        // position nor lack of focus explains the unchanged value.
        bar.move(100, 577);
        bar.wheel(dy);
    }
    EXPECT_EQ(bar.track->value(), 5);
    // False means the wheel is not consumed.
    EXPECT_FALSE(bar.track->mouseWheel(1, 0));
}

}  // namespace
}  // namespace brasa
