#pragma once
// Triangle meshes as plain CPU data, built once in a unit box; the renderer uploads each on first use. A built
// mesh never changes: its object builds a new one in its place, and a frame holding the old one keeps it whole.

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
    // Names the mesh for a renderer's uploads (newObjectId()): the same for every build of one object's mesh.
    std::uint64_t id = 0;
    // Counts the builds under `id`: a renderer holding another version uploads this one in its place.
    std::uint64_t version = 0;
};

}  // namespace brasa
