// The bar is uploaded again only when it was drawn anew: a frame after the wind changes must show the
// thumb where the new value puts it, exactly as a window that opened with that wind shows it.

#include <gtest/gtest.h>

#include <vector>

#include "app/principale.h"
#include "controls/track_bar.h"
#include "tools/render/offscreen_scene.h"

namespace brasa::render {
namespace {

// The inside of the bar's rounded frame (the bottom 30 rows, 50 pixels in from each side, 2 from the top
// and bottom), less its corners: the turning scene shows around it.
std::vector<std::uint8_t> barRows(const RgbPicture& p) {
    std::vector<std::uint8_t> out;
    for (int y = p.height - 26; y < p.height - 4; ++y) {
        const auto begin = p.rgb.begin() + (static_cast<std::ptrdiff_t>(y) * p.width + 62) * 3;
        out.insert(out.end(), begin, begin + (p.width - 124) * 3);
    }
    return out;
}

std::vector<std::uint8_t> barOfAWindowOpenedWith(double wind) {
    RenderOptions options;
    options.outDir = ".";
    options.wind = wind;
    OffscreenScene scene(options);
    scene.drawNextFrame(false);
    return barRows(scene.drawNextFrame(true));
}

TEST(PainterOverlay, ChangedBarShowsInTheNextFrameAndOnlyThen) {
    const std::vector<std::uint8_t> calm = barOfAWindowOpenedWith(5), windy = barOfAWindowOpenedWith(9);
    ASSERT_NE(calm, windy) << "the thumb should move between the two values";

    RenderOptions options;
    options.outDir = ".";
    options.wind = 5;
    OffscreenScene scene(options);
    scene.drawNextFrame(false);
    EXPECT_EQ(barRows(scene.drawNextFrame(true)), calm);
    scene.form().TrackBar1->setValue(9);
    EXPECT_EQ(barRows(scene.drawNextFrame(true)), windy);
    // Unchanged since: the upload already made is shown again.
    EXPECT_EQ(barRows(scene.drawNextFrame(true)), windy);
    scene.form().TrackBar1->setValue(5);
    EXPECT_EQ(barRows(scene.drawNextFrame(true)), calm);
}

}  // namespace
}  // namespace brasa::render
