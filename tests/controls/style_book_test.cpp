/*
 * Checks how a style book turns stored text into looks for controls: reading the styles, building
 * an instance per control, falling back on the built-in styles and reporting faulty input. Tests
 * that need a form construct a Bar, which reads a form description; tests of faulty text load a
 * TStyleBook directly. To swap the book, a test names a file such as mine.brasa in the description
 * and passes a lookup function that serves that name from a string. Errors arrive as exceptions,
 * which errorOf turns into text to compare.
 */
#include <gtest/gtest.h>

#include "bar_fixture.h"
#include "controls/rectangle.h"

namespace brasa {
namespace {

using test::Bar;

// The span points into the string's own buffer and copies nothing, so the string must outlive
// whatever reads the span. Callers therefore pass strings that live in the test or are static, not
// temporaries.
std::span<const std::uint8_t> bytesOf(const std::string& s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// Runs f and hands back the what() text of a std::exception, or a marker text when f returns
// normally, so that a missing error shows up as a readable mismatch.
template <class F>
std::string errorOf(F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "(no error)";
}

TEST(StyleBook, HoldsTheFormsStylesAndBuildsTheBackground) {
    Bar bar;
    auto* book = dynamic_cast<TStyleBook*>(bar.find("StyleBook1"));
    ASSERT_NE(book, nullptr);
    EXPECT_EQ(book->styleNames(), (std::vector<std::string>{"backgroundstyle", "thumbbarstyle", "trackbarstyle"}));

    auto* bg = dynamic_cast<TRectangle*>(bar.form->background());
    ASSERT_NE(bg, nullptr);
    EXPECT_EQ(bar.form->children().front(), bg);
    EXPECT_EQ(bg->fill().Kind, TFillKind::Solid);
    EXPECT_EQ(bg->fill().Color, 0xFF505050u);
    EXPECT_EQ(bg->stroke().Kind, TFillKind::None);
    EXPECT_FALSE(bg->hitTest());
    EXPECT_EQ(bar.form->backgroundColor(), 0xFF505050u);
    EXPECT_EQ(bg->absoluteRect(), (TRect2D{0, 0, 454, 593}));
    bar.form->clientResized(600, 400);
    EXPECT_EQ(bg->absoluteRect(), (TRect2D{0, 0, 600, 400}));
}

TEST(StyleBook, TrackBarStylesAreBuiltAsStored) {
    Bar bar;
    TRoundRect* groove = bar.groove();
    ASSERT_NE(groove, nullptr);
    // EXPECT_EQ on floats is exact. This literal lies two float steps above 6, so a reader that
    // rounded the stored height to 6 would fail here.
    EXPECT_EQ(groove->height(), 6.000000953674316f);
    EXPECT_EQ(groove->fill().Kind, TFillKind::Gradient);
    EXPECT_EQ(groove->fill().Points, (std::vector<TGradientStop>{{0xFF303030, 0}, {0xFF606060, 1}}));
    EXPECT_EQ(groove->stroke().Color, 0xFF303030u);
    EXPECT_FALSE(groove->hitTest());
    EXPECT_EQ(bar.glow()->trigger(), "IsFocused=true");

    TEllipse* e = bar.ellipse();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->width(), 11.999999f);
    // The stored width is the float next below 12. This second check proves that the literal above
    // did not itself round to 12.
    EXPECT_LT(e->width(), 12.0f);
    EXPECT_EQ(e->stroke().Color, 0xFF202020u);
    EXPECT_FALSE(e->hitTest());
    EXPECT_EQ(e->childrenCount(), 2);  // the two colour animations

    const TThumb* thumb = bar.track->thumb();
    EXPECT_EQ(thumb->margins(), (TEdgeInsets{-2, -2, -2, -2}));
    EXPECT_EQ(thumb->styleLookup(), "thumbbarstyle");
}

TEST(StyleBook, EveryControlGetsItsOwnInstance) {
    const std::string two = test::storedBar() + R"(
    object TrackBar2: TTrackBar
    end
)";
    Bar bar(454, 593, test::formDescription(two));
    auto* other = dynamic_cast<TTrackBar*>(bar.find("TrackBar2"));
    ASSERT_NE(other, nullptr);
    ASSERT_NE(other->thumb(), nullptr);
    EXPECT_NE(other->thumb(), bar.track->thumb());
    auto* otherEllipse = dynamic_cast<TEllipse*>(other->thumb()->findStyleResource("background"));
    // The change goes to the first bar's ellipse; the other bar's first gradient stop has to keep
    // its stored colour, because looks are separate copies.
    bar.ellipse()->setColorProperty("Fill.Color", 0xFF123456);
    EXPECT_EQ(otherEllipse->fill().Points.front().Color, 0xFF606060u);
}

TEST(StyleBook, LooksInTheFormsBookFirstThenInTheBuiltInStyles) {
    // A book with only a background: the track bar falls back on the built-in look.
    const std::string onlyBackground = R"(
object backgroundstyle: TRectangle
  Fill.Color = xFF010203
end
)";
    Bar bar(454, 593, test::formDescription(test::storedBar(), "mine.brasa"),
            [&](const std::string& n) -> std::span<const std::uint8_t> {
                if (n == "mine.brasa") return bytesOf(onlyBackground);
                return assets::find(n);
            });
    EXPECT_EQ(bar.form->backgroundColor(), 0xFF010203u);
    ASSERT_NE(bar.groove(), nullptr);
    // A solid fill tells the two sources apart: the groove in the stored book is a gradient.
    EXPECT_EQ(bar.groove()->fill().Kind, TFillKind::Solid);
    EXPECT_EQ(bar.groove()->fill().Color, 0xFFC8C8C8u);
    EXPECT_NE(bar.track->thumb(), nullptr);
}

