#include "platform/control_layer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>

#include "tests/controls/bar_fixture.h"

namespace brasa {
namespace {

using test::Bar;

TEST(ControlLayer, CoversTheBarAndMatchesTheFullPicture) {
    Bar bar;
    ControlLayer layer(*bar.layVent);
    struct Row {
        const char* name;
        float scale;
        int x, y, w, h;
    };
    const Row rows[] = {{"100 %", 1, 0, 563, 454, 30}, {"150 %", 1.5f, 0, 844, 681, 46}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const int cw = static_cast<int>(std::ceil(454 * r.scale)), ch = static_cast<int>(std::ceil(593 * r.scale));
        const LayerImage& img = layer.render(r.scale, cw, ch);
        EXPECT_EQ(img.x, r.x);
        EXPECT_EQ(img.y, r.y);
        EXPECT_EQ(img.width, r.w);
        EXPECT_EQ(img.height, r.h);
        // Same pixels as the bar drawn alone into the whole client area (gradients may round one step
        // differently at another place in the image).
        auto full = renderControlTree(*bar.layVent, 454, 593, r.scale);
        const std::uint8_t* fp = full->pixels();
        int worst = 0;
        for (int y = 0; y < img.height; ++y) {
            const auto* a = img.pixels + static_cast<size_t>(y) * img.stride;
            const auto* b = fp + static_cast<size_t>(y + img.y) * full->stride() + static_cast<size_t>(img.x) * 4;
            for (int i = 0; i < img.width * 4; ++i) worst = std::max(worst, std::abs(int(a[i]) - int(b[i])));
        }
        EXPECT_LE(worst, 1);
        // Transparent where the layout shows nothing.
        EXPECT_EQ(img.pixels[3], 0);
    }
}

TEST(ControlLayer, RedrawsOnlyWhenSomethingInTheBarChanged) {
    Bar bar;
    ControlLayer layer(*bar.layVent);
    EXPECT_TRUE(layer.dirty());
    layer.render(1, 454, 593);
    EXPECT_FALSE(layer.dirty());
    layer.render(1, 454, 593);
    EXPECT_EQ(layer.redraws(), 1);

    struct Row {
        const char* name;
        std::function<void(Bar&)> change;
    };
    const Row rows[] = {
        {"value", [](Bar& b) { b.track->setValue(7); }},
        {"focus glow", [](Bar& b) { b.key(Key::Tab); }},
        {"hover colour", [](Bar& b) {
             b.move(227 + 63, 577);
             b.tick(0.05);
         }},
        {"window width", [](Bar& b) { b.form->clientResized(500, 593); }},
    };
    int expected = 1;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        r.change(bar);
        EXPECT_TRUE(layer.dirty());
        layer.render(1, 500, 593);
        EXPECT_EQ(layer.redraws(), ++expected);
        EXPECT_FALSE(layer.dirty());
    }
    // Changes outside the bar leave it alone; a new device scale redraws it.
    static_cast<TControl*>(bar.form->findComponent("viewport"))->repaint();
    EXPECT_FALSE(layer.dirty());
    layer.render(1.25f, 625, 742);
    EXPECT_EQ(layer.redraws(), expected + 1);
}

TEST(ControlLayer, IsClippedToTheClientArea) {
    Bar bar(200, 593);  // the track bar and its glow reach beyond the window's left and right edges
    bar.key(Key::Tab);
    ControlLayer layer(*bar.layVent);
    const LayerImage& img = layer.render(1, 200, 593);
    EXPECT_EQ(img.x, 0);
    EXPECT_EQ(img.width, 200);
    EXPECT_EQ(img.y, 563);
    EXPECT_EQ(img.height, 30);
}

}  // namespace
}  // namespace brasa
