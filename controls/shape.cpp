/*
 * Reads the fill and stroke of a shape from a description and paints the shape on a canvas.
 * Painting rests on the virtual outline(): a subclass changes the form by overriding it, while
 * effects, fill and stroke are drawn here in the same way. Colours can also be read and set by
 * path, without a description. Setters ask for a repaint.
 */
#include "controls/shape.h"

#include <algorithm>

#include "controls/effect.h"

namespace brasa {

namespace {

TFillKind parseBrushKind(const PropertyValue& v) {
    const std::string& k = v.asIdent();
    if (k == "None") return TFillKind::None;
    if (k == "Solid") return TFillKind::Solid;
    if (k == "Gradient") return TFillKind::Gradient;
    throw DescriptionError("expected None, Solid or Gradient, found " + k);
}

TPoint2D parsePoint(const PropertyValue& v) {
    if (v.kind != PropertyValue::Kind::List || v.items.size() != 2)
        throw DescriptionError("expected a point (x, y), found " + v.describe());
    return {v.items[0].asFloat(), v.items[1].asFloat()};
}

// The result is filled only with checked points, so a caller that assigns it keeps its old points
// when this throws.
std::vector<TGradientStop> parseGradientPoints(const PropertyValue& v) {
    if (v.kind != PropertyValue::Kind::List || v.items.size() < 2)
        throw DescriptionError("expected at least two gradient points [(colour, offset), ...], found " + v.describe());
    std::vector<TGradientStop> points;
    for (const PropertyValue& item : v.items) {
        if (item.kind != PropertyValue::Kind::List || item.items.size() != 2)
            throw DescriptionError("expected a gradient point (colour, offset), found " + item.describe());
        const float offset = item.items[1].asFloat();
        if (offset < 0 || offset > 1)
            throw DescriptionError("expected a gradient offset from 0 to 1, found " + item.items[1].describe());
        // Equal neighbours are accepted: offsets 0, 0.5, 0.5, 1 pass, while 0, 0.6, 0.4 throw at
        // the third point.
        if (!points.empty() && offset < points.back().Offset)
            throw DescriptionError("expected gradient points in rising offset order, found " + v.describe());
        points.push_back({item.items[0].asColor(), offset});
    }
    return points;
}

}  // namespace

// The result tells whether the key belongs to the fill or stroke, not whether anything changed. On
// false both are untouched and the caller can offer the key elsewhere.
bool readBrushProperty(const std::string& name, const PropertyValue& v, TFill& fill, TStroke& stroke) {
    if (name == "Fill.Kind") fill.Kind = parseBrushKind(v);
    else if (name == "Fill.Color") fill.Color = v.asColor();
    else if (name == "Fill.Gradient.Style") {
        // With a single accepted style there is nothing to store; the key is only checked.
        if (v.asIdent() != "Linear") throw DescriptionError("only Linear gradients are drawn, found " + v.text);
    } else if (name == "Fill.Gradient.Points") fill.Points = parseGradientPoints(v);
    else if (name == "Fill.Gradient.StartPosition") fill.StartPosition = parsePoint(v);
    else if (name == "Fill.Gradient.StopPosition") fill.StopPosition = parsePoint(v);
    else if (name == "Fill.Gradient.StartPosition.X") fill.StartPosition.X = v.asFloat();
    else if (name == "Fill.Gradient.StartPosition.Y") fill.StartPosition.Y = v.asFloat();
    else if (name == "Fill.Gradient.StopPosition.X") fill.StopPosition.X = v.asFloat();
    else if (name == "Fill.Gradient.StopPosition.Y") fill.StopPosition.Y = v.asFloat();
    else if (name == "Stroke.Kind") {
        stroke.Kind = parseBrushKind(v);
        if (stroke.Kind == TFillKind::Gradient) throw DescriptionError("a gradient stroke is not supported");
    } else if (name == "Stroke.Color") stroke.Color = v.asColor();
    else if (name == "Stroke.Thickness") {
        stroke.Thickness = v.asFloat();
        if (stroke.Thickness < 0) throw DescriptionError("expected a thickness of 0 or more, found " + v.describe());
    } else return false;
    return true;
}

// Brush keys are tried first, and what they do not cover goes on to the base class.
void TShape::setProperty(const std::string& name, const PropertyValue& value, LoadContext& ctx) {
    if (readBrushProperty(name, value, fill_, stroke_)) repaint();
    else TControl::setProperty(name, value, ctx);
}

bool TShape::getColorProperty(std::string_view path, TAlphaColor& out) const {
    if (path == "Fill.Color") {
        // For a gradient with points this is the first point's colour, the same one
        // setColorProperty() writes, so a colour that was set is the colour read back. An unknown
        // path leaves `out` untouched.
        out = fill_.Kind == TFillKind::Gradient && !fill_.Points.empty() ? fill_.Points.front().Color : fill_.Color;
        return true;
    }
    if (path == "Stroke.Color") {
        out = stroke_.Color;
        return true;
    }
    return false;
}

bool TShape::setColorProperty(std::string_view path, TAlphaColor value) {
    if (path == "Fill.Color") {
        // The plain colour is set for a gradient too, so it still holds if the fill later becomes
        // Solid.
        fill_.Color = value;
        if (fill_.Kind == TFillKind::Gradient && !fill_.Points.empty()) fill_.Points.front().Color = value;
    } else if (path == "Stroke.Color") {
        stroke_.Color = value;
    } else {
        return false;
    }
    repaint();
    return true;
}

void TShape::setFill(const TFill& b) {
    fill_ = b;
    repaint();
}

void TShape::setStroke(const TStroke& s) {
    stroke_ = s;
    repaint();
}

TRect2D TShape::outlineRect() const {
    // A 12 by 12 control with a stroke of thickness 2 gets a 10 by 10 outline, 1 in from each
    // side. Without a stroke the thickness does not count and the outline is the full rectangle.
    const float half = stroke_.Kind == TFillKind::None ? 0.0f : stroke_.Thickness / 2;
    return localRect().inflated(-half);
}

TOutline TShape::outline() const { return {TOutline::Kind::Rectangle, outlineRect()}; }

void TShape::paint(Canvas& canvas) const {
    // Taken once, so effects, fill and stroke all follow the same outline.
    const TOutline o = outline();
    for (TTreeObject* c : children())
        if (auto* e = dynamic_cast<TEffect*>(c); e && e->enabled()) e->paintBehind(canvas, o);
    if (fill_.Kind != TFillKind::None) canvas.fill(o, fill_);
    // The kind alone does not decide: a stroke of thickness 0 is left out as well.
    if (stroke_.Kind != TFillKind::None && stroke_.Thickness > 0) canvas.stroke(o, stroke_);
}

float TShape::paintOverhang() const {
    // Every effect counts, on or off, so the drawn area does not change as effects come and go.
    float reach = 0;
    // The widest effect decides, not the sum, since each is drawn around the same outline. Glows
    // of softness 0.4 and 0.2 reach 13 and 8, so the result is 13; a shape without effects gives
    // 0.
    for (TTreeObject* c : children())
        if (auto* e = dynamic_cast<TEffect*>(c)) reach = std::max(reach, e->overhang());
    return reach;
}

}  // namespace brasa
