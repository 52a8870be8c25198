/*
 * Places, draws and tracks the state of 2D controls in a tree. A change of size, or of an aligned
 * control's margins or visibility, leads to realign(), which hands out a control's area to its
 * aligned children through setBounds(); that lays out their own children in turn when their size
 * changed. The realigning_ flag and the early return on equal values keep this from looping.
 * Repaint requests go up the tree, counted at each control, while paintTree() goes down it.
 */
#include "core/control.h"

#include <cmath>

namespace brasa {

// The match is exact and case-sensitive; a name outside the table throws instead of falling back
// to None.
TAlignLayout parseAlign(const std::string& t) {
    static const struct {
        const char* name;
        TAlignLayout value;
    } kNames[] = {{"None", TAlignLayout::None},         {"Top", TAlignLayout::Top},
                  {"Bottom", TAlignLayout::Bottom},     {"Left", TAlignLayout::Left},
                  {"Right", TAlignLayout::Right},       {"Client", TAlignLayout::Client},
                  {"Center", TAlignLayout::Center},     {"VertCenter", TAlignLayout::VertCenter},
                  {"HorzCenter", TAlignLayout::HorzCenter}, {"Contents", TAlignLayout::Contents}};
    for (const auto& n : kNames)
        if (t == n.name) return n.value;
    throw DescriptionError("unknown alignment " + t);
}

TControl::~TControl() {
    // Leaves the parent while still a control, so that the parent can lay its aligned children out again
    // without it: by the time the tree's own destructor detaches it, it is no longer a control.
    announceDestruction();
    setParent(nullptr);
}

// Geometry is applied one value at a time through setBounds() with the other three kept, so each
// property may cause a new layout. Size.PlatformDefault is accepted without effect on the control,
// and names not known here go to the base class.
void TControl::setProperty(const std::string& name, const PropertyValue& value, LoadContext& ctx) {
    if (name == "Align") setAlign(parseAlign(value.asIdent()));
    else if (name == "Position.X") setBounds(value.asFloat(), top_, width_, height_);
    else if (name == "Position.Y") setBounds(left_, value.asFloat(), width_, height_);
    else if (name == "Size.Width" || name == "Width") setBounds(left_, top_, value.asFloat(), height_);
    else if (name == "Size.Height" || name == "Height") setBounds(left_, top_, width_, value.asFloat());
    else if (name == "Size.PlatformDefault") (void)value.asBool();
    else if (name == "Margins.Left") setMargins({value.asFloat(), margins_.Top, margins_.Right, margins_.Bottom});
    else if (name == "Margins.Top") setMargins({margins_.Left, value.asFloat(), margins_.Right, margins_.Bottom});
    else if (name == "Margins.Right") setMargins({margins_.Left, margins_.Top, value.asFloat(), margins_.Bottom});
    else if (name == "Margins.Bottom") setMargins({margins_.Left, margins_.Top, margins_.Right, value.asFloat()});
    else if (name == "Visible") setVisible(value.asBool());
    else if (name == "HitTest") hitTest_ = value.asBool();
    else if (name == "TabOrder") tabOrder_ = value.asInt();
    else if (name == "CanFocus") canFocus_ = value.asBool();
    else if (name == "CanParentFocus") canParentFocus_ = value.asBool();
    else TTreeObject::setProperty(name, value, ctx);
}

void TControl::setBounds(float l, float t, float w, float h) {
    if (l == left_ && t == top_ && w == width_ && h == height_) return;
    const bool sized = w != width_ || h != height_;
    left_ = l;
    top_ = t;
    width_ = w;
    height_ = h;
    // Only a new size matters to the children, whose coordinates are relative to this control; a
    // pure move leaves them alone.
    if (sized) {
        resized();
        realign();
    }
    // An aligned control's place is its parent's to decide; a new own size may move it and its siblings.
    if (align_ != TAlignLayout::None) parentRealign();
    repaint();
}

// With the topmost control at (100, 50), its child at (10, 20) and a grandchild at (5, 5), the
// grandchild's origin is (15, 25).
TPoint2D TControl::absoluteOrigin() const {
    TPoint2D o;
    // The topmost control is the client area itself: its own position does not count.
    for (const TControl* c = this; c->parentControl(); c = c->parentControl()) {
        o.X += c->left_;
        o.Y += c->top_;
    }
    return o;
}

TRect2D TControl::absoluteRect() const {
    const TPoint2D o = absoluteOrigin();
    return {o.X, o.Y, o.X + width_, o.Y + height_};
}

// Asks the parent even when the new value is None, so that the siblings can take the space this
// control gives up.
void TControl::setAlign(TAlignLayout a) {
    if (a == align_) return;
    align_ = a;
    parentRealign();
}

void TControl::setMargins(const TEdgeInsets& m) {
    if (m == margins_) return;
    margins_ = m;
    if (align_ != TAlignLayout::None) parentRealign();
}

void TControl::setVisible(bool v) {
    if (v == visible_) return;
    visible_ = v;
    if (align_ != TAlignLayout::None) parentRealign();
    // A hidden control's parent still has to be drawn again without it.
    if (TTreeObject* p = parent()) p->repaint();
}

void TControl::setFocused(bool f) {
    if (f == focused_) return;
    focused_ = f;
    focusChanged();
    repaint();
    if (AccessibilityListener* listener = accessibilityListener()) listener->focusChanged(*this);
}

// Asks for no repaint itself, unlike setFocused(); a control that looks different under the mouse
// has to ask in mouseOverChanged().
void TControl::setMouseOver(bool over) {
    if (over == mouseOver_) return;
    mouseOver_ = over;
    mouseOverChanged();
}

void TControl::repaint() {
    ++repaints_;
    TTreeObject::repaint();
}

TControl* TControl::parentControl() const { return dynamic_cast<TControl*>(parent()); }

// The parent's realign() calls setBounds() on this control, which comes back here; the parent's
// flag ends that round trip.
void TControl::parentRealign() {
    TControl* p = parentControl();
    if (p && !p->realigning_) p->realign();
}

void TControl::childAdded(TTreeObject* child) {
    if (auto* c = dynamic_cast<TControl*>(child); c && c->align_ != TAlignLayout::None) realign();
    repaint();
}

void TControl::childRemoved(TTreeObject* child) {
    if (auto* c = dynamic_cast<TControl*>(child); c && c->align_ != TAlignLayout::None) realign();
    repaint();
}

// In a 200 by 100 control, a Top child 20 high with top and bottom margins of 5 lands at y 5 and
// moves t to 30; a Left child 50 wide without margins then gets (0, 30), 50 by 70, and a Client
// child after it (50, 30), 150 by 70.
void TControl::realign() {
    if (realigning_) return;
    realigning_ = true;
    // Aligned children take their share of what is left, in child order. The space given to a child
    // includes its margins, which are then taken off; halves are truncated toward zero.
    float l = 0, t = 0, r = width_, b = height_;
    for (TTreeObject* c : children()) {
        auto* ctl = dynamic_cast<TControl*>(c);
        if (!ctl || !ctl->visible_ || ctl->align_ == TAlignLayout::None) continue;
        const TEdgeInsets& m = ctl->margins_;
        const float w = ctl->width_, h = ctl->height_;
        switch (ctl->align_) {
        case TAlignLayout::Top:
            ctl->setBounds(l + m.Left, t + m.Top, r - l - m.Left - m.Right, h);
            t += h + m.Top + m.Bottom;
            break;
        case TAlignLayout::Bottom:
            ctl->setBounds(l + m.Left, b - m.Bottom - h, r - l - m.Left - m.Right, h);
            b -= h + m.Top + m.Bottom;
            break;
        case TAlignLayout::Left:
            ctl->setBounds(l + m.Left, t + m.Top, w, b - t - m.Top - m.Bottom);
            l += w + m.Left + m.Right;
            break;
        case TAlignLayout::Right:
            ctl->setBounds(r - m.Right - w, t + m.Top, w, b - t - m.Top - m.Bottom);
            r -= w + m.Left + m.Right;
            break;
        // Takes nothing from l, t, r or b, so a later aligned child is given the same space and
        // overlaps it.
        case TAlignLayout::Client:
            ctl->setBounds(l + m.Left, t + m.Top, r - l - m.Left - m.Right, b - t - m.Top - m.Bottom);
            break;
        case TAlignLayout::Contents:
            // The whole control, whatever the others took.
            ctl->setBounds(m.Left, m.Top, width_ - m.Left - m.Right, height_ - m.Top - m.Bottom);
            break;
        // A space of 101 for a width of 50 without margins leaves 51, and the offset becomes 25,
        // not 25.5.
        case TAlignLayout::Center:
            ctl->setBounds(l + std::trunc(((r - l) - (w + m.Left + m.Right)) / 2) + m.Left,
                           t + std::trunc(((b - t) - (h + m.Top + m.Bottom)) / 2) + m.Top, w, h);
            break;
        case TAlignLayout::VertCenter:
            ctl->setBounds(l + m.Left, t + std::trunc(((b - t) - (h + m.Top + m.Bottom)) / 2) + m.Top,
                           r - l - m.Left - m.Right, h);
            break;
        case TAlignLayout::HorzCenter:
            ctl->setBounds(l + std::trunc(((r - l) - (w + m.Left + m.Right)) / 2) + m.Left, t + m.Top, w,
                           b - t - m.Top - m.Bottom);
            break;
        case TAlignLayout::None: break;
        }
    }
    realigning_ = false;
}

// A hidden control takes its whole subtree with it. Children are drawn between this save and
// restore, so their positions add to this one's, and later children cover earlier ones. A child
// that is not a TControl is skipped with everything below it.
void TControl::paintTree(Canvas& canvas) const {
    if (!visible_) return;
    canvas.save();
    canvas.translate(left_, top_);
    paint(canvas);
    for (TTreeObject* c : children())
        if (const auto* ctl = dynamic_cast<const TControl*>(c)) ctl->paintTree(canvas);
    canvas.restore();
}

}  // namespace brasa
