#pragma once
// TControl: base of the 2D objects of a form (layouts, shapes, the track bar, the 3D viewport):
// a rectangle in its parent, placed by its alignment, drawn through a Canvas, fed pointer and key events.

#include <string>

#include "core/component.h"

namespace brasa {

class Canvas;

struct TRectF {
    float Left = 0, Top = 0, Right = 0, Bottom = 0;
    float width() const { return Right - Left; }
    float height() const { return Bottom - Top; }
    friend bool operator==(const TRectF&, const TRectF&) = default;
};

struct TBounds {  // margins and paddings
    float Left = 0, Top = 0, Right = 0, Bottom = 0;
};

enum class TAlignLayout { None, Top, Bottom, Left, Right, Client, Center, VertCenter, HorzCenter, Contents };

class TControl : public TFmxObject {
public:
    void setProperty(const std::string& name, const PropertyValue& value, LoadContext& ctx) override;

    // Position of the top-left corner in the parent's coordinates, and the size, in logical pixels.
    float left() const { return left_; }
    float top() const { return top_; }
    float width() const { return width_; }
    float height() const { return height_; }
    void setBounds(float left, float top, float width, float height);
    void setSize(float width, float height) { setBounds(left_, top_, width, height); }
    TRectF boundsRect() const { return {left_, top_, left_ + width_, top_ + height_}; }
    TRectF localRect() const { return {0, 0, width_, height_}; }
    // This control's rectangle in the coordinates of the topmost TControl (the client area).
    TRectF absoluteRect() const;

    TAlignLayout align() const { return align_; }
    void setAlign(TAlignLayout a);
    const TBounds& margins() const { return margins_; }
    void setMargins(const TBounds& m);
    bool visible() const { return visible_; }
    void setVisible(bool v);
    bool hitTest() const { return hitTest_; }
    void setHitTest(bool h) { hitTest_ = h; }
    int tabOrder() const { return tabOrder_; }

    // Places the aligned children inside this control, then theirs (called after every size change).
    virtual void realign();
    // Draws the control itself; children are drawn after it by paintTree.
    virtual void paint(Canvas&) {}
    // Draws this control and its visible TControl children, in child order.
    void paintTree(Canvas& canvas);

    TControl* parentControl() const;

protected:
    virtual void resized() {}

private:
    float left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    TAlignLayout align_ = TAlignLayout::None;
    TBounds margins_;
    bool visible_ = true;
    bool hitTest_ = true;
    int tabOrder_ = -1;
};

TAlignLayout parseAlign(const std::string& text);

}  // namespace brasa
