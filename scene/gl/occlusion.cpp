#include "scene/gl/occlusion.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "scene/gl/mesh_bounds.h"
#include "scene/mesh.h"
#include "scene/render_list.h"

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

// Flat meshes with more triangles a side than this are not checked for covering their outline.
constexpr std::size_t kMaxTrianglesASide = 64;

struct D3 {
    double x = 0, y = 0, z = 0;
    D3 operator+(const D3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    D3 operator-(const D3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    D3 operator*(double s) const { return {x * s, y * s, z * s}; }
    double dot(const D3& o) const { return x * o.x + y * o.y + z * o.z; }
    D3 cross(const D3& o) const { return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x}; }
    double length() const { return std::sqrt(dot(*this)); }
};
D3 d3(const TPoint3D& p) { return {p.X, p.Y, p.Z}; }

struct D2 {
    double x, y;
};
double cross2(const D2& o, const D2& a, const D2& b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// Whether two triangles share more than their edges (separating axes, with a tolerance for shared edges).
bool overlap(const D2 (&a)[3], const D2 (&b)[3], double tolerance) {
    for (const auto* t : {&a, &b}) {
        for (int i = 0; i < 3; ++i) {
            const D2 p = (*t)[i], q = (*t)[(i + 1) % 3];
            const D2 axis{q.y - p.y, p.x - q.x};
            double aMin = INFINITY, aMax = -INFINITY, bMin = INFINITY, bMax = -INFINITY;
            for (const D2& v : a) {
                const double s = v.x * axis.x + v.y * axis.y;
                aMin = std::min(aMin, s), aMax = std::max(aMax, s);
            }
            for (const D2& v : b) {
                const double s = v.x * axis.x + v.y * axis.y;
                bMin = std::min(bMin, s), bMax = std::max(bMax, s);
            }
            const double slack = tolerance * std::sqrt(axis.x * axis.x + axis.y * axis.y);
            if (aMax <= bMin + slack || bMax <= aMin + slack) return false;
        }
    }
    return true;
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

FlatOutline measureFlatOutline(const Mesh& mesh) {
    FlatOutline out;
    const auto& vs = mesh.vertices;
    if (vs.size() < 3 || mesh.indices.size() < 3) return out;
    for (std::uint32_t i : mesh.indices)
        if (i >= vs.size()) return out;

    // The plane, from the largest triangle.
    D3 normal;
    double best = 0;
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const D3 a = d3(vs[mesh.indices[i]].position), b = d3(vs[mesh.indices[i + 1]].position),
                 c = d3(vs[mesh.indices[i + 2]].position);
        const D3 n = (b - a).cross(c - a);
        if (n.length() > best) best = n.length(), normal = n * (1 / n.length());
    }
    if (best == 0) return out;
    double size = 0;
    const D3 origin = d3(vs.front().position);
    for (const MeshVertex& v : vs) size = std::max(size, (d3(v.position) - origin).length());
    const double tolerance = 1e-6 * size;
    for (const MeshVertex& v : vs)
        if (std::abs((d3(v.position) - origin).dot(normal)) > tolerance) return out;

    // Coordinates in the plane.
    const D3 u = std::abs(normal.x) < 0.9 ? D3{1, 0, 0}.cross(normal) : D3{0, 1, 0}.cross(normal);
    const D3 e1 = u * (1 / u.length()), e2 = normal.cross(e1);
    std::vector<D2> flat(vs.size());
    for (std::size_t i = 0; i < vs.size(); ++i) {
        const D3 d = d3(vs[i].position) - origin;
        flat[i] = {d.dot(e1), d.dot(e2)};
    }

    // Convex hull of the vertices (monotone chain), anticlockwise in the plane's coordinates.
    std::vector<std::size_t> order(vs.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return flat[a].x < flat[b].x || (flat[a].x == flat[b].x && flat[a].y < flat[b].y);
    });
    std::vector<std::size_t> hull(2 * order.size());
    std::size_t k = 0;
    for (std::size_t i = 0; i < order.size(); ++i) {
        while (k >= 2 && cross2(flat[hull[k - 2]], flat[hull[k - 1]], flat[order[i]]) <= tolerance * size) --k;
        hull[k++] = order[i];
    }
    for (std::size_t i = order.size() - 1, lower = k + 1; i-- > 0;) {
        while (k >= lower && cross2(flat[hull[k - 2]], flat[hull[k - 1]], flat[order[i]]) <= tolerance * size) --k;
        hull[k++] = order[i];
    }
    hull.resize(k > 0 ? k - 1 : 0);
    if (hull.size() < 3 || hull.size() > 32) return out;
    double hullArea = 0;
    for (std::size_t i = 0; i < hull.size(); ++i) {
        const D2 p = flat[hull[i]], q = flat[hull[(i + 1) % hull.size()]];
        hullArea += (p.x * q.y - q.x * p.y) / 2;
    }

    // Each side's triangles must tile the outline: areas that add up to it, with no two overlapping.
    std::vector<std::array<D2, 3>> sides[2];
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const D2 a = flat[mesh.indices[i]], b = flat[mesh.indices[i + 1]], c = flat[mesh.indices[i + 2]];
        const double area = cross2(a, b, c) / 2;
        if (std::abs(area) <= tolerance * size) continue;  // covers nothing
        sides[area > 0 ? 0 : 1].push_back({a, b, c});
    }
    for (const auto& side : sides) {
        if (side.empty() || side.size() > kMaxTrianglesASide) return out;
        double sum = 0;
        for (const auto& t : side) sum += std::abs(cross2(t[0], t[1], t[2])) / 2;
        if (std::abs(sum - hullArea) > 1e-6 * hullArea) return out;
        for (std::size_t i = 0; i < side.size(); ++i)
            for (std::size_t j = i + 1; j < side.size(); ++j) {
                const D2 a[3] = {side[i][0], side[i][1], side[i][2]}, b[3] = {side[j][0], side[j][1], side[j][2]};
                if (overlap(a, b, tolerance)) return out;
            }
    }
    out.covers = true;
    for (std::size_t i : hull) out.corners.push_back(vs[i].position);
    return out;
}

