/*
 * Keeps one texture per layer id from frame to frame. startFrame() clears the drawn marks, use()
 * sets them layer by layer, and dropUndrawn() erases the entries still unmarked. When use()
 * reports a texture stale, upload() must follow, since it records the size and version that the
 * next use() compares.
 */
#include "scene/gl/layer_textures.h"

namespace brasa {

void GlLayerTextures::startFrame() {
    for (auto& [id, held] : layers_) held.drawn = false;
}

GLuint GlLayerTextures::use(const RenderLayer& layer, bool& stale) {
    auto [it, made] = layers_.try_emplace(layer.id);
    LayerTexture& held = it->second;
    if (made) {
        held.texture.make();
        glBindTexture(GL_TEXTURE_2D, held.texture.id());
        // Put into the window pixel for pixel.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    }
    held.drawn = true;
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, held.texture.id());
    stale = made || layer.version != held.version || layer.pixels->width != held.width ||
            layer.pixels->height != held.height;
    return held.texture.id();
}

void GlLayerTextures::upload(const RenderLayer& layer) {
    LayerTexture& held = layers_.at(layer.id);
    const LayerPixels& pixels = *layer.pixels;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // Counted in pixels: a stride of 48 bytes gives 12, so a layer 10 wide skips 2 at each row's
    // end.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, pixels.stride / 4);
    // A new entry is 0 x 0, so its first upload allocates storage here; later ones of equal size
    // reuse it.
    if (pixels.width != held.width || pixels.height != held.height) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, pixels.width, pixels.height, 0, GL_BGRA, GL_UNSIGNED_BYTE,
                     pixels.bgra.data());
        held.width = pixels.width;
        held.height = pixels.height;
    } else {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, pixels.width, pixels.height, GL_BGRA, GL_UNSIGNED_BYTE,
                        pixels.bgra.data());
    }
    // Left set, this would skew later uploads of tightly packed rows.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    held.version = layer.version;
    ++uploads_;
}

void GlLayerTextures::dropUndrawn() {
    // Erasing an entry deletes its GL texture, so the context must be current.
    std::erase_if(layers_, [](const auto& entry) { return !entry.second.drawn; });
}

}  // namespace brasa
