#pragma once
// The flame texture's palette: the colours the flame shader picks texels of, and how many texels of each the
// 48 x 48 texture holds. brasa-flame-texture scatters them; the asset tests check the committed texture
// against them.

#include <array>
#include <cstdint>

namespace brasa::flame {

constexpr int kTextureSize = 48;

struct PaletteColour {
    std::uint8_t r, g, b;
    int count;
};

// From pale core to red rim. The counts add up to 48 x 48.
constexpr std::array<PaletteColour, 9> kPalette{{
    {242, 228, 134, 985},
    {237, 176, 35, 521},
    {248, 109, 7, 145},
    {255, 242, 0, 129},
    {234, 27, 21, 121},
    {255, 127, 39, 121},
    {254, 213, 156, 120},
    {127, 127, 127, 98},
    {239, 228, 176, 64},
}};

constexpr bool paletteFillsTexture() {
    int total = 0;
    for (const PaletteColour& c : kPalette) total += c.count;
    return total == kTextureSize * kTextureSize;
}
static_assert(paletteFillsTexture(), "the texel counts must fill the texture exactly");

}  // namespace brasa::flame
