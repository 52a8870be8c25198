#pragma once
// Palette: up to 256 colours chosen for a picture by libimagequant, and the nearest of them for each pixel,
// so an animation can be stored with one byte a pixel.

#include <array>
#include <cstdint>
#include <vector>

#include "tools/render/png_encoder.h"

namespace brasa::render {

using PaletteColour = std::array<std::uint8_t, 3>;

class Palette {
public:
    // At most `size` colours (2 to 256) for the pixels of `picture`. A picture with no more colours than that
    // keeps exactly its own, in the order of their values. Throws std::invalid_argument for another size or a
    // picture whose pixels do not match its width and height.
    static Palette forPicture(const RgbPicture& picture, int size);

    const std::vector<PaletteColour>& colours() const { return colours_; }
    // The index of the nearest colour for each pixel, top row first. No dithering: a scattered pattern
    // would cost more in the file than the smoother steps it buys.
    std::vector<std::uint8_t> indices(const RgbPicture& picture) const;

private:
    std::vector<PaletteColour> colours_;
};

}  // namespace brasa::render
