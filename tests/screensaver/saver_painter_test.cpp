// The screensaver's painter lays its frame-rate line over the program's frame: in the window's bottom-left
// corner, drawn again each time the figure changes (and only then), and never above the window's top edge.

#include "tools/screensaver/saver_painter.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/application.h"
#include "core/clock.h"
#include "core/form.h"
#include "tests/support/fake_window_system.h"

namespace brasa::screensaver {
namespace {

class TEmptyForm : public TForm {
public:
    explicit TEmptyForm(TApplication* app) : TForm(app) {}
    const char* className() const override { return "TEmptyForm"; }
};

struct SaverPainterTest : ::testing::Test {
    test::FakeWindowSystem windows;
    ManualClock time;
    test::ScriptedRandom random;
    TApplication app{windows, time, random};
    TEmptyForm* form = nullptr;

    SaverPainterTest() {
        app.CreateForm(form);
        app.createForms();
    }

    // The layers the painter's next frame carries, built at the clock's time.
    std::vector<RenderLayer> layersOf(SaverPainter& painter) {
        painter.buildFrame(*form);
        std::vector<RenderLayer> layers;
        for (const Frame::Step& step : painter.frame().steps)
            if (step.scene == Frame::Step::kLayer && step.layer.pixels) layers.push_back(step.layer);
        return layers;
    }
};

TEST_F(SaverPainterTest, TheLineIsDrawnAgainWhenTheFigureChangesAndOnlyThen) {
    SaverPainter painter(time, /*showFps=*/true);
    time.set(50);
    std::vector<RenderLayer> layers = layersOf(painter);
    ASSERT_EQ(layers.size(), 1u) << "the line before any figure";
    const RenderLayer first = layers[0];

    // Frames within the first half second keep the line as drawn: the same pixels, the same version.
    for (int i = 1; i < 30; ++i) {
        time.set(50 + i / 60.0);
        layers = layersOf(painter);
        ASSERT_EQ(layers.size(), 1u);
        EXPECT_EQ(layers[0].id, first.id);
        EXPECT_EQ(layers[0].version, first.version) << "frame " << i;
        EXPECT_EQ(layers[0].pixels, first.pixels) << "frame " << i;
    }

    // Half a second in, the figure is there: the line is drawn again, as a new version in new pixels.
    time.set(50.5);
    layers = layersOf(painter);
    ASSERT_EQ(layers.size(), 1u);
    const RenderLayer sixty = layers[0];
    EXPECT_EQ(sixty.id, first.id) << "the same layer, drawn again";
    EXPECT_NE(sixty.version, first.version);
    ASSERT_NE(sixty.pixels, first.pixels);
    EXPECT_TRUE(sixty.pixels->width != first.pixels->width || sixty.pixels->bgra != first.pixels->bgra)
        << "the new figure looks as the placeholder did";

    // A slower stretch, one frame in the next half second: another figure, drawn again once more.
    time.set(51.0);
    layers = layersOf(painter);
    ASSERT_EQ(layers.size(), 1u);
    EXPECT_NE(layers[0].version, sixty.version);
    ASSERT_NE(layers[0].pixels, sixty.pixels);
    EXPECT_NE(layers[0].pixels->bgra, sixty.pixels->bgra) << "2 frames a second look as 60 did";
}

TEST_F(SaverPainterTest, TheLineSitsInTheBottomLeftCornerAndNeverAboveTheTopEdge) {
    SaverPainter painter(time, /*showFps=*/true);
    time.set(10);
    const int textHeight = layersOf(painter).at(0).pixels->height;
    ASSERT_GT(textHeight, 0);
    struct Case {
        int windowHeight;
        int y;  // where the line's top edge goes
    };
    for (const Case& c : {Case{480, 480 - textHeight - SaverPainter::kTextMargin},
                          Case{textHeight + SaverPainter::kTextMargin, 0},
                          Case{textHeight + SaverPainter::kTextMargin - 1, 0}, Case{textHeight / 2, 0}, Case{1, 0}}) {
        SCOPED_TRACE(c.windowHeight);
        form->window()->setClientSize(300, c.windowHeight);
        const std::vector<RenderLayer> layers = layersOf(painter);
        ASSERT_EQ(layers.size(), 1u);
        EXPECT_EQ(layers[0].x, SaverPainter::kTextMargin);
        EXPECT_EQ(layers[0].y, c.y);
    }
}

TEST_F(SaverPainterTest, NoLineUnlessAsked) {
    SaverPainter painter(time, /*showFps=*/false);
    for (double t : {10.0, 10.6, 11.2}) {
        time.set(t);
        EXPECT_TRUE(layersOf(painter).empty()) << "at " << t;
    }
}

}  // namespace
}  // namespace brasa::screensaver
