// A 3D picture drawn at fewer pixels than its window and scaled up: close to the whole picture by the measures
// the benchmark reports, and the 2D layer over it exactly as it would be over the whole one.

#include "tests/gl/gl_harness.h"

#include <cmath>
#include <map>

#include "bench/picture_difference.h"

namespace brasa::test {
namespace {

constexpr int kWidth = 640, kHeight = 480;

// A picture with detail at every scale: a smooth image with stripes a few pixels wide across a square that fills
// most of the window, and a lit globe before it, with hard edges against the square.
struct DetailedScene {
    TTextureMaterialSource wall;
    TLightMaterialSource globeMaterial;
    Mesh square = facingQuad({0, 0, 0}, 9);
    Mesh globe = sphere(cameraForward() * -2.0f + cameraRight() * 2.0f, 2.5f);
    RenderList list = cameraList(kWidth, kHeight);

    DetailedScene() {
        constexpr int n = 128;
        std::vector<std::uint8_t> px;
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x)
                px.insert(px.end(), {static_cast<std::uint8_t>(2 * x), static_cast<std::uint8_t>(2 * y),
                                     static_cast<std::uint8_t>((x / 3 + y / 5) % 2 ? 230 : 40), 255});
        wall.setTexture(image(n, n, std::move(px)));
        globeMaterial.setDiffuse(0xFFE08020);
        globeMaterial.setAmbient(0xFF202020);
        list.clearColor = 0xFF000000;
        RenderLight light;
        light.direction = {0.3f, 0.5f, 1};
        list.lights.push_back(light);
        list.items.push_back(item(square, &wall));
        list.items.push_back(item(globe, &globeMaterial));
    }
};

// A 48 x 24 layer of one-pixel black and white checks: any filtering of it would show as grey.
std::vector<std::uint8_t> checks(int width, int height) {
    std::vector<std::uint8_t> bgra;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::uint8_t v = (x + y) % 2 ? 255 : 0;
            bgra.insert(bgra.end(), {v, v, v, 255});
        }
    return bgra;
}

bench::RgbImage rgbOf(const std::vector<std::uint8_t>& rgba, int width, int height) {
    bench::RgbImage p{width, height, {}};
    for (std::size_t i = 0; i < rgba.size(); i += 4) p.rgb.insert(p.rgb.end(), {rgba[i], rgba[i + 1], rgba[i + 2]});
    return p;
}

class PictureScaleTest : public GlTest {};

