// The painter walks the form's controls: each 3D viewport is drawn into its own rectangle, and the 2D images
// kept between frames go with the controls that leave the tree.

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <new>
#include <optional>

#include "app/frame_painter.h"
#include "app/principale.h"
#include "controls/layout.h"
#include "controls/rectangle.h"
#include "controls/track_bar.h"
#include "core/application.h"
#include "core/clock.h"
#include "core/thread_clock.h"
#include "scene/gl/renderer.h"
#include "scene/material.h"
#include "scene/viewport3d.h"
#include "tests/support/allocation_count.h"
#include "tests/support/fake_window_system.h"
#include "tests/support/hosted_form.h"

namespace brasa {
namespace {

// The program's painter, adding a layer of its own over the frame when the test gives one, as the screensaver's
// painter adds its frame-rate line.
struct LayeringPainter : GlFramePainter {
    std::optional<RenderLayer> extra;
    // Runs as the build ends (a test's slow machine moves the clock on).
    std::function<void()> building;
    std::uint64_t layerId() { return newLayerId(); }
    void buildLayers(TForm&, Frame& frame) override {
        if (extra) frame.addLayer(*extra);
        if (building) building();
    }
};

// The form started as the program starts it, on SDL's offscreen driver.
struct PainterWalk : ::testing::Test {
    test::ScriptedRandom random;
    test::HostedForm<LayeringPainter> hosted{{.startSeconds = 0, .random = &random}};
    TApplication* app = &hosted.app;
    LayeringPainter& painter = hosted.painter;
    TfPrincipale* form = &hosted.form;

