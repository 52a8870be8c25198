/*
 * Puts one 2D layer at a time over the window: the layer's buffer is checked against its declared
 * size, its kept texture is fetched and refreshed if stale, then copied to the layer's position.
 */
#include "scene/gl/layer_compositor.h"

#include <stdexcept>
#include <string>

namespace brasa {

bool GlLayerCompositor::draw(const RenderLayer& layer) {
    if (!layer.pixels || layer.pixels->width <= 0 || layer.pixels->height <= 0) return false;
    const LayerPixels& pixels = *layer.pixels;
    // GL is told the row length in whole 4-byte pixels, so the stride must divide by 4; a layer 10
    // wide needs at least 40.
    if (pixels.stride < pixels.width * 4 || pixels.stride % 4 != 0)
        throw std::invalid_argument("GlLayerCompositor::draw(): expected a stride of at least " +
                                    std::to_string(pixels.width * 4) + " bytes and a multiple of 4, found " +
                                    std::to_string(pixels.stride) + " (layer " + std::to_string(layer.id) + ")");
    const std::size_t bytes = static_cast<std::size_t>(pixels.stride) * static_cast<std::size_t>(pixels.height);
    if (pixels.bgra.size() < bytes)
        throw std::invalid_argument("GlLayerCompositor::draw(): expected " + std::to_string(bytes) + " bytes, " +
                                    std::to_string(pixels.height) + " rows " + std::to_string(pixels.stride) +
                                    " bytes apart, found " + std::to_string(pixels.bgra.size()) + " (layer " +
                                    std::to_string(layer.id) + ")");
    bool stale = false;
    // upload() writes into whatever texture is bound, so its binding by use() must still hold
    // there.
    const GLuint texture = textures_.use(layer, stale);
    if (stale) {
        // The texture an earlier frame drew with is rewritten.
        turns_.turnTo(FrameTarget::Upload);
        textures_.upload(layer);
    }
    copy_.copy(texture, layer.x, layer.y, pixels.width, pixels.height, true, true);
    return true;
}

}  // namespace brasa
