#pragma once
// GlMeshCache: the GPU copies of the scene's meshes by id, uploaded on first use, replaced by a new version and
// dropped when unused.

#include <epoxy/gl.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "scene/gl/frame_plan.h"

namespace brasa {

struct Mesh;

// One uploaded mesh: vertices (position, normal, texture coordinate) and 32-bit triangle indices.
struct GlMesh {
    GLuint vertexArray = 0, vertexBuffer = 0, indexBuffer = 0;
    GLsizei indexCount = 0;
    // Measured from the mesh data once, for the frame plan.
    MeshFacts facts;
    // Set by the renderer once it has set up its per-instance attributes on this vertex array.
    mutable bool instanceAttributesReady = false;

    explicit GlMesh(const Mesh& mesh);
    ~GlMesh();
    GlMesh(const GlMesh&) = delete;
    GlMesh& operator=(const GlMesh&) = delete;
};

class GlMeshCache {
public:
    // Vertex attribute locations of the mesh data.
    static constexpr GLuint kPosition = 0, kNormal = 1, kTexCoord = 2;

    // The upload of `mesh`, made on first use of its id and version; another version of the id is let go by the
    // cache, and lives on while a holder of it (a scene being drawn) keeps it. Meshes of equal content share one
    // upload, so objects built alike (every flame is a default plane) can be drawn together in one call. Throws
    // std::invalid_argument for a mesh without an id (0), which could not be told from others, and for indices
    // that are not whole triangles or name a vertex the mesh does not have, which the driver would read past.
    // `scene` is the renderer's number of the scene being drawn (its count of scenes drawn), which the upload
    // keeps as its last use.
    std::shared_ptr<const GlMesh> get(const Mesh& mesh, std::uint64_t scene);
    // Whether another version of `mesh` is uploaded under its id, which this one would replace.
    bool holdsOtherVersion(const Mesh& mesh) const;
    // Drops uploads whose ids were last used by a scene numbered before `scene`; call with a GL context current.
    void dropUnusedSince(std::uint64_t scene);
    std::size_t uploads() const;
    std::size_t ids() const { return byId_.size(); }

private:
    struct Entry {
        std::shared_ptr<GlMesh> upload;
        std::uint64_t version = 0;
        std::uint64_t lastUsed = 0;  // number of the last scene drawn with it
    };
    struct Shared {
        std::vector<std::uint8_t> content;  // vertex bytes then index bytes
        std::weak_ptr<GlMesh> upload;
    };
    std::unordered_map<std::uint64_t, Entry> byId_;
    std::unordered_multimap<std::size_t, Shared> byContent_;
};

}  // namespace brasa
