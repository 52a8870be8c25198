#include "platform/cairo_canvas.h"

#include <cairo.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <vector>

#include "platform/control_layer.h"
#include "tests/controls/bar_fixture.h"

namespace {
// cairo makes a context only short of memory, which a test cannot arrange: cairo_create, as this program's code
// calls it, fails on demand instead, with the context in error cairo hands back then, and keeps a reference
// to the surface it was given so the test can tell whether anyone else still holds it.
bool failCairoCreate = false;
cairo_surface_t* surfaceOfFailedCreate = nullptr;
}  // namespace

extern "C" cairo_t* cairo_create(cairo_surface_t* target) {
    using Create = cairo_t* (*)(cairo_surface_t*);
    static const auto real = reinterpret_cast<Create>(::dlsym(RTLD_NEXT, "cairo_create"));
    if (!failCairoCreate) return real(target);
    surfaceOfFailedCreate = cairo_surface_reference(target);
    cairo_surface_t* finished = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    cairo_surface_finish(finished);
    cairo_t* broken = real(finished);
    cairo_surface_destroy(finished);
    return broken;
}

namespace brasa {
namespace {

using test::Bar;

int channelOf(TAlphaColor c, int shift) { return static_cast<int>((c >> shift) & 0xFF); }

void expectColourNear(TAlphaColor got, TAlphaColor want, int tolerance) {
    for (int shift : {24, 16, 8, 0})
        EXPECT_NEAR(channelOf(got, shift), channelOf(want, shift), tolerance)
            << std::hex << "got 0x" << got << ", want 0x" << want;
}

// The panel's own gradient at the centre of client pixel row `y` (the panel's outline runs 565.5 .. 590.5).
TAlphaColor panelAt(const Bar& bar, int y) {
    return brushColorAt(bar.panel->fill(), {0.5f, (static_cast<float>(y) + 0.5f - 565.5f) / 25.0f});
}

TEST(CairoBar, PanelIsDarkAtTheBottomAndBrightAtTheTop) {
    Bar bar;
    auto image = renderControlTree(*bar.form, 454, 593, 1);
    ASSERT_EQ(image->width(), 454);
    ASSERT_EQ(image->height(), 593);
    struct Row {
        const char* name;
        int x, y;
        TAlphaColor roughly;  // the named colour of that edge
    };
    // x 100 and 300 keep clear of the thumb; rows 589 and 566 lie just inside the black stroke.
    const Row rows[] = {
        {"near the bottom", 100, 589, 0xFF393939}, {"near the bottom, right", 300, 589, 0xFF393939},
        {"near the top", 100, 566, 0xFFA7A7A7},    {"near the top, right", 300, 566, 0xFFA7A7A7},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const TAlphaColor got = image->pixel(r.x, r.y);
        expectColourNear(got, panelAt(bar, r.y), 1);
        expectColourNear(got, r.roughly, 6);
    }
    // Outside the panel the background shows; on its bottom edge the black stroke.
    EXPECT_EQ(image->pixel(20, 577), 0xFF505050u);
    EXPECT_EQ(image->pixel(227, 300), 0xFF505050u);
    expectColourNear(image->pixel(227, 590), 0xFF000000, 2);
}

TEST(CairoBar, ThumbIsDrawnWhereTheValuePutsIt) {
    Bar bar;
    bar.key(Key::Tab);
    struct Row {
        const char* name;
        Key key;
        int centre;
    };
    const Row rows[] = {{"start", Key::None, 227}, {"End", Key::End, 384}, {"Home", Key::Home, 69}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        if (r.key != Key::None) bar.key(r.key);
        auto image = renderControlTree(*bar.form, 454, 593, 1);
        // Row 572 lies inside the ellipse's top (571 .. 583) and above the groove (574 .. 580): dark thumb
        // grey at the centre, the bright panel 8 px to either side.
        EXPECT_LT(channelOf(image->pixel(r.centre, 572), 16), 0x70);
        EXPECT_GT(channelOf(image->pixel(r.centre - 8, 572), 16), 0x80);
        EXPECT_GT(channelOf(image->pixel(r.centre + 8, 572), 16), 0x80);
        // Mirror images about the centre line, which runs between pixel columns centre - 1 and centre.
        for (int d = 0; d < 6; ++d)
            expectColourNear(image->pixel(r.centre - 1 - d, 577), image->pixel(r.centre + d, 577), 2);
    }
}

TEST(CairoBar, FocusGlowIsOrangeAndEndsWithin8PixelsOfTheGroove) {
    Bar bar;
    auto plain = renderControlTree(*bar.form, 454, 593, 1);
    bar.key(Key::Tab);
    auto glowing = renderControlTree(*bar.form, 454, 593, 1);

    // Just above the groove, away from the thumb: pulled toward xFFF69E2D.
    const TAlphaColor before = plain->pixel(120, 572), after = glowing->pixel(120, 572);
    EXPECT_GT(channelOf(after, 16) - channelOf(before, 16), 20);
    EXPECT_GT(channelOf(after, 16) - channelOf(after, 0), 60);

    // Every changed pixel lies within 8 px of the groove (64 .. 390 x 574 .. 580).
    int changed = 0;
    for (int y = 540; y < 593; ++y)
        for (int x = 0; x < 454; ++x) {
            if (plain->pixel(x, y) == glowing->pixel(x, y)) continue;
            ++changed;
            EXPECT_TRUE(x >= 64 - 8 && x < 390 + 8 && y >= 574 - 8 && y < 581 + 8) << x << ", " << y;
        }
    EXPECT_GT(changed, 0);

    bar.activate(false);
    auto inactive = renderControlTree(*bar.form, 454, 593, 1);
    EXPECT_EQ(inactive->pixel(120, 572), before);
}

TEST(CairoBar, ScaledWindowIsDrawnAtDeviceResolution) {
    Bar bar;
    auto image = renderControlTree(*bar.form, 454, 593, 1.5f);
    ASSERT_EQ(image->width(), 681);
    ASSERT_EQ(image->height(), 890);
    // The thumb's centre (227, 577) lands on device (340.5, 865.5); the panel's bottom stroke on row 886.
    EXPECT_LT(channelOf(image->pixel(340, 858), 16), 0x70);
    EXPECT_GT(channelOf(image->pixel(340 - 12, 858), 16), 0x80);
    expectColourNear(image->pixel(340, 885), 0xFF000000, 2);
    // Inside the panel the gradient runs over 1.5 times as many rows.
    expectColourNear(image->pixel(150, 883), brushColorAt(bar.panel->fill(), {0.5f, (883.5f / 1.5f - 565.5f) / 25}), 1);
}

TEST(CairoCanvas, PixelsArePremultipliedAndReadBackUnpremultiplied) {
    CairoCanvas c(4, 4, 1);
    TFill half;
    half.Color = 0x80FF0000;
    c.fill({TOutline::Kind::Rectangle, {0, 0, 2, 4}}, half);
    const std::uint8_t* p = c.pixels();
    EXPECT_EQ(p[2], 0x80);  // red, premultiplied by alpha 0x80
    EXPECT_EQ(p[3], 0x80);
    EXPECT_EQ(c.pixel(0, 0), 0x80FF0000u);
    EXPECT_EQ(c.pixel(3, 0), 0u);
    try {
        c.pixel(4, 0);
        ADD_FAILURE() << "no error";
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "CairoCanvas::pixel(): expected a pixel inside 4 x 4, found 4, 0");
    }
    EXPECT_THROW(CairoCanvas(4, 4, 0), std::invalid_argument);
}

// The pixels a canvas hands over are no one's to change: whatever is drawn on the canvas afterwards, cleared
// included, reaches none of them.
TEST(CairoCanvas, ThePixelsHandedOverStayAsTheyWereFinished) {
    CairoCanvas c(4, 2, 1);
    TFill red;
    red.Color = 0xFFFF0000;
    c.fill({TOutline::Kind::Rectangle, {0, 0, 2, 2}}, red);
    const std::shared_ptr<const LayerPixels> finished = c.finish();
    ASSERT_NE(finished, nullptr);
    EXPECT_EQ(finished->width, 4);
    EXPECT_EQ(finished->height, 2);
    EXPECT_EQ(finished->stride, 16);
    const std::vector<std::uint8_t> opaqueRed = {0, 0, 255, 255}, clear = {0, 0, 0, 0};
    const auto pixelAt = [&](int x, int y) {
        const auto at = finished->bgra.begin() + y * finished->stride + x * 4;
        return std::vector<std::uint8_t>(at, at + 4);
    };
    const std::vector<std::uint8_t> drawn = finished->bgra;
    EXPECT_EQ(pixelAt(1, 1), opaqueRed);
    EXPECT_EQ(pixelAt(2, 0), clear);

    TFill blue;
    blue.Color = 0xFF0000FF;
    c.fill({TOutline::Kind::Rectangle, {0, 0, 4, 2}}, blue);
    c.glow({TOutline::Kind::Rectangle, {0, 0, 4, 2}}, 0xFF00FF00, 1, 2);
    EXPECT_TRUE(finished->bgra == drawn) << "drawing after the canvas was finished changed its pixels";
    c.clear();
    EXPECT_TRUE(finished->bgra == drawn) << "clearing after the canvas was finished changed its pixels";
    EXPECT_EQ(c.pixel(1, 1), 0xFFFF0000u) << "the canvas reads back what it handed over";
}

// A shape far larger than the image (a control 3e9 pixels wide, or placed at 1e30) draws on it exactly what the
// same shape cut off a little beyond the image draws: filled, outlined and glowing.
TEST(CairoCanvas, ShapesFarBeyondTheImageDrawTheirPartOfIt) {
    struct Row {
        const char* name;
        TOutline::Kind kind;
        TRect2D huge, cut;
    };
    const Row rows[] = {
        {"3e9 wide", TOutline::Kind::Rectangle, {10, 5, 3e9f, 12}, {10, 5, 300, 12}},
        {"from -1e30 to 1e30", TOutline::Kind::Rectangle, {-1e30f, 5, 1e30f, 12}, {-300, 5, 300, 12}},
        {"-3e9 to 3e9 with round corners", TOutline::Kind::RoundRect, {-3e9f, 2, 3e9f, 15}, {-300, 2, 300, 15}},
        {"from far above to far below", TOutline::Kind::RoundRect, {12, -1e30f, 20, 1e30f}, {12, -300, 20, 300}},
        {"ending at 3e38", TOutline::Kind::Rectangle, {-20, 4, 3e38f, 16}, {-20, 4, 300, 16}},
    };
    TFill fill;
    fill.Color = 0xFF3080F0;
    TStroke stroke;
    stroke.Color = 0xFFFF0000;
    stroke.Thickness = 2;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const auto draw = [&](const TRect2D& rect) {
            auto c = std::make_unique<CairoCanvas>(60, 30, 1.5f, 5, 3);
            const TOutline o{r.kind, rect, 4};
            c->glow(o, 0xFFF69E2D, 1, 8);
            c->fill(o, fill);
            c->stroke(o, stroke);
            return c;
        };
        auto huge = draw(r.huge), cut = draw(r.cut);
        const std::uint8_t* a = huge->pixels();
        const std::uint8_t* b = cut->pixels();
        int differing = 0, painted = 0;
        for (int i = 0; i < huge->stride() * huge->height(); ++i) {
            differing += a[i] != b[i];
            painted += b[i] != 0;
        }
        EXPECT_EQ(differing, 0);
        EXPECT_GT(painted, 0) << "the shape cut to the image draws nothing: nothing to compare";
    }
}

TEST(CairoCanvas, AContextThatCannotBeMadeLeavesNoSurfaceBehind) {
    failCairoCreate = true;
    try {
        CairoCanvas canvas(8, 4, 1);
        ADD_FAILURE() << "a canvas was made without a context";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "CairoCanvas::CairoCanvas(): cairo failed: the target surface has been finished");
    }
    failCairoCreate = false;
    ASSERT_NE(surfaceOfFailedCreate, nullptr);
    EXPECT_EQ(cairo_surface_get_reference_count(surfaceOfFailedCreate), 1u) << "the canvas still holds its surface";
    cairo_surface_destroy(surfaceOfFailedCreate);
}

}  // namespace
}  // namespace brasa
