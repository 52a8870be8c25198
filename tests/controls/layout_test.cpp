#include <gtest/gtest.h>

#include "bar_fixture.h"

namespace brasa {
namespace {

using test::Bar;

void expectRect(const TRect2D& r, float l, float t, float rt, float b) {
    EXPECT_NEAR(r.Left, l, 1e-4);
    EXPECT_NEAR(r.Top, t, 1e-4);
    EXPECT_NEAR(r.Right, rt, 1e-4);
    EXPECT_NEAR(r.Bottom, b, 1e-4);
}

struct LayoutRow {
    const char* name;
    int width;
    TRect2D layVent, panel, track, groove;
};

// Client-area rectangles of the bar's parts; the track bar keeps 334 x 19 whatever the panel's width.
const LayoutRow kLayoutRows[] = {
    {"start size 454", 454, {0, 563, 454, 593}, {50, 565, 404, 591}, {60, 568, 394, 587}, {64, 574, 390, 580}},
    {"narrow 354: the track bar overhangs the panel by 40 at each end", 354,
     {0, 563, 354, 593}, {50, 565, 304, 591}, {10, 568, 344, 587}, {14, 574, 340, 580}},
    {"wide 600", 600, {0, 563, 600, 593}, {50, 565, 550, 591}, {133, 568, 467, 587}, {137, 574, 463, 580}},
    {"odd spare width truncates the half", 455, {0, 563, 455, 593}, {50, 565, 405, 591}, {60, 568, 394, 587},
     {64, 574, 390, 580}},
};

TEST(BarLayout, PlacesEveryPartByItsAlignmentAtEachClientWidth) {
    for (const auto& row : kLayoutRows) {
        SCOPED_TRACE(row.name);
        for (bool resized : {false, true}) {
            SCOPED_TRACE(resized ? "resized from 454" : "loaded at that size");
            // Either built at the width, or built at 454 and then resized: the result must not depend on history.
            Bar bar(resized ? 454 : row.width);
            if (resized) bar.form->clientResized(row.width, 593);
            expectRect(bar.layVent->absoluteRect(), row.layVent.Left, row.layVent.Top, row.layVent.Right,
                       row.layVent.Bottom);
            expectRect(bar.panel->absoluteRect(), row.panel.Left, row.panel.Top, row.panel.Right, row.panel.Bottom);
            expectRect(bar.track->absoluteRect(), row.track.Left, row.track.Top, row.track.Right, row.track.Bottom);
            expectRect(bar.groove()->absoluteRect(), row.groove.Left, row.groove.Top, row.groove.Right,
                       row.groove.Bottom);
            // The thumb stays at the value's place on the track bar, however the bar moved.
            const TRect2D e = bar.ellipse()->absoluteRect();
            EXPECT_NEAR((e.Left + e.Right) / 2, row.track.Left + 167, 1e-4);
            EXPECT_NEAR((e.Top + e.Bottom) / 2, 577, 1e-4);
        }
    }
}

TEST(BarLayout, FollowsTheClientHeightAndHidesTheVerticalGroove) {
    Bar bar;
    bar.form->clientResized(454, 300);
    expectRect(bar.layVent->absoluteRect(), 0, 270, 454, 300);
    expectRect(bar.track->absoluteRect(), 60, 275, 394, 294);
    auto* vtrack = dynamic_cast<TControl*>(bar.track->findStyleResource("vtrack"));
    ASSERT_NE(vtrack, nullptr);
    EXPECT_FALSE(vtrack->visible());
    EXPECT_TRUE(bar.groove()->visible());
}

TEST(BarLayout, StyleRootsFillTheirControlsWhateverTheirStoredSize) {
    Bar bar;
    // Stored at 130 x 14 and 15 x 14 in the style book.
    expectRect(bar.track->styleRoot()->boundsRect(), 0, 0, 334, 19);
    const TThumb* thumb = bar.track->thumb();
    expectRect(thumb->styleRoot()->boundsRect(), 0, 0, thumb->width(), thumb->height());
    EXPECT_NEAR(bar.ellipse()->width(), 11.999999f, 0);
}

// A child made in code: aligning it, giving it a size or margins after it was added lays the parent out anew.
TEST(ControlAlign, ChangingAnAlignedChildLaysTheParentOutAgain) {
    TLayout parent;
    parent.setBounds(0, 0, 200, 100);
    auto* top = new TLayout;
    auto* rest = new TLayout;
    top->setParent(&parent);
    rest->setParent(&parent);
    rest->setAlign(TAlignLayout::Client);
    top->setAlign(TAlignLayout::Top);
    top->setSize(50, 30);
    expectRect(top->boundsRect(), 0, 0, 200, 30);
    expectRect(rest->boundsRect(), 0, 30, 200, 100);  // the client child takes what the top one left
    top->setMargins({5, 5, 5, 5});
    expectRect(top->boundsRect(), 5, 5, 195, 35);
    top->setVisible(false);
    expectRect(rest->boundsRect(), 0, 0, 200, 100);
}

}  // namespace
}  // namespace brasa