TEST_F(PictureScaleTest, ALargeWindowDrawnAtFewerPixelsIsCloseToWholeAndItsLayerStaysSharp) {
    GlRenderer& r = harness().use(kWidth, kHeight);
    const DetailedScene scene;
    const RenderLayer layer{.id = 7, .version = 1, .pixels = layerPixels(48, 24, checks(48, 24)), .x = 300, .y = 200};
    const auto drawAt = [&](double scale) {
        r.setPictureScale(scale);
        Frame frame{.width = kWidth, .height = kHeight, .background = kBackground};
        frame.addScene(scene.list);
        frame.addLayer(layer);
        r.draw(frame);
        return r.readPixels(0, 0, kWidth, kHeight);
    };
    const UpscaleFilter driversFilter = r.upscaleFilter();
    const std::vector<std::uint8_t> whole = drawAt(1);
    EXPECT_FALSE(r.lastPictureScaled());
    EXPECT_EQ(r.lastPictureWidth(), kWidth);
    const int wholeSamples = r.samples();
    EXPECT_GT(wholeSamples, 1) << "the whole picture is multisampled as its list asks";

    struct Row {
        const char* name;
        UpscaleFilter filter;
        double scale;
        int width, height;
        double leastSimilarity, mostDifference;
    };
    const Row rows[] = {
        {"linear, half the pixels", UpscaleFilter::Linear, std::sqrt(0.5), 453, 339, 0.99, 1.5},
        {"linear, a quarter", UpscaleFilter::Linear, 0.5, 320, 240, 0.975, 3},
        {"cubic, half the pixels", UpscaleFilter::CatmullRom, std::sqrt(0.5), 453, 339, 0.99, 1.5},
        {"cubic, a quarter", UpscaleFilter::CatmullRom, 0.5, 320, 240, 0.975, 3},
    };
    std::map<UpscaleFilter, double> quarterSimilarity;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        r.setUpscaleFilter(row.filter);
        const std::vector<std::uint8_t> scaled = drawAt(row.scale);
        EXPECT_TRUE(r.lastPictureScaled());
        EXPECT_EQ(r.lastPictureWidth(), row.width);
        EXPECT_EQ(r.lastPictureHeight(), row.height);
        // Scaled up through the filter, its edges need no samples of their own.
        EXPECT_EQ(r.samples(), 0) << "a picture drawn smaller takes one sample a pixel (a plain buffer)";
        const bench::RgbImage a = rgbOf(scaled, kWidth, kHeight), b = rgbOf(whole, kWidth, kHeight);
        const double ssim = bench::structuralSimilarity(a, b), mad = bench::meanAbsoluteDifference(a, b);
        EXPECT_GT(ssim, row.leastSimilarity);
        EXPECT_LT(ssim, 1.0) << "the picture was not drawn smaller";
        EXPECT_LT(mad, row.mostDifference);
        if (row.scale == 0.5) quarterSimilarity[row.filter] = ssim;
        // The layer's pixels are its own, to the byte, as over the whole picture.
        for (int y = 0; y < layer.pixels->height; ++y)
            for (int x = 0; x < layer.pixels->width; ++x) {
                const std::size_t i = (static_cast<std::size_t>(layer.y + y) * kWidth + layer.x + x) * 4;
                const int want = (x + y) % 2 ? 255 : 0;
                ASSERT_EQ(scaled[i], want) << "layer pixel " << x << ", " << y;
                ASSERT_EQ(scaled[i + 1], want) << "layer pixel " << x << ", " << y;
            }
    }
    // The cubic keeps more of the stripes' edges than the linear blend.
    EXPECT_GT(quarterSimilarity[UpscaleFilter::CatmullRom], quarterSimilarity[UpscaleFilter::Linear]);
    // Whole again: the very pixels of the first frame.
    r.setUpscaleFilter(driversFilter);
    EXPECT_EQ(drawAt(1), whole);
    EXPECT_FALSE(r.lastPictureScaled());
    EXPECT_EQ(r.samples(), wholeSamples);
}

TEST_F(PictureScaleTest, APictureOverOthersIsScaledIntoItsOwnRectangleOnly) {
    // A picture that does not fill the window: scaled up into its rectangle, blended over the background there,
    // the window outside it untouched.
    GlRenderer& r = harness().use(kWidth, kHeight);
    RenderList list = cameraList(200, 100);
    const Mesh square = facingQuad({0, 0, 0}, 3);
    list.items.push_back(item(square));
    Frame frame{.width = kWidth, .height = kHeight, .background = 0xFF102030};
    frame.addScene(list, 100, 50);
    r.setPictureScale(0.5);
    r.draw(frame);
    const Pixels p{kWidth, kHeight, r.readPixels(0, 0, kWidth, kHeight)};
    r.setPictureScale(1);
    EXPECT_EQ(r.lastPictureWidth(), 100);
    const auto [sx, sy] = project({0, 0, 0}, 200, 100);
    expectColor(p.at(100 + static_cast<int>(sx), 50 + static_cast<int>(sy)), 255, 255, 255);
    expectColor(p.at(101, 51), 0x10, 0x20, 0x30);      // the picture's transparent corner
    expectColor(p.at(99, 49), 0x10, 0x20, 0x30);       // just outside it
    expectColor(p.at(300, 150), 0x10, 0x20, 0x30);     // just past its bottom-right corner
}

}  // namespace
}  // namespace brasa::test
