#pragma once
// Image: a decoded picture as plain data. Decoders (platform/png_image.h) make them; materials hold them; the
// renderer uploads them.

#include <cstdint>
#include <vector>

namespace brasa {

// Rows top to bottom, 4 bytes (R, G, B, A) a texel, no padding between rows.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

// Whether every texel is fully opaque (alpha 255); true for an image without texels.
inline bool everyTexelOpaque(const Image& image) {
    for (std::size_t i = 3; i < image.rgba.size(); i += 4)
        if (image.rgba[i] != 255) return false;
    return true;
}

}  // namespace brasa