    std::vector<std::uint8_t> draw() {
        app->frames().paint(*form, FrameDriver::Presenting::KeepInBackBuffer);
        NativeWindow& w = *form->window();
        return painter.renderer()->readPixels(0, 0, w.deviceWidth(), w.deviceHeight());
    }
};

TEST_F(PainterWalk, AViewportIsDrawnIntoItsOwnRectangle) {
    TViewport3D& viewport = *form->viewport;
    viewport.setAlign(TAlignLayout::None);
    viewport.setBounds(100, 50, 200, 300);
    const std::vector<std::uint8_t> rgba = draw();
    EXPECT_EQ(painter.lastFrame().width, 200);
    EXPECT_EQ(painter.lastFrame().height, 300);
    const int w = form->window()->deviceWidth();
    const TAlphaColor bg = form->backgroundColor();
    auto isBackground = [&](int x, int y) {
        const std::size_t i = (static_cast<std::size_t>(y) * w + x) * 4;
        return rgba[i] == ((bg >> 16) & 0xFF) && rgba[i + 1] == ((bg >> 8) & 0xFF) && rgba[i + 2] == (bg & 0xFF);
    };
    // Outside the rectangle, on each side, the window's background; inside, the scene.
    for (auto [x, y] : {std::pair{50, 200}, std::pair{350, 200}, std::pair{200, 20}, std::pair{200, 400}})
        EXPECT_TRUE(isBackground(x, y)) << "at (" << x << ", " << y << ")";
    int inside = 0;
    for (int y = 60; y < 300; y += 10)
        for (int x = 110; x < 290; x += 10) inside += !isBackground(x, y);
    EXPECT_GT(inside, 400);
}

// Keeping up with the display never costs the designed window any of its pixels, however slow its frames; a
// large one whose frames run long goes down to its floor, and back to whole once it is made small again. The
// painter is handed the scale the pacer chose with each frame.
TEST_F(PainterWalk, KeepingUpScalesOnlyPicturesLargerThanTheDesignedOne) {
    const FramePacer& pacer = app->frames().pacer();
    app->frames().pacer().setKeepingUp(true);
    // Every frame takes 50 ms from its build to its swap.
    painter.building = [this] { hosted.clock.advance(0.050); };
    const auto present = [this](int frames) {
        for (int i = 0; i < frames; ++i) app->frames().paint(*form, FrameDriver::Presenting::Present);
    };
    present(60);
    EXPECT_EQ(painter.lastFrame().width, 454);
    EXPECT_EQ(pacer.pictureScale(), 1.0);
    EXPECT_FALSE(painter.renderer()->lastPictureScaled());

    form->window()->setClientSize(1280, 720);
    form->clientResized(1280, 720);
    present(60);
    EXPECT_EQ(painter.lastFrame().width, 1280);
    EXPECT_EQ(pacer.pictureScale(), pacer.chooser().floor());
    EXPECT_LT(pacer.chooser().floor(), 1.0);
    present(1);
    EXPECT_TRUE(painter.renderer()->lastPictureScaled());
    EXPECT_LT(painter.renderer()->lastPictureWidth(), 1280);

    form->window()->setClientSize(454, 593);
    form->clientResized(454, 593);
    present(1);
    EXPECT_FALSE(painter.renderer()->lastPictureScaled());
    EXPECT_EQ(painter.renderer()->lastPictureWidth(), 454);
}

// One rectangle at a time lives in `slot`: one made after another was freed takes the freed one's address,
// as the heap is free to do.
alignas(std::max_align_t) unsigned char slot[sizeof(TRectangle)];

class TSlotRectangle : public TRectangle {
public:
    static void* operator new(std::size_t size) {
        if (size > sizeof slot) throw std::bad_alloc();
        return slot;
    }
    static void operator delete(void*) {}
};

TEST_F(PainterWalk, AControlMadeWhereAFreedOneWasGetsAnImageOfItsOwn) {
    const int w = form->window()->deviceWidth(), h = form->window()->deviceHeight();
    auto colourAtCentre = [&](const std::vector<std::uint8_t>& rgba) {
        const std::size_t i = (static_cast<std::size_t>(h / 2) * w + w / 2) * 4;
        return std::array<int, 3>{rgba[i], rgba[i + 1], rgba[i + 2]};
    };
    auto make = [&](TAlphaColor colour) {
        auto* r = new TSlotRectangle;
        TFill fill;
        fill.Color = colour;
        r->setFill(fill);
        TStroke none;
        none.Kind = TFillKind::None;
        r->setStroke(none);
        r->setBounds(0, 0, static_cast<float>(form->width()), static_cast<float>(form->height()));
        r->setParent(form->viewport);
        return r;
    };

    TSlotRectangle* red = make(0xFFFF0000);
    EXPECT_EQ(colourAtCentre(draw()), (std::array<int, 3>{255, 0, 0}));
    delete red;
    TSlotRectangle* blue = make(0xFF0000FF);
    ASSERT_EQ(static_cast<void*>(blue), static_cast<void*>(slot));
    // Nothing left for it to ask: a painter that took it for the red one would keep the red image.
    blue->clearRepaintRequest();
    EXPECT_EQ(colourAtCentre(draw()), (std::array<int, 3>{0, 0, 255}));
    delete blue;
    draw();
    EXPECT_EQ(painter.controlLayers(), 1u) << "the wind bar's image alone";
}

TEST_F(PainterWalk, TheImageOfAControlThatLeftTheTreeIsDropped) {
    TLayout& bar = *form->layVent;
    draw();
    EXPECT_EQ(painter.controlLayers(), 1u);
    EXPECT_EQ(painter.renderer()->layerTextures(), 1u);
    bar.setParent(nullptr);
    draw();
    EXPECT_EQ(painter.controlLayers(), 0u);
    EXPECT_EQ(painter.renderer()->layerTextures(), 0u) << "the bar's texture goes with it";
    bar.setParent(form->viewport);
    draw();
    EXPECT_EQ(painter.controlLayers(), 1u);
    EXPECT_EQ(painter.renderer()->layerTextures(), 1u);
}

// A layer the painter's owner adds (the screensaver's frame-rate line) goes over the frame with a texture of its
// own beside the bar's, and is uploaded again only under a new version, as the bar is only once changed.
TEST_F(PainterWalk, AnAddedLayerKeepsItsOwnTextureBesideTheBars) {
    const std::uint64_t id = painter.layerId();
    const int w = form->window()->deviceWidth();
    auto colourAt = [&](const std::vector<std::uint8_t>& rgba, int x, int y) {
        const std::size_t i = (static_cast<std::size_t>(y) * w + x) * 4;
        return std::array<int, 3>{rgba[i], rgba[i + 1], rgba[i + 2]};
    };
    struct Row {
        const char* name;
        std::uint8_t red, blue;  // of the layer's one opaque pixel in this frame
        std::uint64_t version;
        bool barChanged;
        std::array<int, 3> shown;
        int uploads;  // of the frame's layers
    };
    const Row rows[] = {
        {"first frame: the bar and the line", 255, 0, 1, false, {255, 0, 0}, 2},
        {"neither changed", 0, 255, 1, false, {255, 0, 0}, 0},
        {"the bar changed", 0, 255, 1, true, {255, 0, 0}, 1},
        {"the line's new version", 0, 255, 2, false, {0, 0, 255}, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.barChanged) form->TrackBar1->setValue(form->TrackBar1->value() + 1);
        const int before = painter.renderer()->layerUploads();
        const LayerPixels pixel{.width = 1, .height = 1, .stride = 4, .bgra = {row.blue, 0, row.red, 255}};
        painter.extra = RenderLayer{
            .id = id, .version = row.version, .pixels = std::make_shared<const LayerPixels>(pixel), .x = 5, .y = 6};
        painter.buildFrame(*form);
        painter.submitFrame(*form, 1);
        const std::vector<std::uint8_t> rgba =
            painter.renderer()->readPixels(0, 0, w, form->window()->deviceHeight());
        EXPECT_EQ(colourAt(rgba, 5, 6), row.shown);
        EXPECT_EQ(painter.renderer()->layerTextures(), 2u);
        EXPECT_EQ(painter.renderer()->layerUploads() - before, row.uploads);
    }
}

// The benchmark's figures: while measuring, each part of a frame is timed within the frame's own CPU time on the
// thread, the renderer's own work within its scene's; otherwise nothing is timed. Thread CPU time only grows, so
// this holds however busy the machine is.
TEST_F(PainterWalk, MeasuringTimesEachPartOfTheFrameWithinItAndNothingOtherwise) {
    draw();
    const auto drawTimed = [&] {
        const double t0 = threadCpuSeconds();
        painter.buildFrame(*form);
        painter.submitFrame(*form, 1);
        return threadCpuSeconds() - t0;
    };
    drawTimed();
    const GlFramePainter::PhaseTimes& t = painter.lastTimes();
    EXPECT_EQ(t.walk + t.scene + t.overlay + t.prepare, 0) << "timed while not measuring";

    painter.setMeasuring(true);
    const double whole = drawTimed();
    EXPECT_GT(t.walk, 0);
    EXPECT_GT(t.scene, 0);
    EXPECT_GT(t.prepare, 0);
    EXPECT_GE(t.overlay, 0);
    EXPECT_LE(t.prepare, t.scene) << "the renderer's own work is part of its scene";
    EXPECT_LE(t.walk + t.scene + t.overlay, whole) << "the parts took longer than the frame";

    painter.setMeasuring(false);
    drawTimed();
    EXPECT_EQ(t.walk + t.scene + t.overlay + t.prepare, 0) << "timed after measuring was switched off";
}

// A frame kept (a test's copy, a second renderer's) after the wind bar was drawn again shows the bar it was built
// with: drawn again by the renderer that drew it, which uploads the old pixels anew under their old version, and
// by a new renderer. A frame with the bar unchanged takes the very pixels of the frame before.
TEST_F(PainterWalk, AFrameKeptAfterTheBarWasDrawnAgainShowsTheBarItWasBuiltWith) {
    const int w = form->window()->deviceWidth(), h = form->window()->deviceHeight();
    const auto barPixels = [](const Frame& frame) {
        for (const Frame::Step& step : frame.steps)
            if (step.scene == Frame::Step::kLayer) return step.layer.pixels;
        return decltype(frame.steps[0].layer.pixels){};
    };
    // The bar's rows, where the thumb is: the picture above them may change from frame to frame.
    const auto barRows = [w, h](const std::vector<std::uint8_t>& rgba) {
        return std::vector<std::uint8_t>(rgba.end() - static_cast<std::ptrdiff_t>(w) * 30 * 4, rgba.end());
    };
    const std::vector<std::uint8_t> before = draw();
    ASSERT_EQ(before.size(), static_cast<std::size_t>(w) * h * 4);
    const Frame kept = painter.frame();
    ASSERT_TRUE(barPixels(kept)) << "the frame has no layer for the bar";
    draw();
    EXPECT_EQ(barPixels(painter.frame()).get(), barPixels(kept).get())
        << "the bar unchanged, its pixels were drawn again";

    form->TrackBar1->setValue(9);
    const std::vector<std::uint8_t> moved = draw();
    ASSERT_FALSE(barRows(moved) == barRows(before)) << "the thumb did not move: nothing below can tell";

    GlRenderer& same = *painter.renderer();
    same.draw(kept);
    const std::vector<std::uint8_t> again = same.readPixels(0, 0, w, h);
    EXPECT_TRUE(barRows(again) == barRows(before)) << "the renderer that drew the frame showed another bar";
    EXPECT_TRUE(again == before) << "the renderer that drew the frame drew it differently";
    GlRenderer fresh;
    fresh.draw(kept);
    const std::vector<std::uint8_t> anew = fresh.readPixels(0, 0, w, h);
    EXPECT_TRUE(barRows(anew) == barRows(before)) << "a new renderer showed another bar";
    EXPECT_TRUE(anew == before) << "a new renderer drew the kept frame differently";
}

// A frame like the last, the bar unchanged: its layer shares the pixels already drawn, and its scenes refill the
// lists of the last frame, so building it allocates nothing.
TEST_F(PainterWalk, BuildingAFrameLikeTheLastAllocatesNothing) {
    draw();
    draw();
    EXPECT_EQ(test::allocationsDuring([&] { painter.buildFrame(*form); }), 0);
    EXPECT_EQ(painter.controlLayers(), 1u) << "the frame did not show the bar";
}

// The form's images are read from PNG files: the first frame carries the pixels decoded ahead to the driver, and
// from the next one on the driver alone holds them; a new renderer gets them decoded again and draws the same
// picture, after which they are let go once more.
TEST_F(PainterWalk, TheFormsImagesAreHeldOnlyByTheDriverOnceDrawn) {
    const TMaterialSource* fromFiles[] = {form->textureSol, form->texturebois, form->texturefond,
                                          form->textureFlamme};
    std::vector<std::weak_ptr<const Image>> decodedAhead;
    for (const TMaterialSource* m : fromFiles) {
        ASSERT_NE(m, nullptr);
        ASSERT_NE(m->image(), nullptr) << m->name();
        ASSERT_TRUE(m->image()->holdsPixels()) << m->name();
        decodedAhead.push_back(m->image()->pixels());
    }
    const auto expectReleased = [&](bool released) {
        for (std::size_t i = 0; i < std::size(fromFiles); ++i) {
            EXPECT_EQ(fromFiles[i]->image()->holdsPixels(), !released) << fromFiles[i]->name();
            EXPECT_EQ(decodedAhead[i].expired(), released) << fromFiles[i]->name();
        }
    };
    const std::vector<std::uint8_t> first = draw();
    expectReleased(false);
    draw();
    expectReleased(true);
    // Without the clock moving the frame stays put, so a picture drawn later must match the first.
    ASSERT_EQ(draw(), first) << "the frame changed without the clock: the pictures below cannot be compared";

    painter.windowClosing(*form);
    painter.windowCreated(*form);
    const std::vector<std::uint8_t> second = draw();
    expectReleased(true);
    EXPECT_TRUE(second == first) << "a new renderer drew the images decoded again differently";
}

}  // namespace
}  // namespace brasa
