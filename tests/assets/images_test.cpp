#include "assets/embedded.h"
#include "platform/png_image.h"
#include "tests/support/png_chunks.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

brasa::Image decodeAsset(const char* name) { return brasa::decodePng(brasa::assets::find(name), name); }

struct ImageCase {
    const char* name;
    int width;
    int height;
};

const ImageCase kImages[] = {
    {"ground.png", 800, 800},
    {"bark.png", 626, 626},
    {"forest.png", 875, 1000},
    {"flame.png", 48, 48},
};

// The decoder refuses pictures past a fixed size, to stop forged files; every image the program carries stays
// far inside it, so a larger texture made later still has room.
TEST(Images, EveryCarriedImageDecodesToAnEighthOfTheDecodersBoundAtMost) {
    int images = 0;
    for (const std::string& name : brasa::assets::names()) {
        if (!name.ends_with(".png")) continue;
        SCOPED_TRACE(name);
        ++images;
        const brasa::Image image = brasa::decodePng(brasa::assets::find(name), name);
        EXPECT_LE(image.rgba.size() * 8, brasa::kMostDecodedPngBytes);
    }
    EXPECT_GE(images, 4) << "the four textures at least";
}

// The renderer uploads the files as they are, so each is stored as 8-bit RGBA and fully opaque.
TEST(Images, StoredAsOpaqueEightBitRgbaOfTheirSize) {
    for (const ImageCase& c : kImages) {
        SCOPED_TRACE(c.name);
        const std::vector<brasa::test::PngChunk> chunks = brasa::test::pngChunks(brasa::assets::find(c.name));
        ASSERT_FALSE(chunks.empty());
        ASSERT_EQ(chunks.front().type, "IHDR");
        const std::span<const std::uint8_t> ihdr = chunks.front().data;
        EXPECT_EQ(brasa::test::readBigEndian32(ihdr.subspan(0, 4)), std::uint32_t(c.width));
        EXPECT_EQ(brasa::test::readBigEndian32(ihdr.subspan(4, 4)), std::uint32_t(c.height));
        EXPECT_EQ(ihdr[8], 8) << "bit depth";
        EXPECT_EQ(ihdr[9], 6) << "colour type (6 is RGBA)";
        EXPECT_EQ(chunks.back().type, "IEND");

        const brasa::Image image = decodeAsset(c.name);
        EXPECT_EQ(image.width, c.width);
        EXPECT_EQ(image.height, c.height);
        ASSERT_EQ(image.rgba.size(), std::size_t(c.width) * c.height * 4);
        std::size_t translucent = 0;
        for (std::size_t i = 3; i < image.rgba.size(); i += 4) translucent += image.rgba[i] != 255;
        EXPECT_EQ(translucent, 0u);
    }
}

// Mean of the red, green and blue values of one row.
double rowMean(const brasa::Image& image, int y) {
    double sum = 0;
    for (int x = 0; x < image.width; ++x)
        for (int c = 0; c < 3; ++c) sum += image.rgba[(std::size_t(y) * image.width + x) * 4 + c];
    return sum / (3.0 * image.width);
}

bool rowIsWhite(const brasa::Image& image, int y) {
    for (int x = 0; x < image.width; ++x)
        for (int c = 0; c < 4; ++c)
            if (image.rgba[(std::size_t(y) * image.width + x) * 4 + c] != 255) return false;
    return true;
}

// The forest band sits on rows 278..618 of an otherwise white picture; the scene maps exactly that span, so
// the band is checked row by row, the boundary rows included.
TEST(Images, ForestBandFillsRows278To618OnWhite) {
    const brasa::Image forest = decodeAsset("forest.png");
    ASSERT_EQ(forest.height, 1000);
    constexpr int kFirstBandRow = 278;
    constexpr int kLastBandRow = 618;
    for (int y = 0; y < forest.height; ++y) {
        SCOPED_TRACE("row " + std::to_string(y));
        if (y < kFirstBandRow || y > kLastBandRow) {
            EXPECT_TRUE(rowIsWhite(forest, y));
        } else {
            // The photo is a dark green wood: no row of it comes anywhere near white.
            EXPECT_LT(rowMean(forest, y), 128.0);
        }
    }
}

// The first `extent` columns (or rows) of an image, checked for wrapping around from the last to the first.
struct WrapCase {
    const char* label;
    const char* name;
    bool vertical;  // compare rows instead of columns
    int extent;     // columns (or rows) taken from the start of the image
    bool wraps;
};

// Mean absolute RGB difference between line a and line b (columns, or rows when vertical).
double lineDifference(const brasa::Image& image, bool vertical, int a, int b) {
    const int along = vertical ? image.width : image.height;
    double sum = 0;
    for (int i = 0; i < along; ++i) {
        const std::size_t pa = vertical ? std::size_t(a) * image.width + i : std::size_t(i) * image.width + a;
        const std::size_t pb = vertical ? std::size_t(b) * image.width + i : std::size_t(i) * image.width + b;
        for (int c = 0; c < 3; ++c) sum += std::abs(int(image.rgba[pa * 4 + c]) - int(image.rgba[pb * 4 + c]));
    }
    return sum / (3.0 * along);
}

// The trunk wraps the bark around a cylinder and the ground repeats, so the last column (row) must meet the
// first as smoothly as neighbouring columns meet inside the picture. Neighbour differences vary with where the
// resampled texels fall, so "as smoothly" allows half again the mean. The half-width crop is a control: its
// edges are unrelated bark, and the check must notice.
TEST(Images, TexturesWrapWithoutASeam) {
    const WrapCase cases[] = {
        {"bark left to right", "bark.png", false, 626, true},
        {"bark top to bottom", "bark.png", true, 626, true},
        {"ground left to right", "ground.png", false, 800, true},
        {"ground top to bottom", "ground.png", true, 800, true},
        {"control: left half of the bark", "bark.png", false, 313, false},
    };
    for (const WrapCase& c : cases) {
        SCOPED_TRACE(c.label);
        const brasa::Image image = decodeAsset(c.name);
        double interior = 0;
        for (int i = 0; i + 1 < c.extent; ++i) interior += lineDifference(image, c.vertical, i, i + 1);
        interior /= c.extent - 1;
        const double seam = lineDifference(image, c.vertical, c.extent - 1, 0);
        if (c.wraps)
            EXPECT_LE(seam, 1.5 * interior) << "interior mean " << interior;
        else
            EXPECT_GT(seam, 1.5 * interior) << "interior mean " << interior;
    }
}

}  // namespace