bool placeOccluder(const FlatOutline& outline, const TMatrix3D& model, Occluder& out) {
    if (!outline.covers) return false;
    out.corners.clear();
    for (const TPoint3D& c : outline.corners) out.corners.push_back(model.transformPoint(c));
    const std::size_t n = out.corners.size();
    D3 normal;
    double perimeter = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const D3 p = d3(out.corners[i]), q = d3(out.corners[(i + 1) % n]);
        normal = normal + p.cross(q);  // twice the area, along the normal (Newell)
        perimeter += (q - p).length();
    }
    const double twiceArea = normal.length();
    if (!(twiceArea > 0) || !(perimeter > 0)) return false;
    normal = normal * (1 / twiceArea);
    out.normal = {static_cast<float>(normal.x), static_cast<float>(normal.y), static_cast<float>(normal.z)};
    out.offset = -normal.dot(d3(out.corners[0]));
    out.extent = twiceArea / perimeter;
    return out.extent > 0;
}

void keepUnhidden(const Mesh& mesh, const TMatrix3D& model, std::span<const Occluder* const> occluders,
                  const RenderList& list, OcclusionScratch& scratch, std::vector<std::uint32_t>& kept) {
    kept.clear();
    const auto& vs = mesh.vertices;
    const D3 eye = d3(list.eye);
    std::vector<double>& world = scratch.world;
    world.resize(vs.size() * 3);
    auto worldAt = [&world](std::size_t i) { return D3{world[i * 3], world[i * 3 + 1], world[i * 3 + 2]}; };
    double farthest = 0;
    for (std::size_t i = 0; i < vs.size(); ++i) {
        const D3 w = d3(model.transformPoint(vs[i].position));
        world[i * 3] = w.x, world[i * 3 + 1] = w.y, world[i * 3 + 2] = w.z;
        farthest = std::max(farthest, (w - eye).length());
    }
    const TMatrix3D viewProjection = list.view * list.projection;
    const double yScale = std::abs(double(list.projection.m[1][1]));

    // Per vertex, per occluder: hidden behind it.
    std::vector<std::uint8_t>& hiddenBy = scratch.hiddenBy;
    hiddenBy.assign(vs.size() * occluders.size(), 0);
    for (std::size_t o = 0; o < occluders.size(); ++o) {
        const Occluder& oc = *occluders[o];
        const D3 n = d3(oc.normal);
        const double eyeSide = n.dot(eye) + oc.offset;
        if (std::abs(eyeSide) <= 1e-6 * oc.extent || list.height <= 0 || !(yScale > 0)) continue;
        const double side = eyeSide > 0 ? 1 : -1;
        // Behind the plane by more than the depth buffer can blur, and inside the outline by a few pixels
        // at the farthest distance, so that rounding in the rasteriser cannot uncover a sample.
        const double pixel = 2 * farthest / (yScale * list.height);
        const double behind = std::max({depthSeparation(list, oc.corners[0], farthest), 1e-4 * oc.extent, pixel});
        const double inside = std::max(0.01 * oc.extent, 4 * pixel);
        if (!std::isfinite(behind)) continue;
        const std::size_t m = oc.corners.size();
        for (std::size_t i = 0; i < vs.size(); ++i) {
            const D3 w = worldAt(i);
            const double s = n.dot(w) + oc.offset;
            if (s * side > -behind) continue;
            // Where the line of sight to the vertex crosses the plane.
            const D3 p = eye + (w - eye) * (eyeSide / (eyeSide - s));
            bool in = true;
            for (std::size_t c = 0; c < m && in; ++c) {
                const D3 a = d3(oc.corners[c]), b = d3(oc.corners[(c + 1) % m]);
                const D3 edge = b - a;
                // The corners run anticlockwise about the normal: inwards is normal x edge.
                const D3 inward = n.cross(edge);
                in = inward.dot(p - a) >= inside * inward.length();
            }
            if (!in) continue;
            // The occluder is drawn there: neither in front of the near plane nor past the far one.
            const TPoint3D pf{static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)};
            const auto& v = viewProjection.m;
            const double cz = pf.X * v[0][2] + pf.Y * v[1][2] + pf.Z * v[2][2] + v[3][2];
            const double cw = pf.X * v[0][3] + pf.Y * v[1][3] + pf.Z * v[2][3] + v[3][3];
            if (!(cw > 0) || cz / cw < 1e-3 || cz / cw > 1 - 1e-3) continue;
            hiddenBy[i * occluders.size() + o] = 1;
        }
    }
    for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const std::uint32_t a = mesh.indices[t], b = mesh.indices[t + 1], c = mesh.indices[t + 2];
        bool hidden = false;
        if (a < vs.size() && b < vs.size() && c < vs.size())
            for (std::size_t o = 0; o < occluders.size() && !hidden; ++o)
                hidden = hiddenBy[a * occluders.size() + o] && hiddenBy[b * occluders.size() + o] &&
                         hiddenBy[c * occluders.size() + o];
        if (!hidden) kept.insert(kept.end(), {a, b, c});
    }
}

void keepUnhidden(const Mesh& mesh, const TMatrix3D& model, const std::vector<Occluder>& occluders,
                  const RenderList& list, std::vector<std::uint32_t>& kept) {
    std::vector<const Occluder*> pointers;
    for (const Occluder& o : occluders) pointers.push_back(&o);
    OcclusionScratch scratch;
    keepUnhidden(mesh, model, pointers, list, scratch, kept);
}

}  // namespace brasa
