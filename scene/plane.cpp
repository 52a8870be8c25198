/*
 * Builds a flat grid over the unit square as two coincident layers, one facing each way, and has
 * setDepth() hold the depth at kPlaneDepth. The constructor and the subdivision setters call
 * rebuildMesh(), which in turn calls buildMesh() with the counts as they stand, so a setter stores
 * its count before the rebuild.
 */
#include "scene/plane.h"

#include <algorithm>

namespace brasa {

TPlane::TPlane() {
    TControl3D::setDepth(kPlaneDepth);
    rebuildMesh();
}

void TPlane::setProperty(const std::string& name, const PropertyValue& value, LoadContext& ctx) {
    if (name == "SubdivisionsWidth") setSubdivisionsWidth(value.asInt());
    else if (name == "SubdivisionsHeight") setSubdivisionsHeight(value.asInt());
    else TShape3D::setProperty(name, value, ctx);
}

void TPlane::setDepth(float) { TControl3D::setDepth(kPlaneDepth); }

void TPlane::setSubdivisionsWidth(int n) {
    // Clamped before the comparison, so assigning 0 to a plane that already has 1 rebuilds
    // nothing; buildMesh() divides by this count.
    n = std::max(n, 1);
    if (n == subdivisionsWidth_) return;
    subdivisionsWidth_ = n;
    rebuildMesh();
}

void TPlane::setSubdivisionsHeight(int n) {
    n = std::max(n, 1);
    if (n == subdivisionsHeight_) return;
    subdivisionsHeight_ = n;
    rebuildMesh();
}

void TPlane::buildMesh(Mesh& mesh) const {
    const int w = subdivisionsWidth_, h = subdivisionsHeight_;
    const auto layerSize = static_cast<std::uint32_t>((w + 1) * (h + 1));
    // Front layer (normal -Z) first, then the back layer (normal +Z) with the same grid and texture coordinates,
    // so the picture shows mirrored from behind, lit from that side.
    for (const float nz : {-1.0f, 1.0f}) {
        for (int i = 0; i <= h; ++i) {
            const float v = static_cast<float>(i) / static_cast<float>(h);
            for (int j = 0; j <= w; ++j) {
                const float u = static_cast<float>(j) / static_cast<float>(w);
                mesh.vertices.push_back({{u - 0.5f, v - 0.5f, 0}, {0, 0, nz}, u, v});
            }
        }
    }
    auto at = [w](int i, int j) { return static_cast<std::uint32_t>(i * (w + 1) + j); };
    for (int i = 0; i < h; ++i)
        for (int j = 0; j < w; ++j)
            mesh.indices.insert(mesh.indices.end(),
                                {at(i, j), at(i, j + 1), at(i + 1, j), at(i + 1, j), at(i, j + 1), at(i + 1, j + 1)});
    // The back layer swaps two corners of each triangle, so it appears clockwise from behind. With
    // one cell layerSize is 4: the front uses 0, 1, 2, 2, 1, 3 and the back 4, 6, 5, 6, 7, 5.
    for (int i = 0; i < h; ++i)
        for (int j = 0; j < w; ++j)
            mesh.indices.insert(mesh.indices.end(),
                                {layerSize + at(i, j), layerSize + at(i + 1, j), layerSize + at(i, j + 1),
                                 layerSize + at(i + 1, j), layerSize + at(i + 1, j + 1), layerSize + at(i, j + 1)});
}

}  // namespace brasa
