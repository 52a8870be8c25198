#pragma once
// TControl: base of the 2D objects of a form (layouts, shapes, the track bar, the 3D viewport):
// a rectangle in its parent, placed by its alignment, drawn through a Canvas, fed pointer and key events.

#include <cstdint>
#include <string>
#include <utility>

#include "core/accessible.h"
#include "core/canvas.h"
#include "core/component.h"
#include "core/window_system.h"

namespace brasa {

struct TEdgeInsets {  // margins and paddings
    float Left = 0, Top = 0, Right = 0, Bottom = 0;
    friend bool operator==(const TEdgeInsets&, const TEdgeInsets&) = default;
};

enum class TAlignLayout { None, Top, Bottom, Left, Right, Client, Center, VertCenter, HorzCenter, Contents };

class TControl : public TTreeObject {
public:
    ~TControl() override;
    void setProperty(const std::string& name, const PropertyValue& value, LoadContext& ctx) override;

    // ---- geometry
    // Position of the top-left corner in the parent's coordinates, and the size, in logical pixels.
    float left() const { return left_; }
    float top() const { return top_; }
    float width() const { return width_; }
    float height() const { return height_; }
    void setBounds(float left, float top, float width, float height);
    void setSize(float width, float height) { setBounds(left_, top_, width, height); }
    TRect2D boundsRect() const { return {left_, top_, left_ + width_, top_ + height_}; }
    TRect2D localRect() const { return {0, 0, width_, height_}; }
    // This control's rectangle in the coordinates of the topmost TControl (the client area).
    TRect2D absoluteRect() const;
    // Where this control's own (0, 0) lies in the client area.
    TPoint2D absoluteOrigin() const;

    TAlignLayout align() const { return align_; }
    void setAlign(TAlignLayout a);
    const TEdgeInsets& margins() const { return margins_; }
    void setMargins(const TEdgeInsets& m);
    bool visible() const { return visible_; }
    void setVisible(bool v);
    bool hitTest() const { return hitTest_; }
    void setHitTest(bool h) { hitTest_ = h; }
    int tabOrder() const { return tabOrder_; }
    void setTabOrder(int t) { tabOrder_ = t; }

    // Places the aligned children inside this control, then theirs (called after every size change).
    virtual void realign();

    // ---- drawing
    // What the control does once for each frame drawn, in the frame's update phase, before the frame is built
    // (the form calls it on every visible control, each before its children); nothing by default (a 3D viewport
    // fires its scene's render events, a styled control made in code gets its look).
    virtual void updateFrame() {}
    // Draws the control itself in its own coordinates; children are drawn after it by paintTree. Drawing is part
    // of building a frame, which reads the tree and changes nothing in it.
    virtual void paint(Canvas&) const {}
    // Draws this control at its place in the canvas's current coordinates, then its visible TControl
    // children in child order.
    void paintTree(Canvas& canvas) const;
    // How far this control's drawing may reach beyond its rectangle (a glow, say).
    virtual float paintOverhang() const { return 0; }

    // Remembers the request (see repaintRequested and repaints) and forwards it up the tree.
    void repaint() override;
    // Whether this control or anything below it asked for a repaint since clearRepaintRequest(): the form's
    // coalesced request, cleared as a paint serves it.
    bool repaintRequested() const { return repaints_ != servedAt_; }
    void clearRepaintRequest() { servedAt_ = repaints_; }
    // How many repaints this control and everything below it asked for so far. A cached picture of the subtree
    // drawn at one count stays current while the count stays: reading it changes nothing in the tree.
    std::uint64_t repaints() const { return repaints_; }

    // ---- input, in this control's coordinates
    virtual bool pointInObject(float x, float y) const { return localRect().contains(x, y); }
    virtual void mouseDown(int /*button*/, unsigned /*modifiers*/, float /*x*/, float /*y*/) {}
    virtual void mouseMove(unsigned /*modifiers*/, float /*x*/, float /*y*/) {}
    virtual void mouseUp(int /*button*/, unsigned /*modifiers*/, float /*x*/, float /*y*/) {}
    // Returns whether the wheel was used.
    virtual bool mouseWheel(float /*delta*/, unsigned /*modifiers*/) { return false; }
    // Returns whether the key was consumed.
    virtual bool keyDown(Key /*key*/, unsigned /*modifiers*/) { return false; }

    bool canFocus() const { return canFocus_; }
    void setCanFocus(bool c) { canFocus_ = c; }
    bool canParentFocus() const { return canParentFocus_; }
    // The focused state: the window's focused control while its window is active.
    bool isFocused() const { return focused_; }
    void setFocused(bool f);
    bool isMouseOver() const { return mouseOver_; }
    void setMouseOver(bool over);

    TControl* parentControl() const;

    // ---- what assistive tools are told of this control
    virtual AccessibleRole accessibleRole() const { return AccessibleRole::None; }
    // The name a screen reader says, and a longer description; empty until the program gives them.
    const std::string& accessibleName() const { return accessibleName_; }
    void setAccessibleName(std::string name) { accessibleName_ = std::move(name); }
    const std::string& accessibleDescription() const { return accessibleDescription_; }
    void setAccessibleDescription(std::string text) { accessibleDescription_ = std::move(text); }
    // A ranged control fills `out` and returns true.
    virtual bool accessibleValue(AccessibleValue& out) const {
        (void)out;
        return false;
    }
    // A value set by an assistive tool; returns false when the control refuses it.
    virtual bool setAccessibleValue(double value) {
        (void)value;
        return false;
    }

protected:
    virtual void resized() {}
    virtual void focusChanged() {}
    virtual void mouseOverChanged() {}
    void childAdded(TTreeObject* child) override;
    void childRemoved(TTreeObject* child) override;
    // Asks the parent to lay its children out again, unless it is doing so already.
    void parentRealign();

private:
    float left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    TAlignLayout align_ = TAlignLayout::None;
    TEdgeInsets margins_;
    bool visible_ = true;
    bool hitTest_ = true;
    bool canFocus_ = false;
    bool canParentFocus_ = false;
    bool focused_ = false;
    bool mouseOver_ = false;
    bool realigning_ = false;
    // A new control has never been drawn: one repaint stands asked.
    std::uint64_t repaints_ = 1;
    std::uint64_t servedAt_ = 0;  // repaints_ when the request was last cleared
    int tabOrder_ = -1;
    std::string accessibleName_;
    std::string accessibleDescription_;
};

TAlignLayout parseAlign(const std::string& text);

}  // namespace brasa
