/*
 * Keeps one GL texture per image id in a map, together with the version it was uploaded from and
 * the last scene that used it. The longer get() uploads or replaces, the shorter one only looks
 * up, and both stamp the scene number that dropUnusedSince() later compares against. All of it
 * except the plain lookup calls GL, so the context that owns the textures must be current, in the
 * destructor too.
 */
#include "scene/gl/texture_cache.h"

#include <stdexcept>
#include <string>

#include "core/image.h"

namespace brasa {

GlTextureCache::~GlTextureCache() {
    for (auto& [id, e] : textures_) glDeleteTextures(1, &e.texture);
}

GLuint uploadImageTexture(const Image& image) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // Unpack settings belong to the context, so a row length left by another upload would skew the
    // rows, which are tightly packed here.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 image.rgba.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    return texture;
}

GLuint GlTextureCache::get(std::uint64_t id, std::uint64_t version, const Image& image, std::uint64_t scene) {
    // Inserts an empty entry, with texture 0, for an id not seen before.
    Entry& e = textures_[id];
    e.lastUsed = scene;
    if (e.texture && e.version == version) return e.texture;
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4) {
        // Removes the entry just inserted, or the shorter get() would find it and return texture
        // 0. An older upload stays usable under its old version.
        if (!e.texture) textures_.erase(id);
        throw std::invalid_argument("GlTextureCache::get(): expected " + std::to_string(image.width) + " x " +
                                    std::to_string(image.height) + " RGBA pixels, found " +
                                    std::to_string(image.rgba.size()) + " bytes");
    }
    // The old version is not drawn again: its image's owner has a new one.
    if (e.texture) glDeleteTextures(1, &e.texture);
    e.texture = uploadImageTexture(image);
    e.version = version;
    return e.texture;
}

GLuint GlTextureCache::get(std::uint64_t id, std::uint64_t scene) {
    const auto it = textures_.find(id);
    if (it == textures_.end())
        throw std::logic_error("GlTextureCache::get(): image " + std::to_string(id) + " is not uploaded");
    it->second.lastUsed = scene;
    return it->second.texture;
}

void GlTextureCache::dropUnusedSince(std::uint64_t scene) {
    std::erase_if(textures_, [scene](auto& kv) {
        // With scene 10, a texture last used by 9 goes and one used by 10 stays.
        if (kv.second.lastUsed >= scene) return false;
        glDeleteTextures(1, &kv.second.texture);
        return true;
    });
}

}  // namespace brasa
