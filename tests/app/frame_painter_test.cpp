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
    void buildLayers(const TForm&, Frame& frame) override {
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

// Layout is in floats and holds any place, however far off; the window's pixels are whole numbers within it.
// A viewport or a 2D control placed far beyond an edge, or larger than an int can count, covers exactly the
// window's pixels it reaches, and the frame is drawn.
TEST_F(PainterWalk, PlacesBeyondWhatAnIntHoldsLandWithinTheWindow) {
    const int dw = form->window()->deviceWidth(), dh = form->window()->deviceHeight();
    ASSERT_EQ(form->window()->deviceScale(), 1.0f);
    struct Row {
        const char* name;
        float left, top, width, height;
        int x, y, w, h;  // the device pixels covered
    };
    const Row viewports[] = {
        {"far right", 1e30f, 50, 200, 300, dw, 50, 0, 300},
        {"far left", -1e30f, 50, 200, 300, 0, 50, 0, 300},
        {"3e9 wide", 100, 50, 3e9f, 300, 100, 50, dw - 100, 300},
        {"beyond every edge", -1e30f, -1e30f, 3e30f, 3e30f, 0, 0, dw, dh},
        {"from far above to far below", 100, -3e9f, 200, 6e9f, 100, 0, 200, dh},
        {"far below", 100, 3e38f, 200, 3e38f, 100, dh, 200, 0},
    };
    TViewport3D& viewport = *form->viewport;
    viewport.setAlign(TAlignLayout::None);
    for (const Row& r : viewports) {
        SCOPED_TRACE(r.name);
        viewport.setBounds(r.left, r.top, r.width, r.height);
        draw();
        const Frame& frame = painter.frame();
        ASSERT_FALSE(frame.steps.empty());
        ASSERT_EQ(frame.steps[0].scene, 0u);
        EXPECT_EQ(frame.steps[0].x, r.x);
        EXPECT_EQ(frame.steps[0].y, r.y);
        EXPECT_EQ(frame.scenes[0].width, r.w);
        EXPECT_EQ(frame.scenes[0].height, r.h);
    }

    viewport.setBounds(0, 0, static_cast<float>(form->width()), static_cast<float>(form->height()));
    auto* rect = new TRectangle;
    TFill fill;
    fill.Color = 0xFF00FF00;
    rect->setFill(fill);
    TStroke none;
    none.Kind = TFillKind::None;
    rect->setStroke(none);
    rect->setParent(&viewport);
    const Row controls[] = {
        {"3e9 wide", 10, 20, 3e9f, 30, 10, 20, dw - 10, 30},
        {"from far left to far right", -1e30f, 20, 3e30f, 30, 0, 20, dw, 30},
        {"far right", 1e30f, 20, 100, 30, 0, 0, 0, 0},
        {"far above", 10, -1e30f, 100, 30, 0, 0, 0, 0},
    };
    for (const Row& r : controls) {
        SCOPED_TRACE(r.name);
        rect->setBounds(r.left, r.top, r.width, r.height);
        const std::vector<std::uint8_t> rgba = draw();
        const RenderLayer* layer = nullptr;
        for (const Frame::Step& step : painter.frame().steps)
            if (step.scene == Frame::Step::kLayer && step.layer.pixels && step.layer.x == r.x && step.layer.y == r.y &&
                step.layer.pixels->height == r.h)
                layer = &step.layer;
        if (r.w == 0) {
            EXPECT_EQ(painter.frame().steps.size(), 3u) << "the scene, the bar and the rectangle";
            EXPECT_FALSE(painter.frame().steps.back().layer.pixels) << "a rectangle outside the window drew pixels";
            continue;
        }
        ASSERT_NE(layer, nullptr) << "no layer where the rectangle is";
        EXPECT_EQ(layer->pixels->width, r.w);
        // Green on the window along its whole row, to the right edge.
        for (int x : {r.x, dw / 2, dw - 1}) {
            const std::size_t i = (static_cast<std::size_t>(r.y + r.h / 2) * dw + x) * 4;
            EXPECT_EQ((std::array<int, 3>{rgba[i], rgba[i + 1], rgba[i + 2]}), (std::array<int, 3>{0, 255, 0}))
                << "at x " << x;
        }
    }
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
    // A renderer made again is given the form's images by their owners, as the painter gives its own.
    for (TMaterialSource* m : std::initializer_list<TMaterialSource*>{form->textureSol, form->texturebois,
                                                                       form->texturefond, form->textureFlamme})
        fresh.uploadImage(m->image()->id(), m->image()->version(), *m->residentPixels());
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

// The form's images are read from PNG files: the frames name them only, and the painter has each one uploaded
// from its owner before the first frame is drawn, the owner then letting go of its pixels: from then on the
// driver alone holds them. A new renderer gets them decoded again by their owners and draws the same picture.
TEST_F(PainterWalk, TheFormsImagesAreUploadedFromTheirOwnersAndHeldOnlyByTheDriver) {
    TMaterialSource* fromFiles[] = {form->textureSol, form->texturebois, form->texturefond, form->textureFlamme};
    std::vector<std::weak_ptr<const Image>> decodedAhead;
    for (TMaterialSource* m : fromFiles) {
        ASSERT_NE(m, nullptr);
        ASSERT_NE(m->image(), nullptr) << m->name();
        EXPECT_FALSE(m->image()->holdsPixels()) << m->name() << ": the frames carry its pixels";
        decodedAhead.push_back(m->residentPixels());
    }
    const auto expectHeldByTheDriverAlone = [&] {
        for (std::size_t i = 0; i < std::size(fromFiles); ++i) {
            SCOPED_TRACE(fromFiles[i]->name());
            EXPECT_TRUE(decodedAhead[i].expired()) << "the decoded pixels outlived their upload";
            const ImageSource* image = fromFiles[i]->image();
            EXPECT_TRUE(painter.renderer()->holdsImage(image->id(), image->version()));
        }
    };
    const std::vector<std::uint8_t> first = draw();
    expectHeldByTheDriverAlone();
    // Without the clock moving the frame stays put, so a picture drawn later must match the first.
    ASSERT_EQ(draw(), first) << "the frame changed without the clock: the pictures below cannot be compared";

    painter.windowClosing(*form->window());
    painter.windowCreated(*form->window());
    for (std::size_t i = 0; i < std::size(fromFiles); ++i) decodedAhead[i] = fromFiles[i]->residentPixels();
    const std::vector<std::uint8_t> second = draw();
    expectHeldByTheDriverAlone();
    EXPECT_TRUE(second == first) << "a new renderer drew the images decoded again differently";
}

}  // namespace
}  // namespace brasa
