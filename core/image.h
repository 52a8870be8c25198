#pragma once
// Image: a decoded picture as plain data. Decoders (platform/png_image.h) make them; materials hold them; the
// renderer uploads them. LayerPixels: a 2D layer's picture as plain data, drawn by whoever shows the layer.

#include <cstdint>
#include <vector>

namespace brasa {

// Rows top to bottom, 4 bytes (R, G, B, A) a texel, no padding between rows.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

// A 2D layer's picture (the wind bar's, the screensaver's frame-rate line): premultiplied B, G, R, A bytes a pixel
// (cairo's ARGB32 on a little-endian machine), rows top first. Its maker draws it, then shares it as
// `std::shared_ptr<const LayerPixels>` and draws its next picture into a new one: a frame that carries it shows
// the layer as it was when the frame was built, however long the frame is kept.
struct LayerPixels {
    int width = 0;
    int height = 0;
    int stride = 0;                  // bytes from one row to the next: at least width * 4, a multiple of 4
    std::vector<std::uint8_t> bgra;  // stride * height bytes
};

// Whether every texel is fully opaque (alpha 255); true for an image without texels.
inline bool everyTexelOpaque(const Image& image) {
    for (std::size_t i = 3; i < image.rgba.size(); i += 4)
        if (image.rgba[i] != 255) return false;
    return true;
}

}  // namespace brasa
