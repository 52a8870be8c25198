// A material's image as a renderer asks for it: which pixels are handed over and let go, which are kept, and how
// they come back for a renderer that does not hold them.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

#include "scene/material.h"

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

TEST(MaterialPixels, PixelsThatCanBeDecodedAgainAreHandedOverAtTheFirstAsk) {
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
    ASSERT_NE(before.image, nullptr);
    EXPECT_EQ(before.image, m.fromFile->image());
    EXPECT_TRUE(before.image->holdsPixels());

    // The first ask gets the pixels decoded ahead, and the material keeps none: once the asker lets go of them
    // (a renderer, once the driver has its copy), they are freed.
    std::shared_ptr<const Image> first = before.image->pixels();
    EXPECT_EQ(first, watch.lock());
    first.reset();
    EXPECT_TRUE(watch.expired()) << "the material kept the decoded pixels after handing them over";
    EXPECT_FALSE(before.image->holdsPixels());
    EXPECT_EQ(m.decodes, 0);

    // Asked again (a new renderer), they are decoded again; the list still gets the same material.
    const std::shared_ptr<const Image> again = before.image->pixels();
    EXPECT_EQ(m.decodes, 1);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->rgba, twoTexels(true)->rgba);
    EXPECT_EQ(before.image->width(), 2);
    EXPECT_EQ(before.image->height(), 1);
    EXPECT_FALSE(before.image->holdsPixels());
    EXPECT_EQ(m.fromFile->renderMaterial(), before);
    EXPECT_FALSE(before.imageOpaque);
    EXPECT_EQ(before.kind, TMaterialKind::Image);
}

TEST(MaterialPixels, PixelsGivenByCodeStayWithTheirMaterial) {
    Materials m;
    const ImageSource* image = m.fromCode->image();
    ASSERT_NE(image, nullptr);
    const std::shared_ptr<const Image> first = image->pixels();
    EXPECT_EQ(image->pixels(), first) << "nothing could bring them back";
    EXPECT_TRUE(image->holdsPixels());
    EXPECT_EQ(m.none->image(), nullptr);
    EXPECT_EQ(m.none->renderMaterial().kind, TMaterialKind::Plain);
    EXPECT_EQ(m.decodes, 0);
}

TEST(MaterialPixels, AnImageDecodedAgainOfAnotherSizeIsAnError) {
    TTextureMaterialSource material;
    material.setName("textureBois");
    material.setTexture(twoTexels(false), [] {
        auto image = std::make_shared<Image>(*twoTexels(false));
        image->width = 1;
        return std::shared_ptr<const Image>(std::move(image));
    });
    material.image()->pixels();
    try {
        material.image()->pixels();
        FAIL() << "expected an error";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("\"textureBois\""), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("2 x 1"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(material.image()->holdsPixels());
}

TEST(MaterialPixels, ANewImageTakesThePlaceOfPixelsHandedOver) {
    TTextureMaterialSource material;
    material.setTexture(twoTexels(true), [] { return twoTexels(true); });
    const std::uint64_t firstId = material.textureId();
    material.image()->pixels();
    ASSERT_FALSE(material.image()->holdsPixels());
    material.setTexture(twoTexels(false));
    EXPECT_TRUE(material.image()->holdsPixels());
    EXPECT_NE(material.textureId(), firstId);
    EXPECT_EQ(material.image()->pixels()->rgba.size(), 8u);
    EXPECT_TRUE(material.renderMaterial().imageOpaque);
    material.setTexture(nullptr);
    EXPECT_EQ(material.image(), nullptr);
    EXPECT_EQ(material.renderMaterial().kind, TMaterialKind::Plain);
}

}  // namespace
}  // namespace brasa
