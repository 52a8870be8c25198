// Building a frame's 2D part reads the tree; the update before it writes. A styled control made in code has no
// look until the update gives it one: drawing it before that must leave the tree as it was.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "bar_fixture.h"
#include "platform/control_layer.h"

namespace brasa {
namespace {

using test::Bar;

// What the build could change: the form's and the control's counts of repaints, the control's children, its look.
struct TreeState {
    std::uint64_t formRepaints, barRepaints;
    bool formRequest;
    int barChildren;
    const TControl* look;
    friend bool operator==(const TreeState&, const TreeState&) = default;
};

TreeState stateOf(const Bar& bar, const TTrackBar& made) {
    return {bar.form->repaints(), made.repaints(), bar.form->repaintRequested(), made.childrenCount(), made.styleRoot()};
}

std::vector<std::uint8_t> picture(CairoCanvas& canvas) {
    const std::uint8_t* p = canvas.pixels();
    return {p, p + static_cast<std::size_t>(canvas.stride()) * canvas.height()};
}

TEST(BuildReadsTheTree, AStyledControlMadeInCodeGetsItsLookAtTheUpdateNotWhenDrawn) {
    Bar bar;
    auto* made = new TTrackBar;
    made->setBounds(20, 20, 200, 30);
    bar.form->insertChild(made, bar.form->childrenCount());
    ASSERT_EQ(made->styleRoot(), nullptr);
    const TreeState before = stateOf(bar, *made);

    // Both ways the 2D part is drawn: the whole tree, and a kept layer of the subtree.
    auto bare = renderControlTree(*bar.form, 454, 593, 1);
    ControlLayer layer(*made);
    layer.render(1, 454, 593);
    EXPECT_EQ(stateOf(bar, *made), before) << "drawing the tree changed it";

    bar.form->updateFrame();
    ASSERT_NE(made->styleRoot(), nullptr);
    EXPECT_EQ(made->childrenCount(), before.barChildren + 1);
    EXPECT_GT(made->repaints(), before.barRepaints) << "the new look asks for its picture";
    EXPECT_TRUE(layer.dirty());

    // The next build draws the look, and changes nothing either.
    const TreeState updated = stateOf(bar, *made);
    auto styled = renderControlTree(*bar.form, 454, 593, 1);
    layer.render(1, 454, 593);
    EXPECT_EQ(stateOf(bar, *made), updated);
    EXPECT_NE(picture(*bare), picture(*styled)) << "the look was not drawn";

    // A second update finds the look in place.
    bar.form->updateFrame();
    EXPECT_EQ(stateOf(bar, *made), updated);
}

TEST(BuildReadsTheTree, AHiddenControlGetsItsLookOnlyOnceShown) {
    Bar bar;
    auto* made = new TTrackBar;
    made->setBounds(20, 20, 200, 30);
    bar.layVent->insertChild(made, 0);
    bar.layVent->setVisible(false);
    bar.form->updateFrame();
    EXPECT_EQ(made->styleRoot(), nullptr) << "a hidden subtree is neither drawn nor updated";
    bar.layVent->setVisible(true);
    bar.form->updateFrame();
    EXPECT_NE(made->styleRoot(), nullptr) << "controls below the form's children are updated too";
}

}  // namespace
}  // namespace brasa
