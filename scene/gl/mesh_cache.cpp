/*
 * Uploads meshes to GL and shares the uploads. get() looks a mesh up by id and version, then by
 * its bytes among the live uploads, and makes a new GlMesh only when both fail. The id table owns
 * uploads while the content table watches them through weak pointers, so an upload goes with its
 * last id or outside holder. dropUnusedSince() retires old ids and clears the records this leaves
 * dead.
 */
#include "scene/gl/mesh_cache.h"

#include <cstddef>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "scene/mesh.h"

namespace brasa {

// The byte comparison in get() leans on this too: padding could differ between equal meshes.
static_assert(sizeof(MeshVertex) == 8 * sizeof(float), "MeshVertex is uploaded as 8 tightly packed floats");

// The facts are measured before any GL name is made, so a throw there leaves nothing behind in the
// driver.
GlMesh::GlMesh(const Mesh& mesh)
    : indexCount(static_cast<GLsizei>(mesh.indices.size())), facts(measureMeshFacts(mesh)) {
    glGenVertexArrays(1, &vertexArray);
    // The vertex array records the attribute pointers and the index buffer set while it is bound,
    // so binding it brings them all back.
    glBindVertexArray(vertexArray);
    glGenBuffers(1, &vertexBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(MeshVertex)),
                 mesh.vertices.data(), GL_STATIC_DRAW);
    const auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
    glEnableVertexAttribArray(GlMeshCache::kPosition);
    // Takes its data from the buffer bound to GL_ARRAY_BUFFER at this call, so the vertex buffer
    // has to be bound first.
    glVertexAttribPointer(GlMeshCache::kPosition, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(GlMeshCache::kNormal);
    glVertexAttribPointer(GlMeshCache::kNormal, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(GlMeshCache::kTexCoord);
    glVertexAttribPointer(GlMeshCache::kTexCoord, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(MeshVertex, u)));
    glGenBuffers(1, &indexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(std::uint32_t)),
                 mesh.indices.data(), GL_STATIC_DRAW);
    // Unbound before anything else touches the index buffer binding, which belongs to the vertex
    // array.
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

// Runs when the last shared pointer goes, which may be one held outside the cache; the context
// must be current then as well.
GlMesh::~GlMesh() {
    glDeleteVertexArrays(1, &vertexArray);
    glDeleteBuffers(1, &vertexBuffer);
    glDeleteBuffers(1, &indexBuffer);
}

namespace {

// Indices drawn as they are: whole triangles, each naming a vertex the mesh has.
void checkIndices(const Mesh& mesh) {
    const std::string which = " (mesh " + std::to_string(mesh.id) + ")";
    if (mesh.indices.size() % 3 != 0)
        throw std::invalid_argument("GlMeshCache::get(): expected whole triangles, 3 indices each, found " +
                                    std::to_string(mesh.indices.size()) + " indices" + which);
    const std::size_t vertices = mesh.vertices.size();
    for (std::size_t i = 0; i < mesh.indices.size(); ++i)
        if (mesh.indices[i] >= vertices)
            throw std::invalid_argument("GlMeshCache::get(): expected indices below " + std::to_string(vertices) +
                                        ", the mesh's vertices, found " + std::to_string(mesh.indices[i]) +
                                        " at index " + std::to_string(i) + which);
}

}  // namespace

std::shared_ptr<const GlMesh> GlMeshCache::get(const Mesh& mesh, std::uint64_t scene) {
    if (mesh.id == 0)
        throw std::invalid_argument("GlMeshCache::get(): expected a mesh with an id, found id 0 (" +
                                    std::to_string(mesh.vertices.size()) + " vertices)");
    const auto held = byId_.find(mesh.id);
    // An entry can hold a null upload if making one threw after the reset below; it then counts as
    // a miss and is tried again.
    if (held != byId_.end() && held->second.upload && held->second.version == mesh.version) {
        held->second.lastUsed = scene;
        return held->second.upload;
    }
    // Checked before the upload it would replace is let go: a refused version leaves the cache as it was.
    checkIndices(mesh);
    Entry& entry = byId_[mesh.id];
    entry.lastUsed = scene;
    // A new version: the old one's upload goes once no other id shares it.
    entry.upload.reset();
    entry.version = mesh.version;

    // Vertex bytes, then index bytes: 4 vertices and 6 indices take 4 * 32 + 6 * 4 = 152.
    std::vector<std::uint8_t> content(mesh.vertices.size() * sizeof(MeshVertex) +
                                      mesh.indices.size() * sizeof(std::uint32_t));
    // An empty vector's data() may be null, which memcpy does not allow even for zero bytes.
    if (!mesh.vertices.empty()) std::memcpy(content.data(), mesh.vertices.data(), mesh.vertices.size() * sizeof(MeshVertex));
    if (!mesh.indices.empty())
        std::memcpy(content.data() + mesh.vertices.size() * sizeof(MeshVertex), mesh.indices.data(),
                    mesh.indices.size() * sizeof(std::uint32_t));
    const std::size_t hash =
        std::hash<std::string_view>{}(std::string_view(reinterpret_cast<const char*>(content.data()), content.size()));

    auto [first, last] = byContent_.equal_range(hash);
    for (auto it = first; it != last; ++it) {
        // Different contents can share a hash, so only equal bytes count as a match.
        if (it->second.content != content) continue;
        // Fails for a record whose upload has already gone; the search moves on, and the dead
        // record stays until dropUnusedSince().
        if (auto shared = it->second.upload.lock()) {
            entry.upload = std::move(shared);
            return entry.upload;
        }
    }
    entry.upload = std::make_shared<GlMesh>(mesh);
    byContent_.emplace(hash, Shared{std::move(content), entry.upload});
    return entry.upload;
}

bool GlMeshCache::holdsOtherVersion(const Mesh& mesh) const {
    const auto it = byId_.find(mesh.id);
    // Leaves lastUsed alone, so asking does not keep an upload from being dropped.
    return it != byId_.end() && it->second.upload && it->second.version != mesh.version;
}

void GlMeshCache::dropUnusedSince(std::uint64_t scene) {
    // Ids go first, because losing the last owner is what expires the records cleared next. With
    // scene 10, an id last used by 9 goes and one used by 10 stays.
    std::erase_if(byId_, [scene](const auto& kv) { return kv.second.lastUsed < scene; });
    std::erase_if(byContent_, [](const auto& kv) { return kv.second.upload.expired(); });
}

std::size_t GlMeshCache::uploads() const {
    std::size_t n = 0;
    // Counts live uploads, not ids: three ids of equal content add 1.
    for (const auto& [hash, shared] : byContent_) n += !shared.upload.expired();
    return n;
}

}  // namespace brasa
