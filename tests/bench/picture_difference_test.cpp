#include "bench/picture_difference.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

namespace brasa::bench {
namespace {

// A grey picture whose pixel (x, y) has the value `at(x, y)` in each channel: its luma is that value.
RgbImage grey(int width, int height, const std::function<int(int, int)>& at) {
    RgbImage p{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width * height) * 3)};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c) p.rgb[static_cast<std::size_t>((y * width + x) * 3 + c)] = std::uint8_t(at(x, y));
    return p;
}

constexpr double kC1 = (0.01 * 255) * (0.01 * 255), kC2 = (0.03 * 255) * (0.03 * 255);

TEST(PictureDifference, SimilarityOfKnownPairs) {
    const RgbImage flat100 = grey(32, 24, [](int, int) { return 100; });
    const RgbImage flat110 = grey(32, 24, [](int, int) { return 110; });
    // 0 and 200 in a checkerboard: every 8 x 8 window has a mean of 100 and a variance of 100 squared.
    const RgbImage checks = grey(32, 24, [](int x, int y) { return (x + y) % 2 ? 200 : 0; });
    const RgbImage texture = grey(32, 24, [](int x, int y) { return (x * 37 + y * 91) % 256; });
    struct Row {
        const char* name;
        const RgbImage &a, &b;
        double ssim;
    };
    const Row rows[] = {
        {"identical flat pictures", flat100, flat100, 1.0},
        {"identical textured pictures", texture, texture, 1.0},
        // Only the means differ: the luminance term alone, the same in every window.
        {"flat, 10 levels apart", flat100, flat110, (2 * 100.0 * 110 + kC1) / (100.0 * 100 + 110.0 * 110 + kC1)},
        // Same means, no shared structure: the contrast term alone.
        {"texture against its mean", checks, flat100, kC2 / (100.0 * 100 + kC2)},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_NEAR(structuralSimilarity(r.a, r.b), r.ssim, 1e-9);
        EXPECT_NEAR(structuralSimilarity(r.b, r.a), r.ssim, 1e-9);
    }
}

TEST(PictureDifference, MeanAbsoluteDifferenceCountsEveryColourValue) {
    const RgbImage a = grey(4, 2, [](int, int) { return 10; });
    RgbImage b = a;
    EXPECT_EQ(meanAbsoluteDifference(a, b), 0.0);
    // One value of 24 up by 24, one down by 10: 34 over 24 values.
    b.rgb[0] = 34;
    b.rgb[23] = 0;
    EXPECT_NEAR(meanAbsoluteDifference(a, b), 34.0 / 24, 1e-12);
}

TEST(PictureDifference, PicturesThatCannotBeComparedAreRefusedSayingWhy) {
    const RgbImage a = grey(16, 16, [](int, int) { return 0; });
    const RgbImage wider = grey(17, 16, [](int, int) { return 0; });
    const RgbImage tiny = grey(7, 16, [](int, int) { return 0; });
    try {
        structuralSimilarity(a, wider);
        FAIL() << "no error";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "structuralSimilarity(): expected two pictures of one size, found 16 x 16 and 17 x 16");
    }
    try {
        structuralSimilarity(tiny, tiny);
        FAIL() << "no error";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "structuralSimilarity(): expected pictures of at least 8 x 8 pixels, found 7 x 16");
    }
    EXPECT_THROW(meanAbsoluteDifference(a, wider), std::invalid_argument);
}

TEST(PictureDifference, SideBySidePutsTheCutsLeftAndRight) {
    const RgbImage left = grey(6, 4, [](int x, int y) { return 10 * y + x; });
    const RgbImage right = grey(6, 4, [](int x, int y) { return 100 + 10 * y + x; });
    const RgbImage pair = sideBySide(left, right, 2, 1, 3, 2);
    ASSERT_EQ(pair.width, 6);
    ASSERT_EQ(pair.height, 2);
    const int want[2][6] = {{12, 13, 14, 112, 113, 114}, {22, 23, 24, 122, 123, 124}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 6; ++x) EXPECT_EQ(pair.rgb[static_cast<std::size_t>((y * 6 + x) * 3 + 1)], want[y][x]);
}

}  // namespace
}  // namespace brasa::bench
