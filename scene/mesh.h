#pragma once
// Triangle meshes as plain CPU data, built once in a unit box; the renderer uploads each on first use.

#include <cstdint>
#include <vector>

#include "scene/math3d.h"

namespace brasa {

struct MeshVertex {
    TPoint3D position;
    TPoint3D normal;
    float u = 0, v = 0;  // (0, 0) is the image's top-left corner
};

struct Mesh {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices;  // triangles, three indices each; front faces appear clockwise
    // Changes whenever the mesh is rebuilt, so a renderer knows when its upload is stale.
    std::uint64_t id = 0;

    static std::uint64_t nextId();
};

}  // namespace brasa
