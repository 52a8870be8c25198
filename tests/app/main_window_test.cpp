// The main form's window as it is handed to the window system, before anyone sees it.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "app/setup.h"
#include "app_fixture.h"
#include "assets/embedded.h"
#include "core/description_reader.h"

namespace brasa {
namespace {

using test::FormFixture;

// A width applied alone would reach the loop as a resize to 454 x 480 after the window is on the screen,
// and the first picture would be laid out for it.
TEST(MainWindow, TakesItsDesignedSizeInOneStepBeforeItIsShown) {
    FormFixture f;
    const test::FakeWindow& window = *f.windows.lastWindow;
    ASSERT_EQ(window.sizesSet.size(), 1u);
    EXPECT_EQ(window.sizesSet[0].width, 454);
    EXPECT_EQ(window.sizesSet[0].height, 593);
    EXPECT_FALSE(window.sizesSet[0].whileShown);
    EXPECT_EQ(f.form->width(), 454);
    EXPECT_EQ(f.form->height(), 593);
}

// The program-wide reference is the built form, and is cleared when the application frees it.
TEST(MainWindow, TheFormReferenceNamesTheFormUntilItIsFreed) {
    auto f = std::make_unique<FormFixture>();
    EXPECT_EQ(fPrincipale, f->form);
    f.reset();
    EXPECT_EQ(fPrincipale, nullptr);
}

// Until the first picture is drawn the system fills the window: with the background, never black.
TEST(MainWindow, ShowsTheBackgroundColourBeforeTheFirstPicture) {
    FormFixture f;
    const test::FakeWindow& window = *f.windows.lastWindow;
    EXPECT_FALSE(window.background.has_value()) << "not before the style book is applied";
    f.form->show();
    ASSERT_TRUE(window.background.has_value());
    EXPECT_EQ(*window.background, 0xFF505050u);
    EXPECT_TRUE(window.backgroundBeforeShown);
    EXPECT_TRUE(window.shown);
}

// The form's code uses its fields without looking: a description of it short of one is refused as the form is
// made, with the reader's error naming the component, never met as a null pointer at some later frame.
TEST(MainWindow, ADescriptionWithoutAComponentTheCodeUsesIsRefusedNamingIt) {
    const auto stored = assets::find("principale.brasa");
    const std::string original(reinterpret_cast<const char*>(stored.data()), stored.size());
    struct Row {
        const char* name;
        const char* className;
    };
    const Row rows[] = {{"buche1", "TCylinder"}, {"TrackBar1", "TTrackBar"}, {"dmyBrasa", "TDummy"}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        std::string text = original;
        const std::string object = std::string("object ") + r.name + ":";
        const std::size_t at = text.find(object);
        ASSERT_NE(at, std::string::npos);
        text.replace(at, object.size(), std::string("object ") + r.name + "Renamed:");

        test::FakeWindowSystem windows;
        ManualClock clock;
        test::ScriptedRandom random;
        TApplication app(windows, clock, random);
        setUpApplication(app);
        app.assets = [&text](const std::string& name) {
            if (name == "principale.brasa")
                return std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
            return assets::find(name);
        };
        try {
            new TfPrincipale(&app);
            ADD_FAILURE() << "the form was made without " << r.name;
        } catch (const DescriptionError& e) {
            const std::string expected = std::string("DescriptionReader::read(): principale.brasa: no component ") +
                                         "called \"" + r.name + "\" (a " + r.className + "), which TfPrincipale needs";
            EXPECT_EQ(e.what(), expected);
        }
    }
}

}  // namespace
}  // namespace brasa
