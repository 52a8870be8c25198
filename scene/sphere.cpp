/*
 * Builds a sphere of radius 0.5 from rings of latitude between two poles and leaves the stretching
 * to TShape3D. The constructor and the count setters trigger rebuildMesh(), which calls
 * buildMesh(). There the vertices are appended in a fixed order, and the three index helpers rely
 * on exactly that order to find them again.
 */
#include "scene/sphere.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace brasa {

TSphere::TSphere() { rebuildMesh(); }

void TSphere::setProperty(const std::string& name, const PropertyValue& value, LoadContext& ctx) {
    if (name == "SubdivisionsAxes") setSubdivisionsAxes(value.asInt());
    else if (name == "SubdivisionsHeight") setSubdivisionsHeight(value.asInt());
    else TShape3D::setProperty(name, value, ctx);
}

void TSphere::setSubdivisionsAxes(int n) {
    n = std::clamp(n, 3, 50);
    if (n == subdivisionsAxes_) return;
    subdivisionsAxes_ = n;
    rebuildMesh();
}

void TSphere::setSubdivisionsHeight(int n) {
    // At least two bands are needed so that one ring lies between the poles; buildMesh() indexes
    // ring 1 without checking.
    n = std::clamp(n, 2, 50);
    if (n == subdivisionsHeight_) return;
    subdivisionsHeight_ = n;
    rebuildMesh();
}

void TSphere::buildMesh(Mesh& mesh) const {
    const int a = subdivisionsAxes_, h = subdivisionsHeight_;
    const float fa = static_cast<float>(a), fh = static_cast<float>(h);

    // Angles advance by repeated 32-bit addition of the step, so ring and segment positions carry the same
    // rounding wherever they are built.
    std::vector<float> latitude(h + 1), longitude(a + 1);
    const float latStep = 180.0f / fh, lonStep = 360.0f / fa;
    latitude[0] = -90.0f;
    for (int i = 1; i <= h; ++i) latitude[i] = latitude[i - 1] + latStep;
    longitude[0] = 0.0f;
    for (int k = 1; k <= a; ++k) longitude[k] = longitude[k - 1] + lonStep;

    // Layout: a top pole vertex per segment, rings 1 .. h-1 of a+1 vertices (the last one closes the seam
    // with u = 1), then a bottom pole vertex per segment.
    auto topPole = [](int k) { return static_cast<std::uint32_t>(k); };
    // With a = 3 and h = 2 the top poles are 0 to 2, ring 1 is 3 to 6 and the bottom poles start
    // at 3 + 1 * 4 = 7.
    auto ring = [a](int i, int k) { return static_cast<std::uint32_t>(a + (i - 1) * (a + 1) + k); };
    auto bottomPole = [a, h](int k) { return static_cast<std::uint32_t>(a + (h - 1) * (a + 1) + k); };

    // A single shared pole vertex could hold only one u, so each segment has its own at the
    // segment's middle: 0.125 for the first of four.
    for (int k = 0; k < a; ++k)
        mesh.vertices.push_back({{0, -0.5f, 0}, {0, -1, 0}, (static_cast<float>(k) + 0.5f) / fa, 0});
    for (int i = 1; i < h; ++i) {
        const double phi = latitude[i] * kDegToRad;
        const std::size_t first = mesh.vertices.size();
        for (int k = 0; k < a; ++k) {
            const double lambda = longitude[k] * kDegToRad;
            const TPoint3D n{static_cast<float>(std::cos(phi) * std::cos(lambda)), static_cast<float>(std::sin(phi)),
                             static_cast<float>(std::cos(phi) * std::sin(lambda))};
            mesh.vertices.push_back({n * 0.5f, n, static_cast<float>(k) / fa, static_cast<float>(i) / fh});
        }
        // Copied rather than computed at 360 degrees, so the rounding of the summed longitudes
        // cannot open a gap at the seam.
        MeshVertex seam = mesh.vertices[first];
        seam.u = 1;
        mesh.vertices.push_back(seam);
    }
    for (int k = 0; k < a; ++k)
        mesh.vertices.push_back({{0, 0.5f, 0}, {0, 1, 0}, (static_cast<float>(k) + 0.5f) / fa, 1});

    for (int k = 0; k < a; ++k) {
        mesh.indices.insert(mesh.indices.end(), {topPole(k), ring(1, k + 1), ring(1, k)});
        // Runs zero times when h is 2: the two pole triangles then meet directly at ring 1.
        for (int i = 1; i <= h - 2; ++i)
            mesh.indices.insert(mesh.indices.end(), {ring(i, k), ring(i + 1, k + 1), ring(i + 1, k), ring(i, k),
                                                     ring(i, k + 1), ring(i + 1, k + 1)});
        mesh.indices.insert(mesh.indices.end(), {ring(h - 1, k), ring(h - 1, k + 1), bottomPole(k)});
    }
}

}  // namespace brasa
