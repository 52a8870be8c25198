/*
 * Tests ImagePreloader, which takes a list of names and a function that returns bytes, decodes the
 * images on a worker, and hands each one out by name. testBytes is the byte source throughout: it
 * passes most names on to the embedded files and makes two names fail in different ways. The first
 * tests ask the preloader directly. The later ones go through ReadWithPreloader, which parses a
 * small material description so that the reader takes its texture from the preloader or, for names
 * it was not given, from testBytes.
 */
#include "platform/image_preloader.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "assets/embedded.h"
#include "core/description_reader.h"
#include "platform/png_image.h"
#include "scene/material.h"
#include "scene/scene_classes.h"

namespace brasa {
namespace {

// Twelve bytes, more than the 8 of a PNG signature, so the data is refused for its content and not
// for being short. The span testBytes returns does not own them, so they need static storage.
const std::uint8_t kNotAPng[] = {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0, 0, 0};

// Embedded files, plus one that is not a PNG and one that is missing.
std::span<const std::uint8_t> testBytes(const std::string& name) {
    if (name == "bad.png") return kNotAPng;
    if (name == "missing.png") throw std::runtime_error("no embedded file called \"missing.png\"");
    return assets::find(name);
}

TEST(ImagePreloader, GivesTheSamePixelsAsDecodingOnTheSpot) {
    const std::vector<std::string> names = {"flame.png", "bark.png"};
    ImagePreloader preloader(names, testBytes);
    for (const std::string& name : names) {
        const std::shared_ptr<const Image> early = preloader.image(name);
        ASSERT_NE(early, nullptr) << name;
        const Image now = decodePng(assets::find(name), name);
        EXPECT_EQ(early->width, now.width) << name;
        EXPECT_EQ(early->height, now.height) << name;
        EXPECT_TRUE(early->rgba == now.rgba) << name;
        // Asked again, the same decoded image, not a second copy.
        EXPECT_EQ(preloader.image(name), early) << name;
    }
    EXPECT_EQ(preloader.image("ground.png"), nullptr) << "a name it was not given";
}

TEST(ImagePreloader, ErrorsReachWhoeverAsksAndSpoilNothingElse) {
    ImagePreloader preloader({"bad.png", "missing.png", "flame.png"}, testBytes);
    // The second round checks that asking once does not use the error up.
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            preloader.image("bad.png");
            ADD_FAILURE() << "no error for data that is not a PNG";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find("decodePng(): expected PNG data in \"bad.png\""), std::string::npos)
                << e.what();
        }
        try {
            preloader.image("missing.png");
            ADD_FAILURE() << "no error for a missing file";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "no embedded file called \"missing.png\"");
        }
    }
    // Listed after both failing names, so it also shows that the work went on past them.
    ASSERT_NE(preloader.image("flame.png"), nullptr);
    EXPECT_EQ(preloader.image("flame.png")->width, 48);
}

TEST(ImagePreloader, NothingTakenIsFine) {
    // The program may fail (no display) before the form asks for anything: the worker is waited for.
    std::atomic<int> reads = 0;
    {
        // The counter is atomic because the worker increments it, and it is declared outside the
        // block so that it outlives the preloader.
        ImagePreloader preloader({"forest.png", "bad.png"}, [&reads](const std::string& name) {
            ++reads;
            return testBytes(name);
        });
    }
    EXPECT_EQ(reads, 2) << "the preloader went before its worker was done";
}

struct ReadWithPreloader : ::testing::Test {
    ReadWithPreloader() { registerSceneClasses(classes); }
    // Reads the material description with the preloader as the reader's image source.
    TTextureMaterialSource* read(const std::string& image, ImagePreloader& preloader) {
        DescriptionReader reader(classes, testBytes);
        reader.setImageSource(imageSource(&preloader, testBytes));
        const std::string description =
            "object m: TTextureMaterialSource\n\n  Texture = asset(\"" + image + "\")\nend\n";
        // Call read once per test: this assignment replaces the list the destructor deletes from.
        // If reading throws, the list stays empty.
        objects = reader.readObjects(parseDescription(description, "m.brasa"), "m.brasa");
        // The fixture keeps ownership of the object. The result is null if the first object is of
        // another class.
        return dynamic_cast<TTextureMaterialSource*>(objects.at(0));
    }
    ~ReadWithPreloader() override {
        for (TTreeObject* o : objects) delete o;
    }
    ClassRegistry classes;
    std::vector<TTreeObject*> objects;
};

TEST_F(ReadWithPreloader, TheMaterialTakesTheImageDecodedAhead) {
    ImagePreloader preloader({"flame.png"}, testBytes);
    const TTextureMaterialSource* m = read("flame.png", preloader);
    ASSERT_NE(m, nullptr);
    ASSERT_NE(m->image(), nullptr);
    // Compares pointers, so an equal but separately decoded copy would fail.
    EXPECT_EQ(m->residentPixels(), preloader.image("flame.png"));
}

TEST_F(ReadWithPreloader, AnImageNotDecodedAheadIsDecodedOnTheSpot) {
    ImagePreloader preloader({"flame.png"}, testBytes);
    const TTextureMaterialSource* m = read("bark.png", preloader);
    ASSERT_NE(m, nullptr);
    ASSERT_NE(m->image(), nullptr);
    // The width tells bark.png from the preloaded flame.png, which is 48 wide.
    EXPECT_EQ(m->residentPixels()->width, 626);
}

TEST_F(ReadWithPreloader, AnImageThatFailedAheadIsReportedWithItsLineAndProperty) {
    ImagePreloader preloader({"bad.png"}, testBytes);
    try {
        read("bad.png", preloader);
        ADD_FAILURE() << "no error";
    } catch (const DescriptionError& e) {
        const std::string message = e.what();
        // The decoder's message must arrive whole behind the place in the description, which the
        // decoder itself does not know.
        EXPECT_NE(message.find("m.brasa line 3: property \"Texture\" of TTextureMaterialSource \"m\": decodePng(): "
                               "expected PNG data in \"bad.png\""),
                  std::string::npos)
            << message;
    }
}

}  // namespace
}  // namespace brasa
