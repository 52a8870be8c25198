#include "core/control.h"

#include <cmath>

#include "core/canvas.h"

namespace brasa {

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

void TControl::setProperty(const std::string& name, const PropertyValue& value, LoadContext& ctx) {
    if (name == "Align") setAlign(parseAlign(value.asIdent()));
    else if (name == "Position.X") setBounds(value.asFloat(), top_, width_, height_);
    else if (name == "Position.Y") setBounds(left_, value.asFloat(), width_, height_);
    else if (name == "Size.Width" || name == "Width") setBounds(left_, top_, value.asFloat(), height_);
    else if (name == "Size.Height" || name == "Height") setBounds(left_, top_, width_, value.asFloat());
    else if (name == "Size.PlatformDefault") (void)value.asBool();
    else if (name == "Margins.Left") margins_.Left = value.asFloat();
    else if (name == "Margins.Top") margins_.Top = value.asFloat();
    else if (name == "Margins.Right") margins_.Right = value.asFloat();
    else if (name == "Margins.Bottom") margins_.Bottom = value.asFloat();
    else if (name == "Visible") setVisible(value.asBool());
    else if (name == "HitTest") hitTest_ = value.asBool();
    else if (name == "TabOrder") tabOrder_ = value.asInt();
    else TFmxObject::setProperty(name, value, ctx);
}

void TControl::setBounds(float l, float t, float w, float h) {
    if (l == left_ && t == top_ && w == width_ && h == height_) return;
    const bool sized = w != width_ || h != height_;
    left_ = l;
    top_ = t;
    width_ = w;
    height_ = h;
    if (sized) {
        resized();
        realign();
    }
    repaint();
}

TRectF TControl::absoluteRect() const {
    TRectF r = boundsRect();
    for (TControl* p = parentControl(); p; p = p->parentControl()) {
        if (!p->parentControl()) break;  // the topmost control is the client area itself
        r.Left += p->left_;
        r.Right += p->left_;
        r.Top += p->top_;
        r.Bottom += p->top_;
    }
    return r;
}

void TControl::setAlign(TAlignLayout a) {
    if (a == align_) return;
    align_ = a;
    if (TControl* p = parentControl()) p->realign();
}

void TControl::setMargins(const TBounds& m) {
    margins_ = m;
    if (TControl* p = parentControl()) p->realign();
}

void TControl::setVisible(bool v) {
    if (v == visible_) return;
    visible_ = v;
    repaint();
}

TControl* TControl::parentControl() const { return dynamic_cast<TControl*>(parent()); }

void TControl::realign() {
    // Aligned children take their share of what is left, in child order; halves are truncated.
    float l = 0, t = 0, r = width_, b = height_;
    for (TFmxObject* c : children()) {
        auto* ctl = dynamic_cast<TControl*>(c);
        if (!ctl || !ctl->visible_ || ctl->align_ == TAlignLayout::None) continue;
        const TBounds& m = ctl->margins_;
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
        case TAlignLayout::Client:
        case TAlignLayout::Contents:
            ctl->setBounds(l + m.Left, t + m.Top, r - l - m.Left - m.Right, b - t - m.Top - m.Bottom);
            break;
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
}

void TControl::paintTree(Canvas& canvas) {
    if (!visible_) return;
    paint(canvas);
    for (TFmxObject* c : children())
        if (auto* ctl = dynamic_cast<TControl*>(c)) ctl->paintTree(canvas);
}

}  // namespace brasa
