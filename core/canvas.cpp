/*
 * Works out a fill's colour at one point: a gradient projects the point onto its line, then blends
 * the two stops around it.
 */
#include "core/canvas.h"

#include <algorithm>
#include <cmath>

namespace brasa {

namespace {
// With t in 0 .. 1 each rounded channel stays within its byte, so none spills into the next: 0 to
// 255 at 0.5 gives 128.
TAlphaColor mix(TAlphaColor a, TAlphaColor b, double t) {
    TAlphaColor out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const double ca = (a >> shift) & 0xFF, cb = (b >> shift) & 0xFF;
        out |= static_cast<TAlphaColor>(std::lround(ca + (cb - ca) * t)) << shift;
    }
    return out;
}
}  // namespace

TAlphaColor brushColorAt(const TFill& brush, TPoint2D f) {
    if (brush.Kind == TFillKind::None) return 0;
    if (brush.Kind == TFillKind::Solid || brush.Points.empty()) return brush.Color;
    const double dx = double(brush.StopPosition.X) - brush.StartPosition.X;
    const double dy = double(brush.StopPosition.Y) - brush.StartPosition.Y;
    const double len2 = dx * dx + dy * dy;
    // Coinciding start and stop positions would divide by zero, so t is 0 there.
    double t = len2 > 0 ? ((f.X - brush.StartPosition.X) * dx + (f.Y - brush.StartPosition.Y) * dy) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);

    std::vector<TGradientStop> points = brush.Points;
    // Stops sharing an offset keep their given order, which makes a hard edge: the first colours
    // up to it, the last from just beyond.
    std::stable_sort(points.begin(), points.end(),
                     [](const TGradientStop& a, const TGradientStop& b) { return a.Offset < b.Offset; });
    if (t <= points.front().Offset) return points.front().Color;
    for (size_t i = 1; i < points.size(); ++i) {
        if (t <= points[i].Offset) {
            const double span = double(points[i].Offset) - points[i - 1].Offset;
            return span > 0 ? mix(points[i - 1].Color, points[i].Color, (t - points[i - 1].Offset) / span)
                            : points[i].Color;
        }
    }
    return points.back().Color;
}

}  // namespace brasa
