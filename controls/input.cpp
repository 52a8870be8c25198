/*
 * Turns window events into calls on the controls of a tree, with positions converted to each
 * control's own coordinates. Between events it keeps the last pointer position, the held buttons
 * and links to the focused, captured and hovered controls. A press on a control captures the
 * pointer, and moves, further presses and releases go to that control until the last button is up.
 */
#include "controls/input.h"

#include <algorithm>
#include <vector>

#include "core/form.h"

namespace brasa {

namespace {

// The captured control is not found by walking down from the root, so its parents' visibility has
// to be checked from below.
bool shown(const TControl& c) {
    for (const TControl* p = &c; p; p = p->parentControl())
        if (!p->visible()) return false;
    return true;
}

// Parents are listed before their children, and an invisible control leaves out its whole subtree.
void collectFocusable(TControl& c, std::vector<TControl*>& out) {
    if (!c.visible()) return;
    if (c.canFocus()) out.push_back(&c);
    for (TTreeObject* child : c.children())
        if (auto* ctl = dynamic_cast<TControl*>(child)) collectFocusable(*ctl, out);
}

// Button numbers outside 1 to 31 give no bit, which keeps the shift within the width of the type
// and leaves the held set unchanged.
unsigned buttonBit(int button) { return button > 0 && button < 32 ? 1u << button : 0u; }

}  // namespace

TControl* FormInput::controlAt(TControl& root, float x, float y) {
    if (!root.visible()) return nullptr;
    const auto& kids = root.children();
    // Goes backwards so that a later sibling wins over an earlier one, and any child wins over its
    // parent. The point is moved into the child's coordinates: (50, 20) becomes (10, 5) for a
    // child at (40, 15).
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        auto* ctl = dynamic_cast<TControl*>(*it);
        if (!ctl) continue;
        if (TControl* hit = controlAt(*ctl, x - ctl->left(), y - ctl->top())) return hit;
    }
    return root.hitTest() && root.pointInObject(x, y) ? &root : nullptr;
}

void FormInput::handle(TForm& form, const WindowEvent& e) { handle(static_cast<TControl&>(form), e); }

bool FormInput::handle(TControl& root, const WindowEvent& e) {
    using K = WindowEvent::Kind;
    auto local = [](TControl* c, float x, float y) {
        const TPoint2D o = c->absoluteOrigin();
        return TPoint2D{x - o.X, y - o.Y};
    };
    switch (e.kind) {
    case K::MouseMove: {
        x_ = e.x;
        y_ = e.y;
        pointerInside_ = true;
        // Entering comes before the move; a control that moved under the pointer (a dragged thumb) is
        // looked at again after it.
        updateHover(root);
        if (TControl* target = captured_ ? captured_.get() : controlAt(root, e.x, e.y)) {
            const TPoint2D p = local(target, e.x, e.y);
            target->mouseMove(e.modifiers, p.X, p.Y);
        }
        updateHover(root);
        return true;
    }
    case K::MouseDown: {
        x_ = e.x;
        y_ = e.y;
        pointerInside_ = true;
        buttons_ |= buttonBit(e.button);
        TControl* target = captured_ ? captured_.get() : controlAt(root, e.x, e.y);
        if (!target) return true;
        // A second button pressed during a capture changes neither focus nor capture.
        if (!captured_) {
            // A click focuses the nearest control that can take the focus: the thumb's track bar, say.
            for (TControl* c = target; c; c = c == &root ? nullptr : c->parentControl()) {
                if (c->canFocus()) {
                    setFocus(c);
                    break;
                }
            }
            captured_ = target;
        }
        const TPoint2D p = local(target, e.x, e.y);
        target->mouseDown(e.button, e.modifiers, p.X, p.Y);
        return true;
    }
    case K::MouseUp: {
        x_ = e.x;
        y_ = e.y;
        buttons_ &= ~buttonBit(e.button);
        TControl* target = captured_ ? captured_.get() : controlAt(root, e.x, e.y);
        // The target was picked above, so the last release still reaches the captured control.
        // With buttons 1 and 3 held, releasing 1 leaves the bit of 3 set and the capture stands.
        if (buttons_ == 0) captured_ = nullptr;
        if (target) {
            const TPoint2D p = local(target, e.x, e.y);
            target->mouseUp(e.button, e.modifiers, p.X, p.Y);
        }
        updateHover(root);
        return true;
    }
    case K::Wheel: {
        // The wheel goes by the last known pointer position, not by the capture, and climbs
        // towards the root until a control reports that it used it.
        for (TControl* c = controlAt(root, x_, y_); c; c = c == &root ? nullptr : c->parentControl())
            if (c->mouseWheel(e.wheelY, e.modifiers)) break;
        return true;
    }
    case K::KeyDown: {
        if (!active_) return true;
        if (e.key == Key::Tab) {
            focusNext(root, (e.modifiers & kModShift) != 0);
            return true;
        }
        if (focused_) focused_->keyDown(e.key, e.modifiers);
        return true;
    }
    case K::Activated:
        active_ = true;
        if (focused_) focused_->setFocused(true);
        return true;
    case K::Deactivated: {
        active_ = false;
        // The button's release goes to the other window: end the press here.
        if (TControl* c = captured_.get()) {
            captured_ = nullptr;
            buttons_ = 0;
            const TPoint2D p = local(c, x_, y_);
            c->mouseUp(kButtonLeft, 0, p.X, p.Y);
        }
        // Only the state is taken away; the link stays, so Activated gives the focus back to the
        // same control.
        if (focused_) focused_->setFocused(false);
        return true;
    }
    default: return false;
    }
}

// The link changes before either control is told, so a callback that asks focused() gets the new
// one. While the window is inactive the choice is only remembered, and Activated applies it.
void FormInput::setFocus(TControl* c) {
    if (c == focused_.get()) return;
    TControl* old = focused_.get();
    focused_ = c;
    if (old) old->setFocused(false);
    if (c && active_) c->setFocused(true);
}

void FormInput::updateHover(TControl& root) {
    TControl* now = nullptr;
    if (pointerInside_) {
        if (captured_) {
            // While a button is held only the control holding the pointer can be under it.
            const TPoint2D o = captured_->absoluteOrigin();
            if (shown(*captured_) && captured_->pointInObject(x_ - o.X, y_ - o.Y)) now = captured_;
        } else {
            now = controlAt(root, x_, y_);
        }
    }
    // Controls hear only of changes, and the old one is left before the new one is entered.
    if (now == hovered_.get()) return;
    TControl* old = hovered_.get();
    hovered_ = now;
    if (old) old->setMouseOver(false);
    if (now) now->setMouseOver(true);
}

void FormInput::focusNext(TControl& root, bool backwards) {
    std::vector<TControl*> list;
    collectFocusable(root, list);
    // A stable sort keeps tree order among controls of equal tab order.
    std::stable_sort(list.begin(), list.end(), [](TControl* a, TControl* b) { return a->tabOrder() < b->tabOrder(); });
    if (list.empty()) return;
    const auto it = std::find(list.begin(), list.end(), focused_.get());
    const auto n = static_cast<std::ptrdiff_t>(list.size());
    // Of three controls, forwards from the last is (2 + 1) % 3 = 0 and backwards from the first is
    // (0 + 2) % 3 = 2. If the focus is on none of them, the walk starts at the first, or at the
    // last when going backwards.
    std::ptrdiff_t i = it == list.end() ? (backwards ? n - 1 : 0)
                                        : ((it - list.begin()) + (backwards ? n - 1 : 1)) % n;
    setFocus(list[static_cast<size_t>(i)]);
}

}  // namespace brasa
