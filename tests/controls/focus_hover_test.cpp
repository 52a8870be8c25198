#include <gtest/gtest.h>

#include "bar_fixture.h"

namespace brasa {
namespace {

using test::Bar;

// ---- focus glow

TEST(FocusGlow, TriggersReadAlikeInAnyCase) {
    // Effects and animations of one style share one reading of their trigger, done when it is stored.
    struct Row {
        const char* trigger;
        bool onWhenFocused;
    } rows[] = {{"IsFocused=true", true}, {"isfocused=true", true}, {"ISFOCUSED=TRUE", true}, {"IsFocused=False", false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.trigger);
        Bar bar;
        auto* shape = new TRoundRect();
        shape->setParent(bar.form.get());
        auto* glow = new TGlowEffect();
        glow->setParent(shape);
        glow->setTrigger(row.trigger);
        auto* fade = new TColorAnimation();
        fade->setParent(shape);
        fade->setPropertyName("Fill.Color");
        fade->setDuration(1);
        fade->setTrigger(row.trigger);
        applyTriggers(shape, "IsFocused", true);
        EXPECT_EQ(glow->enabled(), row.onWhenFocused);
        EXPECT_EQ(fade->running(), row.onWhenFocused);
        applyTriggers(shape, "IsFocused", false);
        EXPECT_EQ(glow->enabled(), !row.onWhenFocused);
        EXPECT_EQ(fade->running(), !row.onWhenFocused);
        applyTriggers(shape, "IsMouseOver", true);  // another state: nothing changes
        EXPECT_EQ(glow->enabled(), !row.onWhenFocused);
    }
    TColorAnimation fade;
    EXPECT_THROW(fade.setTrigger("IsFocused"), DescriptionError) << "an animation's trigger is checked as an effect's";
    EXPECT_THROW(fade.setTrigger("IsFocused=yes"), DescriptionError);
}

TEST(FocusGlow, IsOffUntilTheBarTakesTheFocus) {
    Bar bar;
    ASSERT_NE(bar.glow(), nullptr);
    EXPECT_FALSE(bar.glow()->enabled());
    EXPECT_EQ(bar.input.focused(), nullptr);
    EXPECT_FLOAT_EQ(bar.glow()->softness(), 0.2f);
    EXPECT_EQ(bar.glow()->glowColor(), 0xFFF69E2Du);
    EXPECT_FLOAT_EQ(bar.glow()->opacity(), 0.9f);
    EXPECT_EQ(bar.glow()->reach(), 8);
}

TEST(FocusGlow, ComesWithEveryWayOfTakingTheFocus) {
    struct Row {
        const char* name;
        std::function<void(Bar&)> act;
    };
    const Row rows[] = {
        {"click on the track", [](Bar& b) { b.click(100, 577); }},
        {"click on the thumb", [](Bar& b) { b.click(227, 577); }},
        {"click on the thumb's box just above the bar", [](Bar& b) { b.click(227, 567); }},
        {"Tab", [](Bar& b) { b.key(Key::Tab); }},
        {"Shift+Tab", [](Bar& b) { b.key(Key::Tab, kModShift); }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Bar bar;
        r.act(bar);
        EXPECT_EQ(bar.input.focused(), bar.track);
        EXPECT_TRUE(bar.track->isFocused());
        EXPECT_TRUE(bar.glow()->enabled());
    }
}

TEST(FocusGlow, ClicksBesideTheBarDoNotFocusIt) {
    Bar bar;
    bar.click(30, 577);   // the layout, left of the panel
    bar.click(55, 577);   // the panel, left of the track bar
    bar.click(227, 300);  // the 3D view
    EXPECT_EQ(bar.input.focused(), nullptr);
    EXPECT_FALSE(bar.glow()->enabled());
}

TEST(FocusGlow, FollowsTheWindowsActivation) {
    Bar bar;
    bar.click(100, 577);
    bar.activate(false);
    EXPECT_FALSE(bar.glow()->enabled());
    EXPECT_FALSE(bar.track->isFocused());
    EXPECT_EQ(bar.input.focused(), bar.track);  // still the window's focused control
    bar.activate(true);
    EXPECT_TRUE(bar.glow()->enabled());
    bar.activate(true);  // repeated activations change nothing
    EXPECT_TRUE(bar.glow()->enabled());
    bar.click(227, 300);  // clicking elsewhere keeps it: nothing else takes the focus
    EXPECT_TRUE(bar.glow()->enabled());
}

TEST(FocusGlow, ALookAppliedToTheFocusedBarIsTheFocusedLook) {
    Bar bar;
    bar.key(Key::Tab);
    ASSERT_TRUE(bar.glow()->enabled());
    // Naming the look (the same one, by its name now) builds a new instance of it on the focused bar.
    bar.track->setStyleLookup("trackbarstyle");
    ASSERT_NE(bar.glow(), nullptr);
    EXPECT_TRUE(bar.glow()->enabled());
    // And the bar that is no longer focused gets the plain one.
    bar.activate(false);
    bar.track->setStyleLookup("");
    EXPECT_FALSE(bar.glow()->enabled());
}

TEST(FocusGlow, AClickInAnInactiveWindowFocusesTheBarWithoutItsGlowUntilTheWindowIsActive) {
    // A click reaches a window before the window system activates it (or without activating it at all).
    Bar bar;
    bar.activate(false);
    bar.click(100, 577);
    EXPECT_EQ(bar.input.focused(), bar.track) << "the window's focused control";
    EXPECT_FALSE(bar.track->isFocused());
    EXPECT_FALSE(bar.glow()->enabled());
    bar.activate(true);
    EXPECT_TRUE(bar.track->isFocused());
    EXPECT_TRUE(bar.glow()->enabled());
}

TEST(FocusGlow, TabInAnInactiveWindowDoesNothing) {
    Bar bar;
    bar.activate(false);
    bar.key(Key::Tab);
    EXPECT_EQ(bar.input.focused(), nullptr);
    EXPECT_FALSE(bar.glow()->enabled());
}

// ---- hover on the thumb

TEST(ThumbHover, StartsWithTheStyledTopColour) {
    Bar bar;
    EXPECT_EQ(bar.thumbTopColor(), 0xFF606060u);
    EXPECT_EQ(bar.ellipse()->fill().Points.back().Color, 0xFF303030u);
    bar.move(100, 577);  // over the track, not the thumb
    bar.tick(0.2);
    EXPECT_EQ(bar.thumbTopColor(), 0xFF606060u);
}

TEST(ThumbHover, AnimatesTheTopColourInAndOutOverATenthOfASecond) {
    Bar bar;
    bar.move(227, 577);
    EXPECT_TRUE(bar.track->thumb()->isMouseOver());
    struct Step {
        double dt;
        TAlphaColor top;
    };
    const Step in[] = {{0, 0xFF808080}, {0.05, 0xFFA6A6A6}, {0.05, 0xFFCCCCCC}, {0.1, 0xFFCCCCCC}};
    for (const Step& s : in) {
        SCOPED_TRACE(s.dt);
        if (s.dt > 0) bar.tick(s.dt);
        EXPECT_EQ(bar.thumbTopColor(), s.top);
    }
    bar.move(227, 540);  // off the thumb's box
    EXPECT_FALSE(bar.track->thumb()->isMouseOver());
    const Step out[] = {{0, 0xFFCCCCCC}, {0.025, 0xFFB9B9B9}, {0.075, 0xFF808080}};
    for (const Step& s : out) {
        SCOPED_TRACE(s.dt);
        if (s.dt > 0) bar.tick(s.dt);
        EXPECT_EQ(bar.thumbTopColor(), s.top);
    }
    bar.tick(0.01);
    EXPECT_EQ(bar.thumbTopColor(), 0xFF808080u);
    EXPECT_EQ(bar.ellipse()->fill().Points.back().Color, 0xFF303030u);
    EXPECT_FALSE(bar.animations.active());
}

TEST(ThumbHover, LeavingHalfWayEndsTheWayInFirst) {
    Bar bar;
    bar.move(227, 577);
    bar.tick(0.03);
    bar.move(227, 540);
    EXPECT_EQ(bar.thumbTopColor(), 0xFFCCCCCCu);  // the way out starts from its own start colour
    bar.tick(0.1);
    EXPECT_EQ(bar.thumbTopColor(), 0xFF808080u);
    bar.tick(0.1);  // and nothing older comes back to overwrite it
    EXPECT_EQ(bar.thumbTopColor(), 0xFF808080u);
}

TEST(ThumbHover, AStateThatFiresARunningAnimationAgainRestartsItFromWhereItStands) {
    // An animation that starts from the current value, fired again half way, goes on from the half-way value to
    // its end over its whole duration: it does not first jump to its end.
    Bar bar;
    auto* shape = new TRoundRect();
    shape->setParent(bar.form.get());
    shape->setFill({.Color = 0xFF000000});
    auto* fade = new TColorAnimation();
    fade->setParent(shape);
    fade->setPropertyName("Fill.Color");
    fade->setStartFromCurrent(true);
    fade->setStopValue(0xFFC8C8C8);
    fade->setDuration(1);
    fade->setTrigger("IsMouseOver=true");
    applyTriggers(shape, "IsMouseOver", true);
    bar.tick(0.5);
    EXPECT_EQ(shape->fill().Color, 0xFF646464u);
    applyTriggers(shape, "IsMouseOver", true);
    EXPECT_TRUE(fade->running());
    EXPECT_EQ(fade->currentTime(), 0);
    EXPECT_EQ(shape->fill().Color, 0xFF646464u);
    bar.tick(0.5);
    EXPECT_EQ(shape->fill().Color, 0xFF969696u);
    bar.tick(0.5);
    EXPECT_EQ(shape->fill().Color, 0xFFC8C8C8u);
    EXPECT_FALSE(fade->running());
}

TEST(ThumbHover, GrabAreaIsTheThumbsWholeBox) {
    Bar bar;
    struct Row {
        const char* name;
        float x, y;
        bool over;
    };
    // The box spans x 216 .. 238 and y 566 .. 589 in the client area.
    const Row rows[] = {
        {"top-left corner", 216, 566, true},  {"just left", 215.9f, 577, false},
        {"bottom row", 237.9f, 588.9f, true}, {"just below", 227, 589, false},
        {"just right", 238, 577, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        bar.move(r.x, r.y);
        EXPECT_EQ(bar.track->thumb()->isMouseOver(), r.over);
    }
}

TEST(ThumbHover, StaysOverTheThumbWhileItIsDragged) {
    Bar bar;
    bar.press(227, 577);
    bar.move(300, 577);
    EXPECT_TRUE(bar.track->thumb()->isMouseOver());
    bar.move(300, 400);  // far off while dragging: the thumb is no longer under the pointer
    EXPECT_FALSE(bar.track->thumb()->isMouseOver());
    bar.release(300, 400);
    EXPECT_EQ(bar.input.hovered(), bar.form->findComponent("viewport"));
}

}  // namespace
}  // namespace brasa
