/*
 * Reads which corners of a rectangle are rounded and gives an outline whose radius follows the
 * control's size.
 */
#include "controls/round_rect.h"

#include <algorithm>

namespace brasa {

void TRoundRect::setProperty(const std::string& name, const PropertyValue& value, LoadContext& ctx) {
    if (name != "Corners") return TShape::setProperty(name, value, ctx);
    if (value.kind != PropertyValue::Kind::List)
        throw DescriptionError("expected a list of corners, found " + value.describe());
    // The list replaces the earlier set, so corners it does not name are dropped. An unknown name
    // throws before anything is stored.
    unsigned c = 0;
    for (const PropertyValue& item : value.items) {
        const std::string& n = item.asIdent();
        if (n == "TopLeft") c |= kCornerTopLeft;
        else if (n == "TopRight") c |= kCornerTopRight;
        else if (n == "BottomLeft") c |= kCornerBottomLeft;
        else if (n == "BottomRight") c |= kCornerBottomRight;
        else throw DescriptionError("expected TopLeft, TopRight, BottomLeft or BottomRight, found " + n);
    }
    setCorners(c);
}

void TRoundRect::setCorners(unsigned c) {
    corners_ = c & kAllCorners;
    repaint();
}

TOutline TRoundRect::outline() const {
    const TRect2D r = outlineRect();
    // An outline of 100 by 4 gets radius 2. The lower bound of 0 covers a stroke thicker than the
    // control.
    return {TOutline::Kind::RoundRect, r, std::max(0.0f, std::min(r.width(), r.height()) / 2), corners_};
}

}  // namespace brasa
