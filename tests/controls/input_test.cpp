/*
 * Checks how FormInput turns window events into calls on controls: which one gets the pointer,
 * which one holds it while a button is down, and where keys and the wheel go. Routing builds a
 * small tree of Probe controls that write the calls they receive into the shared list events. A
 * test passes events to FormInput::handle and compares that list, order included, with the
 * expected one. Two tests also delete controls that the input still remembers.
 */
#include "controls/input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/layout.h"

namespace brasa {
namespace {

// Shared by all probes and outlives each test, so Routing's constructor empties it before building
// its tree.
std::vector<std::string> events;

// A control that writes down every event it gets, with the position in its own coordinates.
class Probe : public TControl {
public:
    // The rectangle gives edges in the parent's coordinates, while setBounds takes a corner and a
    // size: {100, 10, 150, 60} becomes a 50 by 50 control at 100,10.
    explicit Probe(std::string n, TControl* parent, TRect2D r) {
        setName(std::move(n));
        setParent(parent);
        setBounds(r.Left, r.Top, r.width(), r.height());
    }
    const char* className() const override { return "Probe"; }
    void mouseDown(int b, unsigned, float x, float y) override { log("down", b, x, y); }
    void mouseMove(unsigned, float x, float y) override { log("move", 0, x, y); }
    void mouseUp(int b, unsigned, float x, float y) override { log("up", b, x, y); }
    bool keyDown(Key, unsigned) override {
        events.push_back("key " + name());
        return true;
    }
    bool mouseWheel(float, unsigned) override {
        events.push_back("wheel " + name());
        return wheelUsed;
    }
    bool wheelUsed = false;

protected:
    // The hook runs after the state has changed, so isFocused() already tells the new state and
    // picks the word.
    void focusChanged() override { events.push_back((isFocused() ? "focus " : "unfocus ") + name()); }
    void mouseOverChanged() override { events.push_back((isMouseOver() ? "enter " : "leave ") + name()); }

private:
    // Button 0 means no button and is left out: a move reads "move b 21,20", a left press "down 1
    // inner 5,5". Positions are cut to whole numbers.
    void log(const char* what, int b, float x, float y) {
        events.push_back(std::string(what) + (b ? " " + std::to_string(b) : "") + " " + name() + " " +
                         std::to_string(static_cast<int>(x)) + "," + std::to_string(static_cast<int>(y)));
    }
};

// In root's coordinates a covers 10,10 to 60,60, inner 15,15 to 35,35, b 100,10 to 150,60 and
// overhang 90,55 to 110,75; the positions expected in the tests follow from these corners. The
// probes belong to their parents, so nothing here deletes them.
struct Routing : ::testing::Test {
    Routing() {
        events.clear();
        root.setBounds(0, 0, 200, 100);
        a = new Probe("a", &root, {10, 10, 60, 60});
        b = new Probe("b", &root, {100, 10, 150, 60});
        inner = new Probe("inner", a, {5, 5, 25, 25});
        ghost = new Probe("ghost", &root, {0, 0, 200, 100});  // on top of everything, but lets the pointer through
        ghost->setHitTest(false);
        overhang = new Probe("overhang", b, {-10, 45, 10, 65});  // reaches out of b, below and to the left
    }
    void send(WindowEvent::Kind k, float x = 0, float y = 0, unsigned mods = 0) {
        input.handle(root, {.kind = k, .x = x, .y = y, .button = kButtonLeft, .modifiers = mods});
    }
    TLayout root;
    Probe *a, *b, *inner, *ghost, *overhang;
    FormInput input;
};

TEST_F(Routing, FindsTheTopmostControlThatTakesThePointer) {
    struct Row {
        const char* name;
        float x, y;
        const TControl* expected;
    };
    const Row rows[] = {
        {"a", 12, 12, a},
        {"nested child wins over its parent", 20, 20, inner},
        {"b", 140, 20, b},
        {"child reaching out of its parent", 95, 70, overhang},
        {"nothing: the root does not take the pointer", 190, 90, nullptr},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(FormInput::controlAt(root, r.x, r.y), r.expected);
    }
    // With inner hidden the point falls to a. Once a refuses the pointer too, nothing is left
    // there, since ghost and root let it through.
    inner->setVisible(false);
    EXPECT_EQ(FormInput::controlAt(root, 20, 20), a);
    a->setHitTest(false);
    EXPECT_EQ(FormInput::controlAt(root, 20, 20), nullptr);
}

TEST_F(Routing, HeldButtonKeepsThePointerWithThePressedControl) {
    // inner's corner is at 15,15, so 20,20 reaches it as 5,5 and 120,30 as 105,15. The move over b
    // ends inner's hover, yet inner still gets that move and the release. b is entered only by the
    // first move after the release.
    send(WindowEvent::Kind::MouseMove, 20, 20);
    send(WindowEvent::Kind::MouseDown, 20, 20);
    send(WindowEvent::Kind::MouseMove, 120, 30);  // over b, but inner holds the pointer
    send(WindowEvent::Kind::MouseUp, 120, 30);
    send(WindowEvent::Kind::MouseMove, 121, 30);
    const std::vector<std::string> want = {
        "enter inner",       "move inner 5,5", "down 1 inner 5,5", "leave inner", "move inner 105,15",
        "up 1 inner 105,15", "enter b",        "move b 21,20",
    };
    EXPECT_EQ(events, want);
    EXPECT_EQ(input.captured(), nullptr);
    EXPECT_EQ(input.hovered(), b);
}

// The press's control keeps the pointer until the last held button is up, whichever went down first.
TEST_F(Routing, HeldControlKeepsThePointerUntilEveryButtonIsUp) {
    auto button = [&](WindowEvent::Kind k, int which, float x, float y) {
        input.handle(root, {.kind = k, .x = x, .y = y, .button = which});
    };
    send(WindowEvent::Kind::MouseMove, 20, 20);
    button(WindowEvent::Kind::MouseDown, kButtonLeft, 20, 20);
    // No "leave inner" is expected at this press although it lies over b: the hover changes at the
    // next move.
    button(WindowEvent::Kind::MouseDown, kButtonRight, 120, 30);  // over b: the second press goes to inner too
    button(WindowEvent::Kind::MouseUp, kButtonRight, 120, 30);
    EXPECT_EQ(input.captured(), inner) << "the left button is still held";
    send(WindowEvent::Kind::MouseMove, 121, 30);
    button(WindowEvent::Kind::MouseUp, kButtonLeft, 122, 30);
    EXPECT_EQ(input.captured(), nullptr);
    send(WindowEvent::Kind::MouseMove, 123, 30);
    const std::vector<std::string> want = {
        "enter inner",       "move inner 5,5",    "down 1 inner 5,5",  "down 3 inner 105,15", "up 3 inner 105,15",
        "leave inner",       "move inner 106,15", "up 1 inner 107,15", "enter b",            "move b 23,20",
    };
    EXPECT_EQ(events, want);
}

// Hiding the pressed control, or a control that holds it, takes it from under the pointer even while the button
// is still held.
TEST_F(Routing, HeldControlHiddenWithItsParentIsNoLongerUnderThePointer) {
    send(WindowEvent::Kind::MouseMove, 20, 20);
    send(WindowEvent::Kind::MouseDown, 20, 20);
    ASSERT_EQ(input.captured(), inner);
    // setVisible is called on a alone, so finding inner hidden takes a look at its parents as
    // well.
    a->setVisible(false);
    send(WindowEvent::Kind::MouseMove, 21, 20);
    EXPECT_EQ(input.hovered(), nullptr);
    EXPECT_FALSE(inner->isMouseOver());
}

TEST_F(Routing, TabAndClicksFocusOnlyControlsThatCanTakeIt) {
    a->setCanFocus(true);
    send(WindowEvent::Kind::MouseDown, 140, 20);  // b cannot take it
    send(WindowEvent::Kind::MouseUp, 140, 20);
    EXPECT_EQ(input.focused(), nullptr);
    send(WindowEvent::Kind::MouseDown, 20, 20);  // inner cannot, its parent a can
    send(WindowEvent::Kind::MouseUp, 20, 20);
    EXPECT_EQ(input.focused(), a);
    EXPECT_TRUE(a->isFocused());

    events.clear();
    input.handle(root, {.kind = WindowEvent::Kind::KeyDown, .key = Key::Home});
    input.handle(root, {.kind = WindowEvent::Kind::KeyDown, .key = Key::Tab});  // the only one: stays
    input.handle(root, {.kind = WindowEvent::Kind::Deactivated});
    input.handle(root, {.kind = WindowEvent::Kind::KeyDown, .key = Key::Home});  // inactive: no key
    input.handle(root, {.kind = WindowEvent::Kind::Activated});
    // Two Home presses give one "key a", because the second came while the window was inactive.
    // Tab leaves no entry, since focus that stays on a calls no hook.
    EXPECT_EQ(events, (std::vector<std::string>{"key a", "unfocus a", "focus a"}));

    b->setCanFocus(true);
    input.handle(root, {.kind = WindowEvent::Kind::KeyDown, .key = Key::Tab});
    EXPECT_EQ(input.focused(), b);
    EXPECT_FALSE(a->isFocused());
    input.handle(root, {.kind = WindowEvent::Kind::KeyDown, .modifiers = kModShift, .key = Key::Tab});
    EXPECT_EQ(input.focused(), a);
}

TEST_F(Routing, WheelGoesUpUntilAControlUsesIt) {
    a->wheelUsed = true;
    send(WindowEvent::Kind::MouseMove, 20, 20);
    events.clear();
    // The event gives no position: inner gets it first because the last move left the pointer
    // there. a uses it, which ends the way up.
    input.handle(root, {.kind = WindowEvent::Kind::Wheel, .wheelY = 1});
    EXPECT_EQ(events, (std::vector<std::string>{"wheel inner", "wheel a"}));
}

TEST_F(Routing, ForgetsControlsThatLeftTheTree) {
    a->setCanFocus(true);
    send(WindowEvent::Kind::MouseMove, 20, 20);
    send(WindowEvent::Kind::MouseDown, 20, 20);
    ASSERT_EQ(input.captured(), inner);
    delete a;  // takes inner with it
    // Drops what the deletion itself may have logged. The release then reaches nobody, as the
    // control that held the pointer is gone.
    events.clear();
    send(WindowEvent::Kind::MouseUp, 20, 20);
    send(WindowEvent::Kind::MouseMove, 140, 20);
    EXPECT_EQ(input.focused(), nullptr);
    EXPECT_EQ(input.hovered(), b);
    EXPECT_EQ(events, (std::vector<std::string>{"enter b", "move b 40,10"}));
}

TEST_F(Routing, AControlMadeWhereAFreedOneWasInheritsNothing) {
    a->setCanFocus(true);
    send(WindowEvent::Kind::MouseMove, 20, 20);
    send(WindowEvent::Kind::MouseDown, 20, 20);
    send(WindowEvent::Kind::MouseUp, 20, 20);
    ASSERT_EQ(input.focused(), a);
    ASSERT_EQ(input.hovered(), inner);
    delete a;
    // The allocator most likely hands the freed blocks straight back: same sizes, same addresses.
    auto* newcomer = new Probe("newcomer", &root, {10, 10, 60, 60});
    // Focusable like a, so a focus remembered by address alone would show up as a "key newcomer"
    // entry. A hover remembered that way would swallow "enter newInner".
    newcomer->setCanFocus(true);
    new Probe("newInner", newcomer, {5, 5, 25, 25});
    events.clear();
    send(WindowEvent::Kind::MouseMove, 21, 21);
    input.handle(root, {.kind = WindowEvent::Kind::KeyDown, .key = Key::Home});
    EXPECT_EQ(input.focused(), nullptr);
    EXPECT_EQ(events, (std::vector<std::string>{"enter newInner", "move newInner 6,6"}));
}

TEST_F(Routing, IgnoresEventsThatAreNotInput) {
    EXPECT_FALSE(input.handle(root, {.kind = WindowEvent::Kind::Exposed}));
    EXPECT_FALSE(input.handle(root, {.kind = WindowEvent::Kind::Timer}));
    EXPECT_TRUE(input.handle(root, {.kind = WindowEvent::Kind::MouseMove}));
}

}  // namespace
}  // namespace brasa
