#pragma once
// MeshBounds: where a mesh's triangles lie around the centre of its bounding box: within `radius` of it,
// and no nearer than `hollow` (0 when a triangle passes through the centre). A globe seen from inside is
// hollow; whatever lies wholly in its hollow can never be at the same depth as the globe.

#include <utility>

#include "scene/math3d.h"

namespace brasa {

struct Mesh;

struct MeshBounds {
    TPoint3D centre;
    float radius = 0;
    float hollow = 0;
};

// Measures every vertex and every triangle once; a mesh without triangles has no hollow.
MeshBounds measureMesh(const Mesh& mesh);

// Bounds of the factors by which the linear part of `model` stretches lengths: no direction is stretched
// less than the first or more than the second.
std::pair<float, float> stretchBounds(const TMatrix3D& model);

}  // namespace brasa
