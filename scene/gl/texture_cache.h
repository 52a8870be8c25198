#pragma once
// GlTextureCache: the GPU copies of the materials' images by id, uploaded on first use, replaced by a new version
// and dropped when unused.

#include <epoxy/gl.h>

#include <cstdint>
#include <unordered_map>

namespace brasa {

struct Image;

// A new texture holding `image` as the scene samples its images: 8-bit RGBA with no colour conversion, rows
// top first so that texture coordinate v = 0 is the image's top row, bilinear filtering both ways, one level
// only, clamped to the edge. Left bound to GL_TEXTURE_2D.
GLuint uploadImageTexture(const Image& image);

class GlTextureCache {
public:
    GlTextureCache() = default;
    ~GlTextureCache();
    GlTextureCache(const GlTextureCache&) = delete;
    GlTextureCache& operator=(const GlTextureCache&) = delete;

    // The texture of image `id`, uploaded from `image` unless this version of it is (uploadImageTexture()); an
    // upload of another version of `id` is deleted. `scene` is the renderer's number of the scene being drawn
    // (its count of scenes drawn), which the texture keeps as its last use.
    GLuint get(std::uint64_t id, std::uint64_t version, const Image& image, std::uint64_t scene);
    // The texture of image `id`, which must be uploaded already, marked as used by scene number `scene`.
    GLuint get(std::uint64_t id, std::uint64_t scene);
    // Whether this version of image `id` is uploaded: drawn again, it needs no pixels.
    bool holds(std::uint64_t id, std::uint64_t version) const {
        const auto it = textures_.find(id);
        return it != textures_.end() && it->second.version == version;
    }
    // Whether another version of image `id` is uploaded, which this one would replace.
    bool holdsOtherVersion(std::uint64_t id, std::uint64_t version) const {
        const auto it = textures_.find(id);
        return it != textures_.end() && it->second.version != version;
    }
    // Deletes textures last used by a scene numbered before `scene`; call with a GL context current.
    void dropUnusedSince(std::uint64_t scene);
    std::size_t size() const { return textures_.size(); }

private:
    struct Entry {
        GLuint texture = 0;
        std::uint64_t version = 0;
        std::uint64_t lastUsed = 0;  // number of the last scene drawn with it
    };
    std::unordered_map<std::uint64_t, Entry> textures_;
};

}  // namespace brasa
