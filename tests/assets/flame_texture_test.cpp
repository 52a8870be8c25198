#include "assets/embedded.h"
#include "platform/png_image.h"
#include "tests/support/png_chunks.h"
#include "tools/flame_palette.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <string>

namespace {

// The flame shader picks texels of the palette's exact colours, in its proportions.
using FlameColour = brasa::flame::PaletteColour;
constexpr const auto& kFlameColours = brasa::flame::kPalette;

using Rgb = std::array<std::uint8_t, 3>;

Rgb texel(const brasa::Image& image, int x, int y) {
    const std::size_t at = (std::size_t(y) * image.width + x) * 4;
    return {image.rgba[at], image.rgba[at + 1], image.rgba[at + 2]};
}

TEST(FlameTexture, HoldsExactlyTheNineColoursInTheirCounts) {
    const brasa::Image flame = brasa::decodePng(brasa::assets::find("flame.png"), "flame.png");
    ASSERT_EQ(flame.width, 48);
    ASSERT_EQ(flame.height, 48);
    std::map<Rgb, int> counts;
    for (int y = 0; y < flame.height; ++y)
        for (int x = 0; x < flame.width; ++x) ++counts[texel(flame, x, y)];

    EXPECT_EQ(counts.size(), kFlameColours.size()) << "colours other than the nine are present";
    for (const FlameColour& c : kFlameColours) {
        SCOPED_TRACE(std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b));
        EXPECT_EQ((counts[Rgb{c.r, c.g, c.b}]), c.count);
    }
}

// A scatter of dots, not a picture: each colour turns up in every quadrant in about its overall share. Sorted or
// banded output (a generator that forgot to shuffle, or shuffled only part) puts whole colours in one half.
TEST(FlameTexture, EachColourIsSpreadOverEveryQuadrant) {
    const brasa::Image flame = brasa::decodePng(brasa::assets::find("flame.png"), "flame.png");
    ASSERT_EQ(flame.width, 48);
    std::map<Rgb, std::array<int, 4>> perQuadrant;
    for (int y = 0; y < flame.height; ++y)
        for (int x = 0; x < flame.width; ++x) ++perQuadrant[texel(flame, x, y)][(y >= 24) * 2 + (x >= 24)];

    for (const FlameColour& c : kFlameColours) {
        const double expected = c.count / 4.0;
        for (int q = 0; q < 4; ++q) {
            SCOPED_TRACE(std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) +
                         " quadrant " + std::to_string(q));
            const int found = perQuadrant[Rgb{c.r, c.g, c.b}][q];
            EXPECT_GE(found, 0.5 * expected);
            EXPECT_LE(found, 1.5 * expected);
        }
    }
}

// The colours are sRGB values. The file says so twice, for decoders that read only sRGB or only gAMA, and both
// must come before the image data to count.
TEST(FlameTexture, DeclaresSrgbPerceptualIntentAndMatchingGamma) {
    const std::vector<brasa::test::PngChunk> chunks = brasa::test::pngChunks(brasa::assets::find("flame.png"));
    ASSERT_FALSE(chunks.empty());
    ASSERT_EQ(chunks.back().type, "IEND") << "chunk list is damaged";
    const auto firstIdat = std::find_if(chunks.begin(), chunks.end(), [](const auto& c) { return c.type == "IDAT"; });
    ASSERT_NE(firstIdat, chunks.end());

    struct Expected {
        const char* type;
        std::vector<std::uint8_t> data;
    };
    const Expected expected[] = {
        {"sRGB", {0}},                       // rendering intent 0, perceptual
        {"gAMA", {0x00, 0x00, 0xB1, 0x8F}},  // 45455, i.e. 1 / 2.2
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.type);
        const auto it = std::find_if(chunks.begin(), firstIdat, [&](const auto& c) { return c.type == e.type; });
        ASSERT_NE(it, firstIdat) << "missing before the image data";
        EXPECT_EQ(std::vector<std::uint8_t>(it->data.begin(), it->data.end()), e.data);
        EXPECT_EQ(std::count_if(chunks.begin(), chunks.end(), [&](const auto& c) { return c.type == e.type; }), 1);
    }
}

}  // namespace
