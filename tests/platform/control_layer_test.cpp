#include "platform/control_layer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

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
        EXPECT_EQ(img.width(), r.w);
        EXPECT_EQ(img.height(), r.h);
        // Same pixels as the bar drawn alone into the whole client area (gradients may round one step
        // differently at another place in the image).
        auto full = renderControlTree(*bar.layVent, 454, 593, r.scale);
        const std::uint8_t* fp = full->pixels();
        int worst = 0;
        for (int y = 0; y < img.height(); ++y) {
            const auto* a = img.pixels->bgra.data() + static_cast<size_t>(y) * img.pixels->stride;
            const auto* b = fp + static_cast<size_t>(y + img.y) * full->stride() + static_cast<size_t>(img.x) * 4;
            for (int i = 0; i < img.width() * 4; ++i) worst = std::max(worst, std::abs(int(a[i]) - int(b[i])));
        }
        EXPECT_LE(worst, 1);
        // Transparent where the layout shows nothing.
        EXPECT_EQ(img.pixels->bgra[3], 0);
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

TEST(ControlLayer, ANewDeviceScaleAloneRedrawsItAtThatScale) {
    // The window keeps its device size while the system's scale changes under it: 681 x 890 device pixels are
    // 454 x 593 logical ones at 150 %, 681 x 890 at 100 %.
    Bar bar;
    ControlLayer layer(*bar.layVent);
    const LayerImage& at100 = layer.render(1, 681, 890);
    EXPECT_EQ(at100.y, 563);
    EXPECT_EQ(at100.height(), 30);
    const LayerImage& at150 = layer.render(1.5f, 681, 890);
    EXPECT_EQ(layer.redraws(), 2);
    EXPECT_EQ(at150.x, 0);
    EXPECT_EQ(at150.y, 844);
    EXPECT_EQ(at150.width(), 681);
    EXPECT_EQ(at150.height(), 46);
}

TEST(ControlLayer, CoversWhatItsControlsDrawAndNoMore) {
    struct Row {
        const char* name;
        std::function<TControl&(Bar&)> root;
        std::function<void(Bar&)> change;
        int x, y, w, h;
    };
    const Row rows[] = {
        // An empty control anywhere draws nothing, visible or not.
        {"a visible control of zero width above the bar", [](Bar& b) -> TControl& { return *b.layVent; },
         [](Bar& b) {
             auto* c = new TRoundRect();
             c->setParent(b.layVent);
             c->setBounds(10, -400, 0, 50);
         },
         0, 563, 454, 30},
        {"a visible control of zero height above the bar", [](Bar& b) -> TControl& { return *b.layVent; },
         [](Bar& b) {
             auto* c = new TRoundRect();
             c->setParent(b.layVent);
             c->setBounds(10, -400, 50, 0);
         },
         0, 563, 454, 30},
        // The focus glow reaches 8 pixels around the groove (x 64 to 390, y 574.5 to 580.5 in the client
        // area), past the track bar's own box (x 60 to 394, y 568 to 587), and falls inside the layer.
        {"the focus glow beyond the track bar", [](Bar& b) -> TControl& { return *b.track; },
         [](Bar& b) { b.key(Key::Tab); }, 56, 566, 342, 23},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Bar bar;
        r.change(bar);
        ControlLayer layer(r.root(bar));
        const LayerImage& img = layer.render(1, 454, 593);
        EXPECT_EQ(img.x, r.x);
        EXPECT_EQ(img.y, r.y);
        EXPECT_EQ(img.width(), r.w);
        EXPECT_EQ(img.height(), r.h);
    }
    // And it is drawn there: in the column at x 58, two pixels left of the track bar.
    Bar bar;
    bar.key(Key::Tab);
    ControlLayer layer(*bar.track);
    const LayerImage& img = layer.render(1, 454, 593);
    ASSERT_EQ(img.x, 56);
    int alpha = 0;
    for (int y = 0; y < img.height(); ++y)
        alpha = std::max<int>(alpha, img.pixels->bgra[static_cast<size_t>(y) * img.pixels->stride + 4 * 2 + 3]);
    EXPECT_GT(alpha, 0) << "nothing of the glow left of the track bar";
}

// What a frame took of the bar stays as it was: a redraw goes into new pixels, and an unchanged bar hands out the
// very pixels it drew last, copying nothing.
TEST(ControlLayer, ARedrawLeavesThePixelsHandedOutBeforeAsTheyWere) {
    Bar bar;
    ControlLayer layer(*bar.layVent);
    const std::shared_ptr<const LayerPixels> first = layer.render(1, 454, 593).pixels;
    ASSERT_NE(first, nullptr);
    const std::vector<std::uint8_t> firstBytes = first->bgra;
    EXPECT_EQ(layer.render(1, 454, 593).pixels, first) << "the bar unchanged, its pixels were drawn or copied again";

    bar.track->setValue(9);
    const std::shared_ptr<const LayerPixels> moved = layer.render(1, 454, 593).pixels;
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(layer.redraws(), 2);
    EXPECT_NE(moved, first);
    EXPECT_TRUE(first->bgra == firstBytes) << "the thumb moved in the pixels a frame had already taken";
    EXPECT_FALSE(moved->bgra == firstBytes) << "the thumb did not move in the new pixels";
    EXPECT_EQ(moved->width, first->width);
    EXPECT_EQ(moved->height, first->height);
}

TEST(ControlLayer, DrawingReadsTheTreeWithoutChangingIt) {
    // Drawn in the build phase of a frame, the layer must leave the tree as it found it: the form's pending
    // repaint stays for the paint to serve, and a second picture of the same subtree (another painter) still
    // sees the change the first one drew.
    Bar bar;
    ControlLayer first(*bar.layVent), second(*bar.layVent);
    first.render(1, 454, 593);
    second.render(1, 454, 593);
    bar.form->clearRepaintRequest();
    bar.layVent->clearRepaintRequest();

    bar.track->setValue(7);
    first.render(1, 454, 593);
    EXPECT_TRUE(bar.form->repaintRequested());
    EXPECT_TRUE(bar.layVent->repaintRequested());
    EXPECT_FALSE(first.dirty());
    EXPECT_TRUE(second.dirty());
    second.render(1, 454, 593);
    EXPECT_EQ(second.redraws(), 2);
}

TEST(ControlLayer, IsClippedToTheClientArea) {
    Bar bar(200, 593);  // the track bar and its glow reach beyond the window's left and right edges
    bar.key(Key::Tab);
    ControlLayer layer(*bar.layVent);
    const LayerImage& img = layer.render(1, 200, 593);
    EXPECT_EQ(img.x, 0);
    EXPECT_EQ(img.width(), 200);
    EXPECT_EQ(img.y, 563);
    EXPECT_EQ(img.height(), 30);
}

}  // namespace
}  // namespace brasa
