#pragma once
// What 2D controls draw through; the platform implements it with a real 2D library.
// Coordinates are logical pixels; the implementation applies the device scale, so a control never sees it.

#include <vector>

#include "core/property_value.h"

namespace brasa {

struct TPoint2D {
    float X = 0, Y = 0;
    friend bool operator==(const TPoint2D&, const TPoint2D&) = default;
};

struct TRect2D {
    float Left = 0, Top = 0, Right = 0, Bottom = 0;
    float width() const { return Right - Left; }
    float height() const { return Bottom - Top; }
    bool contains(float x, float y) const { return x >= Left && x < Right && y >= Top && y < Bottom; }
    // The rectangle grown by `d` on every side (shrunk when negative).
    TRect2D inflated(float d) const { return {Left - d, Top - d, Right + d, Bottom + d}; }
    friend bool operator==(const TRect2D&, const TRect2D&) = default;
};

// `v`, a place in device pixels, as a whole number within lo .. hi (lo <= hi); not-a-number counts as lo.
// Layout is done in floats, which hold any place however far off (Position.X = 1e30, Width = 3e9), while an int
// does not: converting a float out of its range is undefined, so every pixel index made from layout goes
// through here, and a control beyond the window's edge lands on it.
inline int clampedPixel(double v, int lo, int hi) {
    if (!(v > lo)) return lo;
    if (!(v < hi)) return hi;
    return static_cast<int>(v);
}

enum class TFillKind { None, Solid, Gradient };

struct TGradientStop {
    TAlphaColor Color = 0;
    float Offset = 0;
    friend bool operator==(const TGradientStop&, const TGradientStop&) = default;
};

// The gradient a fill starts with, black at 0 to white at 1. Filled in element by element rather than from a brace
// list: GCC 12 at -O1 takes a brace list's backing array in a member initialiser for uninitialised wherever a
// TFill is made inline (a false -Wmaybe-uninitialized).
inline std::vector<TGradientStop> blackToWhiteGradient() {
    std::vector<TGradientStop> points(2);
    points[0] = {0xFF000000, 0};
    points[1] = {0xFFFFFFFF, 1};
    return points;
}

// A fill. Gradients are linear: a point takes the colour found at its projection on the line from
// StartPosition to StopPosition (fractions of the filled rectangle), 0 at the start and 1 at the stop,
// clamped to 0 .. 1, interpolated per channel between the neighbouring points (sorted by offset).
struct TFill {
    TFillKind Kind = TFillKind::Solid;
    TAlphaColor Color = 0xFFE0E0E0;
    std::vector<TGradientStop> Points = blackToWhiteGradient();
    TPoint2D StartPosition{0, 0};
    TPoint2D StopPosition{0, 1};
};

struct TStroke {
    TFillKind Kind = TFillKind::Solid;
    TAlphaColor Color = 0xFF000000;
    float Thickness = 1;
};

// Corners of a rounded rectangle that are rounded; the others stay square.
enum TCorner : unsigned { kCornerTopLeft = 1, kCornerTopRight = 2, kCornerBottomLeft = 4, kCornerBottomRight = 8 };
constexpr unsigned kAllCorners = 15;

// The geometry a shape fills and strokes: its outline rectangle and how the outline runs inside it.
struct TOutline {
    enum class Kind { Rectangle, RoundRect, Ellipse };
    Kind kind = Kind::Rectangle;
    TRect2D rect;
    float radius = 0;               // RoundRect
    unsigned corners = kAllCorners;  // RoundRect
};

// The colour of `brush` at a point given as a fraction of the filled rectangle (0, 0 top-left).
TAlphaColor brushColorAt(const TFill& brush, TPoint2D fraction);

class Canvas {
public:
    virtual ~Canvas() = default;

    virtual void save() = 0;
    virtual void restore() = 0;
    // Moves the origin; controls draw in their own coordinates.
    virtual void translate(float dx, float dy) = 0;

    virtual void fill(const TOutline& outline, const TFill& brush) = 0;
    // The stroke is centred on the outline.
    virtual void stroke(const TOutline& outline, const TStroke& stroke) = 0;
    // A soft halo of `color` at `opacity` around the outline, fading out within `reach` pixels of it.
    virtual void glow(const TOutline& outline, TAlphaColor color, float opacity, float reach) = 0;
};

}  // namespace brasa
