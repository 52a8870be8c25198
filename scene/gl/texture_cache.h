#pragma once
// GlTextureCache: the GPU copies of the materials' images, uploaded on first use and dropped when unused.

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

    // The texture of image `id`, uploaded from `image` on first use (uploadImageTexture()).
    GLuint get(std::uint64_t id, const Image& image, std::uint64_t frame);
    // The texture of image `id`, which must be uploaded already, marked as used in `frame`.
    GLuint get(std::uint64_t id, std::uint64_t frame);
    // Whether image `id` is uploaded: drawn again, it needs no pixels.
    bool holds(std::uint64_t id) const { return textures_.count(id) != 0; }
    // Deletes textures last used before `frame`; call with a GL context current.
    void dropUnusedSince(std::uint64_t frame);
    std::size_t size() const { return textures_.size(); }

private:
    struct Entry {
        GLuint texture = 0;
        std::uint64_t lastUsed = 0;
    };
    std::unordered_map<std::uint64_t, Entry> textures_;
};

}  // namespace brasa
