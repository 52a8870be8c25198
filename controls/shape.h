#pragma once
// TShape: base of the filled and stroked 2D shapes (rectangles, rounded rectangles, ellipses).

#include <string>

#include "core/canvas.h"
#include "core/control.h"

namespace brasa {

class TShape : public TControl {
public:
    void setProperty(const std::string& name, const PropertyValue& value, LoadContext& ctx) override;
    // "Fill.Color" and "Stroke.Color". Setting the colour of a gradient fill sets its first point's colour.
    bool getColorProperty(std::string_view path, TAlphaColor& out) const override;
    bool setColorProperty(std::string_view path, TAlphaColor value) override;

    const TFill& fill() const { return fill_; }
    void setFill(const TFill& b);
    const TStroke& stroke() const { return stroke_; }
    void setStroke(const TStroke& s);

    // The rectangle the shape is filled and stroked on: its own, moved in by half the stroke, so that
    // the whole stroke stays inside the control.
    TRect2D outlineRect() const;
    virtual TOutline outline() const;

    // Any enabled effect under the shape first (it lies behind), then the fill, then the stroke.
    void paint(Canvas& canvas) const override;
    float paintOverhang() const override;

private:
    TFill fill_;
    TStroke stroke_;
};

// Parses the fill and stroke keys of a description ("Fill.Kind", "Fill.Gradient.Points", "Stroke.Thickness",
// ...) into `fill` and `stroke`; returns false for any other key.
bool readBrushProperty(const std::string& name, const PropertyValue& value, TFill& fill, TStroke& stroke);

}  // namespace brasa
