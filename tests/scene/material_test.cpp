// A material's image once a renderer holds it: which pixels are let go, what the render list still gets of
// them, and how they come back for a renderer that does not hold them.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "scene/material.h"
#include "scene/render_list.h"

namespace brasa {
namespace {

// A 2 x 1 image: one opaque texel and one (when `halfClear`) half transparent.
std::shared_ptr<const Image> twoTexels(bool halfClear) {
    auto image = std::make_shared<Image>();
    image->width = 2;
    image->height = 1;
    image->rgba = {10, 20, 30, 255, 40, 50, 60, static_cast<std::uint8_t>(halfClear ? 128 : 255)};
    return image;
}

// Materials owned by one root, as a form owns those its description makes; images from a "file" are decoded
// again by a decoder that counts its calls.
struct Materials {
    TTextureMaterialSource root;
    TTextureMaterialSource* fromFile = new TTextureMaterialSource;
    TLightMaterialSource* fromFileLit = new TLightMaterialSource;
    TTextureMaterialSource* fromCode = new TTextureMaterialSource;
    TTextureMaterialSource* none = new TTextureMaterialSource;
    int decodes = 0;

    Materials() {
        root.insertComponent(fromFile);
        // At any depth of ownership.
        fromFile->insertComponent(fromFileLit);
        root.insertComponent(fromCode);
        root.insertComponent(none);
        fromFile->setTexture(twoTexels(true), [this] {
            ++decodes;
            return twoTexels(true);
        });
        fromFileLit->setTexture(twoTexels(false), [this] {
            ++decodes;
            return twoTexels(false);
        });
        fromCode->setTexture(twoTexels(false));
    }
};

RenderList listOf(const std::vector<const TMaterialSource*>& materials) {
    RenderList list;
    for (const TMaterialSource* m : materials) {
        RenderItem item;
        item.material = m->renderMaterial();
        list.items.push_back(item);
    }
    return list;
}

TEST(MaterialPixels, OnlyUploadedImagesThatCanBeDecodedAgainAreLetGo) {
    Materials m;
    const std::weak_ptr<const Image> watch = [&] {
        auto image = twoTexels(true);
        std::weak_ptr<const Image> w = image;
        m.fromFile->setTexture(std::move(image), [&m] {
            ++m.decodes;
            return twoTexels(true);
        });
        return w;
    }();
    const RenderMaterial before = m.fromFile->renderMaterial();
    const RenderMaterial codeBefore = m.fromCode->renderMaterial();
    const std::set<std::uint64_t> uploaded = {m.fromFile->textureId(), m.fromCode->textureId()};

    EXPECT_EQ(releaseUploadedImages(m.root, [&](std::uint64_t id) { return uploaded.count(id) != 0; }), 1);
    EXPECT_TRUE(watch.expired()) << "the material kept the decoded pixels after the upload";
    EXPECT_TRUE(m.fromFile->pixelsReleased());
    EXPECT_FALSE(m.fromFileLit->pixelsReleased()) << "let go of an image no renderer holds";
    EXPECT_FALSE(m.fromCode->pixelsReleased()) << "let go of pixels given by code: nothing could bring them back";
    EXPECT_FALSE(m.fromCode->releasePixels());
    EXPECT_FALSE(m.none->releasePixels());
    EXPECT_EQ(m.none->texture(), nullptr);
    EXPECT_EQ(m.decodes, 0);

    // The list still gets what it draws with: kind, size, id and opacity, without texels.
    const RenderMaterial after = m.fromFile->renderMaterial();
    EXPECT_EQ(after.kind, TMaterialKind::Image);
    ASSERT_NE(after.image, nullptr);
    EXPECT_EQ(after.image->width, 2);
    EXPECT_EQ(after.image->height, 1);
    EXPECT_TRUE(after.image->rgba.empty());
    EXPECT_EQ(after.imageId, before.imageId);
    EXPECT_FALSE(after.imageOpaque);
    EXPECT_EQ(m.fromCode->renderMaterial(), codeBefore);

    // Told again with every image held, the lit one goes too, and a list drawing it is pointed at what is left
    // of it (its pixels are freed); nothing is decoded.
    RenderList list = listOf({m.fromFileLit, m.fromCode});
    EXPECT_EQ(releaseUploadedImages(m.root, [](std::uint64_t) { return true; }, &list), 1);
    EXPECT_TRUE(m.fromFileLit->pixelsReleased());
    EXPECT_EQ(list.items[0].material, m.fromFileLit->renderMaterial());
    EXPECT_TRUE(list.items[0].material.image->rgba.empty());
    EXPECT_EQ(list.items[1].material, codeBefore);
    EXPECT_EQ(m.decodes, 0);
}

TEST(MaterialPixels, ImagesARendererDoesNotHoldAreDecodedAgainForIt) {
    Materials m;
    releaseUploadedImages(m.root, [](std::uint64_t) { return true; });
    ASSERT_TRUE(m.fromFile->pixelsReleased());
    ASSERT_TRUE(m.fromFileLit->pixelsReleased());
    // The file image drawn twice, the lit one and the one given by code once.
    RenderList list = listOf({m.fromFile, m.fromFileLit, m.fromFile, m.fromCode});

    // A renderer that holds the lit image only: the other comes back once, and every item drawing it sees it.
    const std::uint64_t held = m.fromFileLit->textureId();
    EXPECT_EQ(restoreImagesToUpload(m.root, list, [held](std::uint64_t id) { return id == held; }), 1);
    EXPECT_EQ(m.decodes, 1);
    EXPECT_FALSE(m.fromFile->pixelsReleased());
    EXPECT_TRUE(m.fromFileLit->pixelsReleased());
    const std::shared_ptr<const Image> expected = twoTexels(true);
    for (int i : {0, 2}) {
        SCOPED_TRACE(i);
        ASSERT_NE(list.items[i].material.image, nullptr);
        EXPECT_EQ(list.items[i].material.image->rgba, expected->rgba);
        EXPECT_EQ(list.items[i].material, m.fromFile->renderMaterial());
    }
    EXPECT_TRUE(list.items[1].material.image->rgba.empty());

    // A new renderer holds nothing: what is still let go comes back; what has its pixels is not decoded again.
    EXPECT_EQ(restoreImagesToUpload(m.root, list, [](std::uint64_t) { return false; }), 1);
    EXPECT_EQ(m.decodes, 2);
    EXPECT_EQ(list.items[1].material.image->rgba, twoTexels(false)->rgba);
    EXPECT_EQ(restoreImagesToUpload(m.root, list, [](std::uint64_t) { return false; }), 0);
    EXPECT_EQ(m.decodes, 2);
}

TEST(MaterialPixels, AnImageDecodedAgainOfAnotherSizeIsAnError) {
    TTextureMaterialSource material;
    material.setName("textureBois");
    material.setTexture(twoTexels(false), [] {
        auto image = std::make_shared<Image>(*twoTexels(false));
        image->width = 1;
        return std::shared_ptr<const Image>(std::move(image));
    });
    ASSERT_TRUE(material.releasePixels());
    try {
        material.restorePixels();
        FAIL() << "expected an error";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("\"textureBois\""), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("2 x 1"), std::string::npos) << e.what();
    }
    EXPECT_TRUE(material.pixelsReleased());
}

TEST(MaterialPixels, ANewImageTakesBackThePlaceOfPixelsLetGo) {
    TTextureMaterialSource material;
    material.setTexture(twoTexels(true), [] { return twoTexels(true); });
    const std::uint64_t firstId = material.textureId();
    ASSERT_TRUE(material.releasePixels());
    material.setTexture(twoTexels(false));
    EXPECT_FALSE(material.pixelsReleased());
    EXPECT_NE(material.textureId(), firstId);
    EXPECT_EQ(material.texture()->rgba.size(), 8u);
    EXPECT_TRUE(material.renderMaterial().imageOpaque);
    material.setTexture(nullptr);
    EXPECT_FALSE(material.pixelsReleased());
    EXPECT_EQ(material.texture(), nullptr);
    EXPECT_EQ(material.renderMaterial().kind, TMaterialKind::Plain);
}

}  // namespace
}  // namespace brasa
