#include <gtest/gtest.h>

#include "tools/screensaver/bitmap_text.h"
#include "tools/screensaver/frame_rate.h"

namespace brasa::screensaver {
namespace {

TEST(FrameRateMeter, CountsFramesOverHalfASecondAtLeast) {
    FrameRateMeter meter;
    EXPECT_EQ(meter.text(), "FPS: -");
    EXPECT_FALSE(meter.frameAt(10));  // the first frame only starts the count
    bool changed = false;
    for (int i = 1; i <= 30; ++i) changed = meter.frameAt(10 + i / 60.0);  // 30 frames in 0.5 s
    EXPECT_TRUE(changed);
    EXPECT_NEAR(meter.rate(), 60, 1e-9);
    EXPECT_EQ(meter.text(), "FPS: 60.0");
    // A slow stretch: 3 frames 0.25 s apart; the figure moves once half a second has passed.
    EXPECT_FALSE(meter.frameAt(10.75));
    EXPECT_TRUE(meter.frameAt(11.0));
    EXPECT_NEAR(meter.rate(), 4, 1e-9);
    EXPECT_EQ(meter.text(), "FPS: 4.0");
}

// Reads back which font pixels of a one-character line are letter (2), outline (1) or clear (0).
int inkAt(const LayerPixels& image, int scale, int fx, int fy) {
    const std::uint8_t* p = &image.bgra[static_cast<std::size_t>(((fy * scale) * image.width + fx * scale) * 4)];
    if (p[3] == 0) return 0;
    return p[0] == 255 ? 2 : 1;
}

TEST(BitmapText, DrawsWhiteLettersInADarkOutlineAtTheScaleAsked) {
    for (int scale : {1, 2, 3}) {
        SCOPED_TRACE(scale);
        const LayerPixels one = drawText("1", scale);
        // One glyph, 5 x 7, inside an outline of one font pixel.
        ASSERT_EQ(one.width, 7 * scale);
        ASSERT_EQ(one.height, 9 * scale);
        ASSERT_EQ(one.stride, one.width * 4) << "the renderer reads the rows this far apart";
        ASSERT_EQ(one.bgra.size(), static_cast<std::size_t>(one.width * one.height * 4));
        // The "1": its stem in the glyph's middle column, its foot the whole bottom row but the edges.
        for (int fy = 1; fy <= 7; ++fy) EXPECT_EQ(inkAt(one, scale, 3, fy), 2) << "row " << fy;
        EXPECT_EQ(inkAt(one, scale, 2, 7), 2);
        EXPECT_EQ(inkAt(one, scale, 4, 7), 2);
        EXPECT_EQ(inkAt(one, scale, 1, 7), 1);  // outline beside the foot
        EXPECT_EQ(inkAt(one, scale, 3, 8), 1);  // and below it
        EXPECT_EQ(inkAt(one, scale, 0, 0), 0);  // nothing touches the corner
        EXPECT_EQ(inkAt(one, scale, 4, 4), 1);  // beside the stem
        EXPECT_EQ(inkAt(one, scale, 5, 4), 0);  // and no further
    }
}

TEST(BitmapText, AFrameRateLineHasEveryGlyphItNeeds) {
    const LayerPixels line = drawText("FPS: 59.9", 1);
    EXPECT_EQ(line.width, 2 + 9 * 5 + 8);
    const LayerPixels missing = drawText("#", 1);
    const LayerPixels box = drawText("?", 1);
    EXPECT_EQ(missing.bgra, box.bgra);  // unknown characters show as a box
    for (char c : std::string("FPS:0123456789.-")) {
        SCOPED_TRACE(c);
        EXPECT_NE(drawText(std::string(1, c), 1).bgra, box.bgra);
    }
    EXPECT_EQ(drawText("", 2).width, 0);
}

}  // namespace
}  // namespace brasa::screensaver
