// A material's image as the frames name it and a renderer holds it: which pixels ride with the frames, which are
// held until a renderer has them, and how they come back for a renderer that does not hold them.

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

// An image read from a file is named by the frames only: its pixels are held until a renderer has them
// (pixelsUploaded()), then decoded again for a renderer made again; reading the material (a frame's build) changes
// nothing.
TEST(MaterialPixels, PixelsFromAFileAreHeldUntilUploadedThenDecodedAgain) {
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
    // Reads alone give the same thing each time and take nothing away; the frames carry no pixels.
    const RenderMaterial read = m.fromFile->renderMaterial();
    ASSERT_NE(read.image, nullptr);
    EXPECT_EQ(read.image.get(), m.fromFile->image());
    EXPECT_FALSE(read.image->holdsPixels());
    EXPECT_THROW(read.image->pixels(), std::logic_error);
    EXPECT_EQ(m.fromFile->renderMaterial(), read);
    EXPECT_EQ(read.image->width(), 2);
    EXPECT_EQ(read.image->height(), 1);
    EXPECT_FALSE(read.imageOpaque);
    EXPECT_EQ(read.kind, TMaterialKind::Image);

    // Until a renderer has them, the owner gives the pixels it was given, without decoding.
    EXPECT_EQ(m.fromFile->residentPixels(), watch.lock());
    EXPECT_EQ(m.fromFile->residentPixels(), m.fromFile->residentPixels());
    EXPECT_EQ(m.decodes, 0);

    // Uploaded, they are let go of, the frames' name unchanged.
    m.fromFile->pixelsUploaded();
    EXPECT_TRUE(watch.expired()) << "the material kept the decoded pixels after a renderer had them";
    EXPECT_EQ(m.fromFile->renderMaterial(), read) << "the same image, which a renderer holds already";

    // Asked of the material now (a renderer made again), they are decoded again, each time.
    const std::shared_ptr<const Image> again = m.fromFile->residentPixels();
    EXPECT_EQ(m.decodes, 1);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->rgba, twoTexels(true)->rgba);
    m.fromFile->residentPixels();
    EXPECT_EQ(m.decodes, 2);
}

// A frame built with a material's image reads it whole after the material took another image or none, and the
// material's id names every image it has, each under a new version.
TEST(MaterialPixels, AFrameKeepsTheImageItWasBuiltWithWhateverTheMaterialDoesLater) {
    Materials m;
    auto first = std::make_shared<Image>(*twoTexels(true));
    const std::weak_ptr<const Image> watch = first;
    m.fromCode->setTexture(std::move(first));
    const RenderMaterial built = m.fromCode->renderMaterial();
    m.fromCode->setTexture(twoTexels(false));
    const RenderMaterial next = m.fromCode->renderMaterial();
    m.fromCode->setTexture(nullptr);
    EXPECT_EQ(m.fromCode->renderMaterial().image, nullptr);
    ASSERT_FALSE(watch.expired()) << "the frame's image went with the material's";
    EXPECT_EQ(built.image->pixels()->rgba, twoTexels(true)->rgba);
    EXPECT_FALSE(built.imageOpaque);
    EXPECT_TRUE(next.imageOpaque);
    EXPECT_EQ(built.image->id(), m.fromCode->objectId());
    EXPECT_EQ(next.image->id(), built.image->id());
    EXPECT_NE(next.image->version(), built.image->version());
    EXPECT_NE(m.fromFile->image()->id(), built.image->id()) << "each material names its images apart";
}

TEST(MaterialPixels, PixelsGivenByCodeStayWithTheirMaterial) {
    Materials m;
    const ImageSource* image = m.fromCode->image();
    ASSERT_NE(image, nullptr);
    const std::shared_ptr<const Image> first = image->pixels();
    EXPECT_EQ(image->pixels(), first) << "nothing could bring them back";
    EXPECT_TRUE(image->holdsPixels()) << "they ride with the frames";
    m.fromCode->pixelsUploaded();
    EXPECT_EQ(m.fromCode->residentPixels(), first) << "pixels given by code are kept";
    EXPECT_EQ(m.none->image(), nullptr);
    EXPECT_EQ(m.none->residentPixels(), nullptr);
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
    material.pixelsUploaded();
    ASSERT_FALSE(material.image()->holdsPixels());
    try {
        material.residentPixels();
        FAIL() << "expected an error";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("\"textureBois\""), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("2 x 1"), std::string::npos) << e.what();
    }
}

TEST(MaterialPixels, ANewImageTakesThePlaceOfPixelsLetGo) {
    TTextureMaterialSource material;
    material.setTexture(twoTexels(true), [] { return twoTexels(true); });
    const std::uint64_t firstVersion = material.image()->version();
    material.pixelsUploaded();
    ASSERT_FALSE(material.image()->holdsPixels());
    material.setTexture(twoTexels(false));
    EXPECT_TRUE(material.image()->holdsPixels());
    EXPECT_NE(material.image()->version(), firstVersion);
    material.pixelsUploaded();
    EXPECT_TRUE(material.image()->holdsPixels()) << "pixels given by code cannot be brought back";
    EXPECT_EQ(material.image()->pixels()->rgba.size(), 8u);
    EXPECT_TRUE(material.renderMaterial().imageOpaque);
    material.setTexture(nullptr);
    EXPECT_EQ(material.image(), nullptr);
    EXPECT_EQ(material.renderMaterial().kind, TMaterialKind::Plain);
}

}  // namespace
}  // namespace brasa