TEST(StyleBook, ALooksRootThatWouldTakeThePointerLeavesItToTheControl) {
    // The look's root fills the control: were it to take the pointer, a click on the groove would reach the
    // look and not the bar, which would not step towards it.
    const std::string book = R"(
object trackbarstyle: TRectangle
  Fill.Color = xFF202020
  object htrack: TRoundRect
    Align = VertCenter
    Size.Height = 4
    HitTest = False
  end
  object thumb: TThumb
    StyleLookup = "thumbbarstyle"
  end
end
)";
    Bar bar(454, 593, test::formDescription(test::storedBar(), "mine.brasa"),
            [&](const std::string& n) -> std::span<const std::uint8_t> {
                if (n == "mine.brasa") return bytesOf(book);
                return assets::find(n);
            });
    ASSERT_NE(bar.track->styleRoot(), nullptr);
    EXPECT_EQ(std::string(bar.track->styleRoot()->className()), "TRectangle");
    // The style sets HitTest on htrack but not on its root, so the false read here is not taken
    // from the style's text.
    EXPECT_FALSE(bar.track->styleRoot()->hitTest());
    // Client x 100 is 40 in the bar, far left of the thumb, which is centred at 167 there. With
    // Shift the first tick, at 10 ms, jumps to the pointer: 10 * (40 - 9.5) / 315 is about 0.97,
    // well below 5.
    bar.press(100, 577, kModShift);  // on the groove, left of the thumb
    EXPECT_EQ(bar.input.captured(), bar.track);
    bar.timers.advance(10);
    EXPECT_LT(bar.track->value(), 5) << "the bar stepped towards the pointer";
    bar.release(100, 577);
    // The thumb, a part that takes the pointer, still does.
    bar.press(60 + static_cast<float>(bar.track->thumbCenter()), 577);
    EXPECT_TRUE(bar.track->thumb()->pressed());
}

TEST(StyleBook, AFreedBookIsForgottenAndTheBuiltInStylesServe) {
    Bar bar;
    // Deleting the component directly has to clear the form's pointer to it; otherwise the next
    // style lookup would go through a freed book.
    delete bar.find("StyleBook1");
    EXPECT_EQ(bar.form->styleBook(), nullptr);
    bar.track->setStyleLookup("trackbarstyle");  // the look is built anew
    ASSERT_NE(bar.groove(), nullptr);
    EXPECT_EQ(bar.groove()->fill().Kind, TFillKind::Solid) << "the built-in groove, not the book's gradient";
    EXPECT_NE(bar.track->thumb(), nullptr);
}

