#include "scene/gl/draw_order.h"

#include <algorithm>
#include <cmath>

namespace brasa {

namespace {

// Depths nearer than this many steps of a 24-bit depth buffer count as equal.
constexpr double kDepthSteps = 16.0 / (1 << 24);

double length(const TPoint3D& p) { return std::sqrt(double(p.X) * p.X + double(p.Y) * p.Y + double(p.Z) * p.Z); }

// Depth (as the projection maps it) of a point of view space.
double depthOf(const TMatrix3D& projection, double x, double y, double z) {
    const auto& m = projection.m;
    const double clipZ = x * m[0][2] + y * m[1][2] + z * m[2][2] + m[3][2];
    const double clipW = x * m[0][3] + y * m[1][3] + z * m[2][3] + m[3][3];
    return clipZ / clipW;
}

}  // namespace

// The depths of two surfaces must differ by kDepthSteps: the depth changes more slowly the farther it is.
// Lines of sight at up to 60 degrees from the centre one count (a field of view of up to 120 degrees),
// hence the factor 2.
double depthSeparation(const RenderList& list, const TPoint3D& towards, double distance) {
    const TPoint3D v = list.view.transformPoint(towards);
    const double l = length(v);
    const double dx = l > 0 ? v.X / l : 0, dy = l > 0 ? v.Y / l : 0, dz = l > 0 ? v.Z / l : -1;
    const double step = std::max(distance * 1e-3, 1e-6);
    const double far = depthOf(list.projection, dx * distance, dy * distance, dz * distance);
    const double nearer = depthOf(list.projection, dx * (distance - step), dy * (distance - step), dz * (distance - step));
    const double slope = std::abs(far - nearer) / step;
    if (!(slope > 0) || !std::isfinite(slope)) return INFINITY;
    return 2 * kDepthSteps / slope;
}

namespace {

struct Sphere {
    TPoint3D centre;
    double radius;
};

Sphere worldBall(const OrderedItem& e) {
    return {e.item->model.transformPoint(e.bounds->centre), double(e.bounds->radius) * stretchBounds(e.item->model).second};
}

bool canBeMovedPast(const OrderedItem& e) { return e.solid && e.item->zWrite; }

}  // namespace

std::pair<float, float> stretchBounds(const TMatrix3D& model) {
    // The stretches are the square roots of the eigenvalues of A^T A, A the upper 3 x 3 (Smith's closed
    // form for symmetric 3 x 3 matrices).
    double a[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            double s = 0;
            for (int k = 0; k < 3; ++k) s += double(model.m[i][k]) * model.m[j][k];
            a[i][j] = s;
        }
    const double p1 = a[0][1] * a[0][1] + a[0][2] * a[0][2] + a[1][2] * a[1][2];
    const double q = (a[0][0] + a[1][1] + a[2][2]) / 3;
    double smallest, largest;
    if (p1 == 0) {
        smallest = std::min({a[0][0], a[1][1], a[2][2]});
        largest = std::max({a[0][0], a[1][1], a[2][2]});
    } else {
        const double p2 = (a[0][0] - q) * (a[0][0] - q) + (a[1][1] - q) * (a[1][1] - q) +
                          (a[2][2] - q) * (a[2][2] - q) + 2 * p1;
        const double p = std::sqrt(p2 / 6);
        double b[3][3];
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) b[i][j] = (a[i][j] - (i == j ? q : 0)) / p;
        const double det = b[0][0] * (b[1][1] * b[2][2] - b[1][2] * b[2][1]) -
                           b[0][1] * (b[1][0] * b[2][2] - b[1][2] * b[2][0]) +
                           b[0][2] * (b[1][0] * b[2][1] - b[1][1] * b[2][0]);
        const double phi = std::acos(std::clamp(det / 2, -1.0, 1.0)) / 3;
        largest = q + 2 * p * std::cos(phi);
        smallest = q + 2 * p * std::cos(phi + 2 * M_PI / 3);
    }
    // A little room each way for the rounding above.
    const double lo = std::sqrt(std::max(smallest, 0.0)) * (1 - 1e-5), hi = std::sqrt(std::max(largest, 0.0)) * (1 + 1e-5);
    return {static_cast<float>(lo), static_cast<float>(hi)};
}

void drawingOrder(const std::vector<OrderedItem>& items, const RenderList& list, std::vector<std::size_t>& order) {
    order.clear();
    // Items held back, each with the index of the item it goes after.
    std::vector<std::pair<std::size_t, std::size_t>> held;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const OrderedItem& a = items[i];
        std::size_t after = i;
        if (a.bounds && a.bounds->hollow > 0 && canBeMovedPast(a)) {
            const auto [lo, hi] = stretchBounds(a.item->model);
            const TPoint3D centre = a.item->model.transformPoint(a.bounds->centre);
            const double hollow = double(a.bounds->hollow) * lo;
            const double farthest = length(centre - list.eye) + double(a.bounds->radius) * hi;
            const double margin = std::max(0.01 * hollow, depthSeparation(list, centre, farthest));
            for (std::size_t j = i + 1; j < items.size(); ++j) {
                const OrderedItem& b = items[j];
                if (!canBeMovedPast(b) || !b.bounds) break;
                const Sphere ball = worldBall(b);
                if (length(ball.centre - centre) + ball.radius + margin > hollow) break;
                after = j;
            }
        }
        if (after > i) held.emplace_back(after, i);
        else order.push_back(i);
        // Those held back until this item follow it, in their own order.
        for (const auto& [until, index] : held)
            if (until == i) order.push_back(index);
    }
}

}  // namespace brasa
