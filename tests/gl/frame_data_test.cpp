// A frame holds what it draws: meshes by id with their data, images given by code with their pixels and images
// read from a file by id alone (their owner uploads them), none of it reached through the tree.

#include "tests/gl/gl_harness.h"

#include "scene/light.h"
#include "scene/sphere.h"
#include "scene/viewport3d.h"

namespace brasa::test {
namespace {

// A 2 x 2 image of four colours, so that a picture shows which image was drawn and how it lay.
std::shared_ptr<const Image> fourColours(std::uint8_t shade) {
    return image(2, 2, {255, shade, 0, 255, 0, 255, shade, 255, shade, 0, 255, 255, 255, 255, shade, 255});
}

// A lit globe with an image given by code and an unlit one with an image read from a "file", which its material
// lets go of once a renderer holds it; the materials belong to no one, so that the test frees them.
struct GlobeScene {
    TViewport3D viewport;
    TLightMaterialSource* lit = new TLightMaterialSource;
    TTextureMaterialSource* fromFile = new TTextureMaterialSource;
    TSphere* litGlobe = nullptr;
    TSphere* unlitGlobe = nullptr;
    int decodes = 0;

    GlobeScene() {
        viewport.setColor(0x00000000);
        auto* light = new TLight;
        light->setParent(&viewport);
        light->setRotationAngleX(330);
        lit->setTexture(fourColours(0));
        fromFile->setTexture(fourColours(128), [this] {
            ++decodes;
            return fourColours(128);
        });
        litGlobe = addGlobe(-2.5f, lit);
        unlitGlobe = addGlobe(2.5f, fromFile);
    }
    ~GlobeScene() {
        delete lit;
        delete fromFile;
    }
    GlobeScene(const GlobeScene&) = delete;
    GlobeScene& operator=(const GlobeScene&) = delete;

    TSphere* addGlobe(float x, TMaterialSource* material) {
        auto* globe = new TSphere;
        globe->setParent(&viewport);
        globe->setSize(4, 4, 4);
        globe->setPositionX(x);
        globe->setRotationAngleY(30);
        globe->setSubdivisionsAxes(6);
        globe->setSubdivisionsHeight(4);
        globe->setMaterialSource(material);
        return globe;
    }
    static void rebuildFiner(TSphere& globe) {
        globe.setSubdivisionsAxes(40);
        globe.setSubdivisionsHeight(24);
    }
    // The image read from a file, uploaded from its owner as the painter does before a frame is drawn.
    void uploadImages(GlRenderer& renderer) {
        const ImageSource* image = fromFile->image();
        if (renderer.holdsImage(image->id(), image->version())) return;
        renderer.uploadImage(image->id(), image->version(), *fromFile->residentPixels());
        fromFile->pixelsUploaded();
    }
    // A frame's update, then its build.
    RenderList build() {
        RenderList list;
        viewport.updateFrame();
        viewport.buildFrame(list, 454, 593);
        return list;
    }
    // Every object a frame was built from changes, the images and the globes' meshes (rebuilt finer, which
    // rounds their outline), then goes.
    void changeThenFreeEverything() {
        lit->setTexture(fourColours(255));
        fromFile->setTexture(fourColours(64));
        for (TSphere* globe : {litGlobe, unlitGlobe}) rebuildFiner(*globe);
        delete litGlobe;
        delete unlitGlobe;
        delete lit;
        delete fromFile;
        litGlobe = unlitGlobe = nullptr;
        lit = nullptr;
        fromFile = nullptr;
    }
};

using FrameDataTest = GlTest;

// Built, then drawn after everything it was built from changed and was freed: by the renderer that drew it (from
// its uploads) and by one made again before the owners went (the image read from a file decoded again by its
// owner, every other mesh and image fetched from the frame), the same picture each time.
TEST_F(FrameDataTest, AFrameDrawsWhatItWasBuiltWithAfterItsObjectsChangedAndWent) {
    GlobeScene scene;
    const RenderList kept = scene.build();
    scene.uploadImages(harness().use(kept.width, kept.height));
    const Pixels before = draw(harness(), kept);
    EXPECT_EQ(scene.decodes, 0) << "the pixels decoded ahead were not the ones uploaded";

    harness().use(kept.width, kept.height);
    GlRenderer fresh;
    scene.uploadImages(fresh);
    EXPECT_EQ(scene.decodes, 1) << "a renderer made again had the image read from a file decoded again";
    scene.changeThenFreeEverything();

    const Pixels sameRenderer = draw(harness(), kept);
    EXPECT_TRUE(sameRenderer.rgba == before.rgba) << "the renderer that drew the frame drew it differently";

    harness().use(kept.width, kept.height);
    fresh.draw(Frame::ofScene(kept, kBackground));
    EXPECT_TRUE(fresh.readPixels(0, 0, kept.width, kept.height) == before.rgba)
        << "a new renderer drew the kept frame differently";
    EXPECT_EQ(scene.decodes, 1);
}

// What the renderer keeps is named by id and version: a new version of a mesh or an image replaces its upload
// at once, and the frame that carries the old one, drawn again, brings the old one back.
TEST_F(FrameDataTest, ANewVersionReplacesItsUploadAndAnOldFrameBringsTheOldOneBack) {
    GlobeScene scene;
    // A renderer of its own, holding no uploads of other tests.
    harness().use(454, 593);
    GlRenderer renderer;
    const auto draw = [&renderer](const RenderList& list) {
        renderer.draw(Frame::ofScene(list, kBackground));
        return Pixels{list.width, list.height, renderer.readPixels(0, 0, list.width, list.height)};
    };
    const RenderList first = scene.build();
    scene.uploadImages(renderer);
    const Pixels firstPicture = draw(first);
    const std::size_t textures = renderer.textures().size(), meshIds = renderer.meshes().ids();

    scene.lit->setTexture(fourColours(255));
    GlobeScene::rebuildFiner(*scene.litGlobe);
    const RenderList second = scene.build();
    const auto turns = [&renderer] { return renderer.targetSwitch().turns(); };
    const std::uint64_t turnsBefore = turns();
    const Pixels secondPicture = draw(second);
    const std::uint64_t replacingTurns = turns() - turnsBefore;
    EXPECT_FALSE(secondPicture.rgba == firstPicture.rgba) << "the new image and mesh were not drawn";
    {
        GlRenderer fresh;
        scene.uploadImages(fresh);
        fresh.draw(Frame::ofScene(second, kBackground));
        EXPECT_TRUE(fresh.readPixels(0, 0, second.width, second.height) == secondPicture.rgba)
            << "drawn over the old versions' uploads, the new ones did not show as they do from nothing";
    }
    EXPECT_EQ(renderer.textures().size(), textures) << "the old image's upload was kept beside the new one";
    EXPECT_EQ(renderer.meshes().ids(), meshIds);
    // Replacing uploads that the last frame's batches may still read goes through the one door, once a scene.
    const std::uint64_t turnsAgain = turns();
    draw(second);
    EXPECT_EQ(replacingTurns, turns() - turnsAgain + 1) << "the uploads were replaced without a turn of their own";

    EXPECT_TRUE(draw(first).rgba == firstPicture.rgba);
    EXPECT_TRUE(draw(second).rgba == secondPicture.rgba);
}

}  // namespace
}  // namespace brasa::test