TEST(StyleBook, ReportsFaultyStylesWhenRead) {
    struct Row {
        const char* name;
        const char* text;
        const char* message;
    };
    const Row rows[] = {
        {"duplicate", "object a: TLayout\nend\nobject a: TLayout\nend\n",
         "TStyleBook::loadStyles(): test.brasa line 3: a second style called \"a\""},
        {"unknown class", "object a: TLayout\n  object b: TButton\n  end\nend\n",
         "line 2: unknown class \"TButton\" for object \"b\""},
        {"unknown property", "object a: TEllipse\n  Fill.Kind = Bitmap\nend\n",
         "line 2: property \"Fill.Kind\" of TEllipse \"a\": expected None, Solid or Gradient, found Bitmap"},
        {"bad trigger", "object a: TRoundRect\n  object g: TGlowEffect\n    Trigger = \"IsFocused\"\n  end\nend\n",
         "expected a trigger like \"IsFocused=true\", found \"IsFocused\""},
        {"syntax", "object a: TLayout\n", "DescriptionReader::parse(): test.brasa line 2: missing 'end' for object a"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // A new book for each row matters because the rows reuse the name a: styles kept from an
        // earlier row could be reported as duplicates.
        TStyleBook book;
        const std::string msg = errorOf([&] { book.loadStyles(r.text, "test.brasa"); });
        EXPECT_NE(msg.find(r.message), std::string::npos) << msg;
    }
}

TEST(StyleBook, ReportsStylesThatCannotServe) {
    TStyleBook book;
    book.loadStyles(R"(
object notacontrol: TColorAnimation
end
object nothumb: TLayout
end
)", "odd.brasa");
    EXPECT_EQ(errorOf([&] { book.instantiate("missing"); }),
              "TStyleBook::instantiate(): no style \"missing\" in odd.brasa");
    // A missing name makes instantiate() throw, while createStyle() returns null and leaves the
    // choice to its caller.
    EXPECT_EQ(book.createStyle("missing"), nullptr);

    struct Row {
        const char* name;
        const char* lookup;
        const char* message;
    };
    // The rows fail at successive stages: no source has the name, the style found is not a
    // control, and the control built lacks the thumb a track bar needs.
    const Row rows[] = {
        {"unknown everywhere", "nosuchstyle",
         "TTrackBar::applyStyleLookup(): no style \"nosuchstyle\" for \"TrackBar1\" in the form's style book or the "
         "built-in styles"},
        {"not a control", "notacontrol",
         "instantiateStyle(): expected style \"notacontrol\" to be a control, found a TColorAnimation"},
        {"no thumb", "nothumb",
         "TTrackBar::applyStyle(): expected a TThumb called \"thumb\" in style \"nothumb\" of \"TrackBar1\", found none"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const std::string bar = std::string("object TrackBar1: TTrackBar\n  StyleLookup = \"") + r.lookup + "\"\nend\n";
        const std::string msg = errorOf([&] {
            test::Bar b(454, 593, test::formDescription(bar, "odd.brasa"),
                        [&](const std::string& n) -> std::span<const std::uint8_t> {
                            // Static, because the returned span still points into this string
                            // after the lambda has returned; an ordinary local would leave it
                            // dangling.
                            static const std::string odd =
                                "object notacontrol: TColorAnimation\nend\nobject nothumb: TLayout\nend\n";
                            if (n == "odd.brasa") return bytesOf(odd);
                            return assets::find(n);
                        });
        });
        EXPECT_NE(msg.find(r.message), std::string::npos) << msg;
    }
}

TEST(StyleBook, ResourceMustBeAnEmbeddedFile) {
    const std::string desc = R"(
object fTest: TForm
  object StyleBook1: TStyleBook
    Resource = "styles.brasa"
  end
end
)";
    test::TestForm form;
    DescriptionReader reader(test::testClasses(), [](const std::string& n) { return assets::find(n); });
    EXPECT_EQ(errorOf([&] { reader.readInto(form, desc, "form"); }),
              "DescriptionReader::read(): form line 4: property \"Resource\" of TStyleBook \"StyleBook1\": expected "
              "asset(\"file\"), found \"styles.brasa\"");
}

}  // namespace
}  // namespace brasa
