/*
 * Checks what shapes draw and how their colours and gradients are read. RecordingCanvas takes the
 * place of a drawing canvas: paintTree calls it, and it stores each fill, stroke and glow with the
 * outline moved to client coordinates. The painting tests compare the order of these operations
 * and their outlines with the expected layout. The other tests set colours by property path,
 * sample brushes at points and load good and bad descriptions through TStyleBook.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "bar_fixture.h"
#include "controls/rectangle.h"

namespace brasa {
namespace {

using test::Bar;

// Writes down what is drawn, in client coordinates.
class RecordingCanvas : public Canvas {
public:
    // Besides what and outline, each kind fills in only its own fields: brush for a fill, stroke
    // for a stroke, and color, opacity and reach for a glow. The rest keep their defaults.
    struct Op {
        std::string what;  // "fill", "stroke", "glow"
        TOutline outline;  // moved to the client area
        TFill brush;
        TStroke stroke;
        TAlphaColor color = 0;
        float opacity = 0, reach = 0;
    };
    void save() override { saved_.push_back(offset_); }
    // Needs an earlier save(): back() on an empty vector is undefined.
    void restore() override {
        offset_ = saved_.back();
        saved_.pop_back();
    }
    void translate(float dx, float dy) override {
        offset_.X += dx;
        offset_.Y += dy;
    }
    void fill(const TOutline& o, const TFill& b) override {
        Op op = start("fill", o);
        op.brush = b;
        ops.push_back(op);
    }
    void stroke(const TOutline& o, const TStroke& s) override {
        Op op = start("stroke", o);
        op.stroke = s;
        ops.push_back(op);
    }
    void glow(const TOutline& o, TAlphaColor c, float opacity, float reach) override {
        Op op = start("glow", o);
        op.color = c;
        op.opacity = opacity;
        op.reach = reach;
        ops.push_back(op);
    }
    std::vector<Op> ops;

private:
    // The outline is a copy, shifted by the translations in force: {0, 0, 30, 40} drawn at 10,20
    // is stored as {10, 20, 40, 60}. The radius does not depend on the position and stays.
    Op start(const char* what, TOutline o) const {
        Op op;
        op.what = what;
        o.rect = {o.rect.Left + offset_.X, o.rect.Top + offset_.Y, o.rect.Right + offset_.X, o.rect.Bottom + offset_.Y};
        op.outline = o;
        return op;
    }
    TPoint2D offset_;
    std::vector<TPoint2D> saved_;
};

std::string sequence(const RecordingCanvas& c) {
    std::string s;
    for (const auto& op : c.ops) s += (s.empty() ? "" : " ") + op.what;
    return s;
}

TEST(Rect, InflatedGrowsByThePositiveAmountAndShrinksByTheNegative) {
    const TRect2D r{10, 20, 30, 60};
    EXPECT_EQ(r.inflated(2), (TRect2D{8, 18, 32, 62}));
    EXPECT_EQ(r.inflated(-0.5f), (TRect2D{10.5f, 20.5f, 29.5f, 59.5f}));
}

void expectOutline(const TOutline& o, TOutline::Kind kind, TRect2D r, float radius) {
    EXPECT_EQ(o.kind, kind);
    EXPECT_NEAR(o.rect.Left, r.Left, 1e-4);
    EXPECT_NEAR(o.rect.Top, r.Top, 1e-4);
    EXPECT_NEAR(o.rect.Right, r.Right, 1e-4);
    EXPECT_NEAR(o.rect.Bottom, r.Bottom, 1e-4);
    EXPECT_NEAR(o.radius, radius, 1e-4);
}

TEST(ShapePainting, BarDrawsPanelGrooveAndThumbOnOutlinesInsetByHalfTheStroke) {
    Bar bar;
    RecordingCanvas canvas;
    bar.layVent->parentControl()->paintTree(canvas);
    // Operations 0 and 1 are the panel, 2 and 3 the groove, 4 and 5 the thumb. The stroke of 1
    // moves each edge in by 0.5: the panel's 50 to 404 becomes 50.5 to 403.5, and the height of 25
    // that remains gives the radius 12.5.
    ASSERT_EQ(sequence(canvas), "fill stroke fill stroke fill stroke");
    // The panel: both ends half circles of radius 12.5.
    expectOutline(canvas.ops[0].outline, TOutline::Kind::RoundRect, {50.5f, 565.5f, 403.5f, 590.5f}, 12.5f);
    EXPECT_EQ(canvas.ops[0].brush.Points.size(), 3u);
    expectOutline(canvas.ops[1].outline, TOutline::Kind::RoundRect, {50.5f, 565.5f, 403.5f, 590.5f}, 12.5f);
    EXPECT_EQ(canvas.ops[1].stroke.Color, 0xFF000000u);
    EXPECT_EQ(canvas.ops[1].stroke.Thickness, 1);
    // The groove: radius 2.5.
    expectOutline(canvas.ops[2].outline, TOutline::Kind::RoundRect, {64.5f, 574.5f, 389.5f, 579.5f}, 2.5f);
    EXPECT_EQ(canvas.ops[3].stroke.Color, 0xFF303030u);
    // The thumb's ellipse fills its outline.
    expectOutline(canvas.ops[4].outline, TOutline::Kind::Ellipse, {221.5f, 571.5f, 232.5f, 582.5f}, 0);
    EXPECT_EQ(canvas.ops[5].stroke.Color, 0xFF202020u);
}

TEST(ShapePainting, FocusedGrooveGlowsBehindItsFill) {
    Bar bar;
    bar.key(Key::Tab);
    RecordingCanvas canvas;
    bar.layVent->parentControl()->paintTree(canvas);
    ASSERT_EQ(sequence(canvas), "fill stroke glow fill stroke fill stroke");
    // The glow follows the panel's two operations and precedes the groove's fill, which therefore
    // covers its inner part. It uses the same inset outline as that fill.
    const auto& g = canvas.ops[2];
    EXPECT_EQ(g.color, 0xFFF69E2Du);
    EXPECT_FLOAT_EQ(g.opacity, 0.9f);
    EXPECT_EQ(g.reach, 8);
    expectOutline(g.outline, TOutline::Kind::RoundRect, {64.5f, 574.5f, 389.5f, 579.5f}, 2.5f);
    EXPECT_EQ(bar.groove()->paintOverhang(), 8);
}

TEST(ShapePainting, NoStrokeMeansNoInsetAndNoStrokeDrawn) {
    TRectangle r;
    r.setBounds(10, 20, 30, 40);
    r.setStroke({TFillKind::None});
    RecordingCanvas canvas;
    r.paintTree(canvas);
    ASSERT_EQ(sequence(canvas), "fill");
    expectOutline(canvas.ops[0].outline, TOutline::Kind::Rectangle, {10, 20, 40, 60}, 0);

    // Half of the thickness 4 is the inset: 30 by 40 becomes 2,2 to 28,38. outlineRect() is in the
    // shape's own coordinates, without the 10,20 of its bounds.
    r.setStroke({TFillKind::Solid, 0xFF000000, 4});
    EXPECT_EQ(r.outlineRect(), (TRect2D{2, 2, 28, 38}));
    r.setFill({TFillKind::None});
    // Operations pile up from one paint to the next, so the list is emptied before each new one.
    canvas.ops.clear();
    r.paintTree(canvas);
    EXPECT_EQ(sequence(canvas), "stroke");
    r.setVisible(false);
    canvas.ops.clear();
    r.paintTree(canvas);
    EXPECT_EQ(sequence(canvas), "");
}

TEST(ShapePainting, RoundRectRadiusIsHalfTheShorterSideForEitherOrientation) {
    TRoundRect tall;
    tall.setBounds(0, 0, 7, 41);  // outline 6 x 40
    EXPECT_EQ(tall.outline().radius, 3);
    TRoundRect flat;
    // The same sides swapped: a radius taken from the width alone or the height alone would fail
    // one of the two shapes.
    flat.setBounds(0, 0, 41, 7);
    EXPECT_EQ(flat.outline().radius, 3);
    EXPECT_EQ(flat.outline().corners, kAllCorners);
}

// ---- colours by path

TEST(ShapeColour, FillColourOfAGradientIsItsFirstPoint) {
    Bar bar;
    TEllipse* e = bar.ellipse();
    TAlphaColor c = 0;
    ASSERT_TRUE(e->getColorProperty("Fill.Color", c));
    EXPECT_EQ(c, 0xFF606060u);
    // Writing the path replaces the first point's colour alone; its offset and the second point
    // stay as they were.
    ASSERT_TRUE(e->setColorProperty("Fill.Color", 0xFF808080));
    EXPECT_EQ(e->fill().Points, (std::vector<TGradientStop>{{0xFF808080, 0}, {0xFF303030, 1}}));
    ASSERT_TRUE(e->setColorProperty("Stroke.Color", 0xFF111111));
    EXPECT_EQ(e->stroke().Color, 0xFF111111u);
    // An unknown path, or a property that is not a colour, is answered with false, not with an
    // exception.
    EXPECT_FALSE(e->setColorProperty("Fill.Colour", 0));
    EXPECT_FALSE(e->getColorProperty("Opacity", c));

    TRectangle solid;
    ASSERT_TRUE(solid.setColorProperty("Fill.Color", 0xFF445566));
    EXPECT_EQ(solid.fill().Color, 0xFF445566u);
}

TEST(ShapeColour, ColourChangesAskForARepaint) {
    Bar bar;
    // Cleared first, so the flag checked below can only come from the colour change, which has to
    // travel from the ellipse up to layVent.
    bar.layVent->clearRepaintRequest();
    bar.ellipse()->setColorProperty("Fill.Color", 0xFF808080);
    EXPECT_TRUE(bar.layVent->repaintRequested());
}

// ---- gradients

TEST(Gradient, ColourFollowsTheProjectionOnTheStartStopLineClamped) {
    Bar bar;
    const TFill& panel = bar.panel->fill();
    struct Row {
        const char* name;
        TPoint2D at;
        TAlphaColor expected;
    };
    // The gradient runs from the bottom up, so the position is 1 - y and x has no effect. The
    // second point lies at about 0.9938. At half height that makes 0.5 / 0.9938 = 0.503 of the way
    // from 0x39 (57) to 0xA7 (167): 57 + 110 * 0.503 = 112.3, which gives 0x70.
    const Row rows[] = {
        {"bottom edge", {0.5f, 1}, 0xFF393939},
        {"bottom corner: only the height counts", {0, 1}, 0xFF393939},
        {"below the start clamps", {0.5f, 1.5f}, 0xFF393939},
        {"half way: 0.5 of the way to the second point at 0.99", {0.5f, 0.5f}, 0xFF707070},
        {"just under the top", {0.3f, 1 - 0.9937888383865356f}, 0xFFA7A7A7},
        {"top edge", {0.9f, 0}, 0xFFA6A6A6},
        {"above the stop clamps", {0.5f, -3}, 0xFFA6A6A6},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(brushColorAt(panel, r.at), r.expected);
    }
    TFill solid;
    solid.Color = 0xFF010203;
    EXPECT_EQ(brushColorAt(solid, {0.2f, 0.2f}), 0xFF010203u);
    EXPECT_EQ(brushColorAt(TFill{TFillKind::None}, {0, 0}), 0u);
}

TEST(Gradient, BadDescriptionsAreReported) {
    struct Row {
        const char* name;
        const char* line;
        const char* message;
    };
    const Row rows[] = {
        {"one point", "Fill.Gradient.Points = [(xFF000000, 0)]", "expected at least two gradient points"},
        {"falling offsets", "Fill.Gradient.Points = [(xFF000000, 0.5), (xFF000000, 0.2)]",
         "expected gradient points in rising offset order"},
        {"offset out of range", "Fill.Gradient.Points = [(xFF000000, 0), (xFF000000, 2)]",
         "expected a gradient offset from 0 to 1, found 2"},
        {"point not a pair", "Fill.Gradient.StartPosition = (0.5)", "expected a point (x, y), found [0.5]"},
        {"style", "Fill.Gradient.Style = Radial", "only Linear gradients are drawn, found Radial"},
        {"negative stroke", "Stroke.Thickness = -1", "expected a thickness of 0 or more, found -1"},
        {"corners", "Corners = [TopLeft, Middle]", "expected TopLeft, TopRight, BottomLeft or BottomRight, found Middle"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        TStyleBook book;
        try {
            book.loadStyles(std::string("object s: TRoundRect\n  ") + r.line + "\nend\n", "shapes");
            // Reached only if loading threw nothing. It records the failure without ending the
            // test, so the remaining rows still run.
            ADD_FAILURE() << "no error";
        } catch (const DescriptionError& e) {
            // The message needs only to occur somewhere in the error's text, so what else the text
            // holds does not matter.
            EXPECT_NE(std::string(e.what()).find(r.message), std::string::npos) << e.what();
        }
    }
}

TEST(Gradient, PositionsCanBeGivenByComponent) {
    TStyleBook book;
    book.loadStyles(R"(
object s: TRoundRect
  Fill.Kind = Gradient
  Fill.Gradient.StartPosition.X = 0.25
  Fill.Gradient.StartPosition.Y = 0.75
  Fill.Gradient.StopPosition.X = 1
  Fill.Gradient.StopPosition.Y = 0
  Corners = [TopLeft, BottomRight]
end
)", "shapes");
    std::unique_ptr<TTreeObject> obj(book.instantiate("s"));
    auto* r = dynamic_cast<TRoundRect*>(obj.get());
    ASSERT_NE(r, nullptr);
    // X and Y come from separate lines, so setting one component must leave the other as it is.
    EXPECT_EQ(r->fill().StartPosition, (TPoint2D{0.25f, 0.75f}));
    EXPECT_EQ(r->fill().StopPosition, (TPoint2D{1, 0}));
    EXPECT_EQ(r->corners(), unsigned(kCornerTopLeft | kCornerBottomRight));
}

}  // namespace
}  // namespace brasa
