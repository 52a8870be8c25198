// The screen reader's view of the wind bar, asked in-process through ATK as the bus bridge asks it, on an
// accessibility bus of the test's own D-Bus session: what a node answers once its control is gone.

#include <atk/atk.h>
#include <gtest/gtest.h>

#include <memory>

#include "platform/atk/accessibility_bridge.h"
#include "tests/controls/bar_fixture.h"

namespace brasa {
namespace {

using test::Bar;

struct Removal {
    int heard = 0;
    guint index = 99;
    gpointer child = nullptr;
};

void onChildrenChanged(AtkObject*, guint index, gpointer child, gpointer data) {
    auto* r = static_cast<Removal*>(data);
    ++r->heard;
    r->index = index;
    r->child = child;
}

bool hasState(AtkObject* object, AtkStateType state) {
    AtkStateSet* set = atk_object_ref_state_set(object);
    const bool has = atk_state_set_contains_state(set, state);
    g_object_unref(set);
    return has;
}

// A tool holds the slider's node; the track bar is destroyed while the bridge runs, and later the bridge itself
// goes. Each node asked afterwards answers as defunct, with nothing of what it stood for, and the frame tells
// its listeners the slider left.
TEST(AccessibilityBridge, NodesOfWhatIsGoneAnswerAsDefunct) {
    Bar bar;
    std::unique_ptr<AccessibilityBridge> bridge = AccessibilityBridge::start(*bar.form, "brasa-bridge-test");
    ASSERT_NE(bridge, nullptr) << "no accessibility bus (the test runs in a D-Bus session of its own)";
    AtkObject* frame = atk_object_ref_accessible_child(atk_get_root(), 0);
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(atk_object_get_n_accessible_children(frame), 1);
    AtkObject* slider = atk_object_ref_accessible_child(frame, 0);
    ASSERT_NE(slider, nullptr);
    EXPECT_TRUE(hasState(slider, ATK_STATE_SHOWING));
    EXPECT_FALSE(hasState(slider, ATK_STATE_DEFUNCT));
    Removal removal;
    g_signal_connect(frame, "children-changed::remove", G_CALLBACK(onChildrenChanged), &removal);

    delete bar.track;
    bridge->serve();
    EXPECT_TRUE(hasState(slider, ATK_STATE_DEFUNCT));
    EXPECT_FALSE(hasState(slider, ATK_STATE_SHOWING));
    EXPECT_FALSE(hasState(slider, ATK_STATE_FOCUSABLE));
    gint x = 1, y = 1, width = 1, height = 1;
    atk_component_get_extents(ATK_COMPONENT(slider), &x, &y, &width, &height, ATK_XY_WINDOW);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 0);
    EXPECT_EQ(atk_value_get_range(ATK_VALUE(slider)), nullptr) << "a destroyed slider has a range";
    EXPECT_EQ(atk_value_get_increment(ATK_VALUE(slider)), 0);
    atk_value_set_value(ATK_VALUE(slider), 5);
    EXPECT_EQ(atk_object_get_index_in_parent(slider), -1);
    EXPECT_EQ(atk_object_get_n_accessible_children(frame), 0);
    EXPECT_EQ(removal.heard, 1);
    EXPECT_EQ(removal.index, 0u);
    EXPECT_EQ(removal.child, slider);
    EXPECT_FALSE(hasState(frame, ATK_STATE_DEFUNCT));

    // The bridge goes while the tool still holds the frame.
    bridge.reset();
    EXPECT_TRUE(hasState(frame, ATK_STATE_DEFUNCT));
    EXPECT_EQ(atk_object_get_n_accessible_children(frame), 0);
    EXPECT_TRUE(hasState(slider, ATK_STATE_DEFUNCT));
    g_object_unref(slider);
    g_object_unref(frame);
}

}  // namespace
}  // namespace brasa
