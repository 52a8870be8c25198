// How images are sampled: orientation, bilinear filtering, clamping, a single level, no colour conversion,
// and the unlit image material.

#include "tests/gl/gl_harness.h"

#include "assets/embedded.h"
#include "platform/png_image.h"

namespace brasa::test {
namespace {

class TextureTest : public GlTest {
protected:
    // Draws a square of half side `half` at the origin with an unlit image material and reads the window.
    Pixels drawImage(std::shared_ptr<const Image> img, float half, std::vector<RenderLight> lights = {}) {
        material_.setTexture(std::move(img));
        square_ = facingQuad({0, 0, 0}, half);
        RenderList list = cameraList();
        list.lights = std::move(lights);
        list.items.push_back(item(square_, &material_));
        return draw(harness(), list);
    }
    // The window pixel that shows texture coordinate (u, v) of a square of half side `half` at the origin.
    static std::pair<int, int> pixelAt(float u, float v, float half) {
        const TPoint3D p = cameraRight() * ((2 * u - 1) * half) + cameraDown() * ((2 * v - 1) * half);
        const auto [x, y] = project(p);
        return {static_cast<int>(x), static_cast<int>(y)};
    }

    TTextureMaterialSource material_;
    Mesh square_;
};

TEST_F(TextureTest, TopLeftOfTheImageIsTextureCoordinateZero) {
    // Red, green on the top row; blue, white below.
    const Pixels p = drawImage(image(2, 2, {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255}), 2);
    struct Row {
        const char* name;
        float u, v;
        int r, g, b;
    };
    // Texel centres, where bilinear filtering gives the texel itself.
    const Row rows[] = {
        {"top left", 0.25f, 0.25f, 255, 0, 0},
        {"top right", 0.75f, 0.25f, 0, 255, 0},
        {"bottom left", 0.25f, 0.75f, 0, 0, 255},
        {"bottom right", 0.75f, 0.75f, 255, 255, 255},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const auto [x, y] = pixelAt(r.u, r.v, 2);
        expectColor(p.at(x, y), r.r, r.g, r.b, 3);
    }
}

TEST_F(TextureTest, SamplingIsBilinearAndClampedToTheEdge) {
    // Black then white, one row.
    const Pixels p = drawImage(image(2, 1, {0, 0, 0, 255, 255, 255, 255, 255}), 2);
    struct Row {
        const char* name;
        float u;
        double value, tolerance;
    };
    const Row rows[] = {
        // Repeating would blend in the white of the far edge here.
        {"clamped before the first texel centre", 0.03f, 0, 1},
        {"first texel centre", 0.25f, 0, 3},
        {"halfway between the texels", 0.5f, 127.5, 4},
        {"a quarter of the way", 0.375f, 63.75, 4},
        {"second texel centre", 0.75f, 255, 3},
        {"clamped after the last texel centre", 0.97f, 255, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const auto [x, y] = pixelAt(r.u, 0.5f, 2);
        expectColor(p.at(x, y), r.value, r.value, r.value, r.tolerance);
    }
}

TEST_F(TextureTest, ImagesAreShownAsStoredWhateverTheLight) {
    struct Row {
        const char* name;
        std::shared_ptr<const Image> img;
        float half;
        std::vector<RenderLight> lights;
        int r, g, b;
    };
    RenderLight dim;
    dim.direction = {0, 1, 0};
    dim.color = 0xFF101010;
    const Row rows[] = {
        // A colour conversion on reading would turn 128 into about 55.
        {"no colour conversion", solid(1, 1, 128, 64, 200), 1, {}, 128, 64, 200},
        {"unlit: a dim light changes nothing", solid(1, 1, 128, 64, 200), 1, {dim}, 128, 64, 200},
        // Drawn some 64 times smaller than the image: sampled from its one and only level.
        {"reduced images need no smaller levels", solid(256, 256, 90, 180, 30), 0.05f, {}, 90, 180, 30},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        expectColor(drawImage(r.img, r.half, r.lights).at(227, 296), r.r, r.g, r.b, 0);
    }
}

TEST_F(TextureTest, NewImageOrRebuiltMeshReplacesTheUpload) {
    TTextureMaterialSource m;
    m.setTexture(solid(1, 1, 255, 0, 0));
    Mesh square = facingQuad({0, 0, 0}, 1);
    RenderList list = cameraList();
    list.items.push_back(item(square, &m));
    expectColor(draw(harness(), list).at(227, 296), 255, 0, 0, 0);

    m.setTexture(solid(1, 1, 0, 0, 255));
    // The list is built anew each frame: it takes the material as it now stands.
    list.items[0].material = m.renderMaterial();
    expectColor(draw(harness(), list).at(227, 296), 0, 0, 255, 0);

    // The mesh rebuilt off the centre: a new version under the same id, as a shape's rebuild makes it.
    Mesh moved = facingQuad({3, 0, 0}, 1);
    moved.id = square.id;
    moved.version = square.version + 1;
    list.items[0].mesh = std::make_shared<const Mesh>(std::move(moved));
    const Pixels p = draw(harness(), list);
    expectColor(p.at(227, 296), 0x50, 0x50, 0x50, 0);
    const auto [x, y] = project({3, 0, 0});
    expectColor(p.at(static_cast<int>(x), static_cast<int>(y)), 0, 0, 255, 0);
}

// One scene may carry two versions of one mesh or one image (an item listed by a render event, then its node
// rebuilt in the same update; a frame made by hand): the later version replaces the upload of the earlier while
// the scene is drawn. Each item still draws the mesh it carries, the earlier kept until the scene is drawn; both
// draw the newer image.
TEST_F(TextureTest, AnUploadReplacedWithinOneSceneStaysForTheItemsThatCarryIt) {
    const auto at = [](const TPoint3D& p) {
        const auto [x, y] = project(p);
        return std::pair{static_cast<int>(x), static_cast<int>(y)};
    };
    const TPoint3D left{-3, 0, 0}, right{3, 0, 0};
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        // A mesh at the left, then a new version of it at the right, both in the one scene.
        Mesh earlier = facingQuad(left, 1);
        Mesh later = facingQuad(right, 1);
        later.id = earlier.id;
        later.version = earlier.version + 1;
        RenderList list = cameraList();
        list.items.push_back(item(earlier));
        list.items.push_back(item(later));
        const Pixels p = draw(harness(), list);
        const auto [lx, ly] = at(left);
        const auto [rx, ry] = at(right);
        expectColor(p.at(lx, ly), 255, 255, 255, 0);
        expectColor(p.at(rx, ry), 255, 255, 255, 0);
        // The next scene, with the newer version alone, draws it alone: the earlier went with its scene.
        list.items.erase(list.items.begin());
        const Pixels again = draw(harness(), list);
        expectColor(again.at(lx, ly), 0x50, 0x50, 0x50, 0);
        expectColor(again.at(rx, ry), 255, 255, 255, 0);
    }

    // An image replaced by a new version between two items of one scene: both show the newer.
    TTextureMaterialSource m;
    m.setTexture(solid(1, 1, 255, 0, 0));
    const RenderMaterial red = m.renderMaterial();
    m.setTexture(solid(1, 1, 0, 0, 255));
    const RenderMaterial blue = m.renderMaterial();
    ASSERT_EQ(red.image->id(), blue.image->id());
    const Mesh a = facingQuad(left, 1), b = facingQuad(right, 1);
    RenderList list = cameraList();
    list.items.push_back(item(a));
    list.items.back().material = red;
    list.items.push_back(item(b));
    list.items.back().material = blue;
    const Pixels p = draw(harness(), list);
    const auto [lx, ly] = at(left);
    const auto [rx, ry] = at(right);
    expectColor(p.at(lx, ly), 0, 0, 255, 0);
    expectColor(p.at(rx, ry), 0, 0, 255, 0);
}

// An image read from a PNG is named by the frames only: drawn, a frame decodes nothing, and a renderer that does
// not hold the image refuses it. Its owner has it uploaded before the frame, then lets go of its pixels: the
// driver alone holds them. One given by code rides with the frames and stays with its material. A renderer made
// again is given the image decoded again by its owner: the same picture.
TEST_F(TextureTest, AnImageFromAFileIsUploadedFromItsOwnerAndDecodedAgainForANewRenderer) {
    const std::span<const std::uint8_t> png = assets::find("flame.png");
    int decodes = 0;
    std::weak_ptr<const Image> lastDecoded;
    const auto decodeFlame = [png, &decodes, &lastDecoded] {
        ++decodes;
        auto image = std::make_shared<const Image>(decodePng(png, "flame.png"));
        lastDecoded = image;
        return image;
    };
    std::shared_ptr<const Image> decoded = decodeFlame();
    std::shared_ptr<const Image> pixels = image(2, 1, {255, 0, 0, 255, 0, 0, 255, 255});
    const std::weak_ptr<const Image> watchPixels = pixels;
    TTextureMaterialSource fromFile, fromCode;
    fromFile.setTexture(std::move(decoded), decodeFlame);
    fromCode.setTexture(std::move(pixels));

    const Mesh left = facingQuad({-1.5f, 0, 0}, 1.4f), right = facingQuad({1.5f, 0, 0}, 1.4f);
    const auto listNow = [&] {
        RenderList list = cameraList();
        list.items.push_back(item(left, &fromFile));
        list.items.push_back(item(right, &fromCode));
        return list;
    };
    const auto uploadFromOwner = [&fromFile](GlRenderer& renderer) {
        renderer.uploadImage(fromFile.image()->id(), fromFile.image()->version(), *fromFile.residentPixels());
        fromFile.pixelsUploaded();
    };
    {
        const RenderList list = listNow();
        harness().use(list.width, list.height);
        EXPECT_THROW(harness().renderer().draw(Frame::ofScene(list, kBackground)), std::logic_error)
            << "a frame named an image the renderer does not hold, and was drawn";
    }
    EXPECT_EQ(decodes, 1);
    uploadFromOwner(harness().renderer());
    EXPECT_TRUE(harness().renderer().holdsImage(fromFile.image()->id(), fromFile.image()->version()));
    EXPECT_TRUE(lastDecoded.expired()) << "the decoded pixels outlived their upload";
    const Pixels first = draw(harness(), listNow());
    int flamePixels = 0;
    for (int y = 0; y < first.height; ++y)
        for (int x = 0; x < first.width / 2; ++x)
            if (first.at(x, y).r > first.at(x, y).b + 40) ++flamePixels;
    ASSERT_GT(flamePixels, 1000) << "the flame image was not drawn";
    EXPECT_FALSE(watchPixels.expired()) << "pixels given by code were let go: nothing could bring them back";

    // Drawn again by the same renderer from its uploads alone: nothing to decode.
    EXPECT_EQ(draw(harness(), listNow()).rgba, first.rgba);
    EXPECT_EQ(decodes, 1);

    // A second renderer in the same context holds nothing: the flame is decoded again, and the picture is the same.
    const RenderList fresh = listNow();
    harness().use(fresh.width, fresh.height);
    GlRenderer second;
    uploadFromOwner(second);
    EXPECT_EQ(decodes, 2);
    EXPECT_TRUE(lastDecoded.expired()) << "the pixels decoded again outlived their upload";
    second.draw(Frame::ofScene(fresh, kBackground));
    const std::vector<std::uint8_t> secondPicture = second.readPixels(0, 0, fresh.width, fresh.height);
    EXPECT_TRUE(secondPicture == first.rgba) << "the image decoded again drew another picture";
}

}  // namespace
}  // namespace brasa::test
