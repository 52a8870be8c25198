#include "platform/png_image.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::vector<std::uint8_t> readSourceFile(const std::string& relative) {
    std::ifstream in(std::string(BRASA_SOURCE_DIR) + "/" + relative, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Rgba {
    std::uint8_t r, g, b, a;
};

Rgba at(const brasa::Image& image, int x, int y) {
    const std::size_t i = (std::size_t(y) * image.width + x) * 4;
    return {image.rgba[i], image.rgba[i + 1], image.rgba[i + 2], image.rgba[i + 3]};
}

// Each rendered size is a square campfire on a transparent background: a renderer that fills the background
// (a forgotten "-background none") or loses the flames (an SVG feature it cannot draw) would still give a
// picture of the right size, so both are looked for.
TEST(Icon, EachSizeIsAFireOnTransparency) {
    for (const int size : {16, 24, 32, 48, 256}) {
        SCOPED_TRACE(std::to_string(size) + " px");
        const std::string path = "assets/icon/brasa-" + std::to_string(size) + ".png";
        const std::vector<std::uint8_t> bytes = readSourceFile(path);
        ASSERT_FALSE(bytes.empty()) << "cannot read " << path;
        const brasa::Image icon = brasa::decodePng(bytes, path);
        ASSERT_EQ(icon.width, size);
        ASSERT_EQ(icon.height, size);

        const int last = size - 1;
        for (const auto& [x, y] : {std::pair{0, 0}, std::pair{last, 0}, std::pair{0, last}, std::pair{last, last}})
            EXPECT_EQ(at(icon, x, y).a, 0) << "corner " << x << "," << y;

        // Flames fill the upper middle: opaque, warm (red high, blue low).
        int flame = 0;
        for (int y = size / 4; y < size / 2; ++y)
            for (int x = size / 3; x < 2 * size / 3; ++x) {
                const Rgba p = at(icon, x, y);
                flame += p.a == 255 && p.r > 200 && p.b < 80;
            }
        const int area = (size / 2 - size / 4) * (2 * size / 3 - size / 3);
        EXPECT_GT(flame, area / 3) << "of " << area;
    }
}

}  // namespace
