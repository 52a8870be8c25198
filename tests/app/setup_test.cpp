#include "app/setup.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "assets/embedded.h"
#include "core/description_reader.h"

namespace brasa {
namespace {

std::string_view text(std::span<const std::uint8_t> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

TEST(ImagesNamedIn, TheMainFormNamesItsFourImagesInOrder) {
    EXPECT_EQ(imagesNamedIn(text(assets::find("principale.brasa")), "principale.brasa"),
              (std::vector<std::string>{"ground.png", "bark.png", "forest.png", "flame.png"}));
}

TEST(ImagesNamedIn, EachPngOnceAtAnyDepthAndNoOtherFiles) {
    const struct {
        const char* description;
        std::vector<std::string> names;
    } cases[] = {
        {"object a: TDummy\nend\n", {}},
        {"object a: TDummy\n  Texture = asset(\"x.png\")\n  object b: TDummy\n    Texture = asset(\"y.png\")\n"
         "    object c: TDummy\n      Texture = asset(\"x.png\")\n    end\n  end\nend\n",
         {"x.png", "y.png"}},
        {"object a: TDummy\n  Resource = asset(\"styles.brasa\")\n  Caption = \"z.png\"\n  Texture = asset(\".png\")\nend\n",
         {}},
    };
    for (const auto& c : cases) EXPECT_EQ(imagesNamedIn(c.description, "test"), c.names) << c.description;
    EXPECT_THROW(imagesNamedIn("object a: TDummy\n", "test"), DescriptionError);
}

}  // namespace
}  // namespace brasa
