// A control leaving its parent, by being detached or freed, gives its place to the aligned siblings.

#include "core/control.h"

#include <gtest/gtest.h>

#include <functional>

namespace brasa {
namespace {

class TBox : public TControl {
public:
    const char* className() const override { return "TBox"; }
};

// Two children aligned to the top stack one below the other, so when the first goes the second has
// to move up from 20 to 0. Both ways of leaving must pass the same checks.
TEST(ControlAlign, AnAlignedChildThatLeavesGivesItsPlaceToTheOthers) {
    struct Case {
        const char* name;
        std::function<void(TBox*)> leave;
    };
    for (const Case& c : {Case{"detached", [](TBox* b) {
                                   // Detaching takes the child out of the parent, so the test has
                                   // to free it itself.
                                   b->setParent(nullptr);
                                   delete b;
                               }},
                          Case{"freed", [](TBox* b) { delete b; }}}) {
        SCOPED_TRACE(c.name);
        TBox parent;
        parent.setBounds(0, 0, 200, 100);
        auto* first = new TBox;
        auto* second = new TBox;
        first->setParent(&parent);
        second->setParent(&parent);
        first->setAlign(TAlignLayout::Top);
        second->setAlign(TAlignLayout::Top);
        first->setSize(50, 20);
        second->setSize(50, 30);
        ASSERT_EQ(second->top(), 20);
        // The set-up may have left a request standing; with it cleared, the one found below must
        // come from the leaving.
        parent.clearRepaintRequest();
        c.leave(first);
        ASSERT_EQ(parent.childrenCount(), 1);
        EXPECT_EQ(second->top(), 0) << "the top child's place is free";
        EXPECT_EQ(second->height(), 30);
        EXPECT_TRUE(parent.repaintRequested()) << "the parent is drawn again without it";
    }
}

}  // namespace
}  // namespace brasa
