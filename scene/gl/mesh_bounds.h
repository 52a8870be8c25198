#pragma once
// MeshBounds: where a mesh's vertices lie: within `radius` of the centre of its bounding box.

#include <utility>

#include "scene/math3d.h"

namespace brasa {

struct Mesh;

struct MeshBounds {
    TPoint3D centre;
    float radius = 0;
};

// Measures every vertex once.
MeshBounds measureMesh(const Mesh& mesh);

// Bounds of the factors by which the linear part of `model` stretches lengths: no direction is stretched
// less than the first or more than the second.
std::pair<float, float> stretchBounds(const TMatrix3D& model);

}  // namespace brasa
